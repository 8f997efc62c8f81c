#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <cstddef>
#include <cstdint>

// SHA-256 of the bytes added. A file's checksum is made on the GUI thread as the file is
// read or written, so it is made with the processor's SHA instructions where it has them
// (x86-64 since about 2017), about eight times as fast as Qt's, which makes it elsewhere.
class TSha256
{
public:
    TSha256();
    void Add(const char* data, std::size_t size);
    QByteArray Result();

private:
    bool instructions_ = false;
    QCryptographicHash qt_{QCryptographicHash::Sha256};
    std::uint32_t state_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char block_[64] = {};
    std::size_t held_ = 0;  // bytes in block_
    std::uint64_t total_ = 0;
};
