// Streams that fail in the ways a disk or a device can.
#pragma once

#include "skinstream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Takes at most `limit` bytes of a write, like a full disk.
class PartialWriteStream : public twStream
{
public:
    explicit PartialWriteStream(std::size_t limit) : limit_(limit) {}
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        const std::size_t taken = std::min(count, limit_);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        written.insert(written.end(), bytes, bytes + taken);
        return taken;
    }
    std::vector<std::uint8_t> written;

private:
    std::size_t limit_;
};

// Serves `bytes` and throws at the read or write numbered `throwAt` (1 = the first).
class ThrowingStream : public twStream
{
public:
    ThrowingStream(std::vector<std::uint8_t> bytes, int throwAt) : inner_(std::move(bytes)), throwAt_(throwAt)
    {
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        Step();
        return inner_.Read(buffer, count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        Step();
        return inner_.Write(buffer, count);
    }

private:
    void Step()
    {
        if (++calls_ == throwAt_)
            throw std::runtime_error("device failed");
    }
    twMemoryStream inner_;
    int throwAt_;
    int calls_ = 0;
};
