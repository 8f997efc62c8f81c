// The byte streams a skin is read from and written to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Read and Write move up to `count` bytes and return how many they moved, and never throw.
// Fewer than asked is the end of the data, or a failure when Failed() says so; the skin
// record turns a failure into its result code and load problem.
class twStream
{
public:
    virtual ~twStream() = default;
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // A Read or Write moved fewer bytes because the stream failed, not because the data ended.
    virtual bool Failed() const { return false; }
};

// A file opened for reading, or created anew (an existing file is truncated), in binary.
// A file that cannot be opened or created leaves the stream failed from the start: it
// moves nothing, and SystemError() says why. The path is bytes on unix and UTF-8 on Windows.
class twFileStream : public twStream
{
public:
    enum class Mode { Read, Create };

    twFileStream(const std::string& path, Mode mode);
    ~twFileStream() override;
    twFileStream(const twFileStream&) = delete;
    twFileStream& operator=(const twFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    bool Failed() const override { return systemError_ != 0; }

    bool IsOpen() const { return file_ != nullptr; }
    // The error number (errno) of the open, read or write that failed; 0 while none has.
    int SystemError() const { return systemError_; }

private:
    std::FILE* file_ = nullptr;
    int systemError_ = 0;
};

// Bytes in memory with a position: reads and writes start at the position and move
// it on; a write past the end grows the bytes.
class twMemoryStream : public twStream
{
public:
    twMemoryStream() = default;
    explicit twMemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    twMemoryStream(const void* bytes, std::size_t count);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;

    void Rewind() { position_ = 0; }
    std::size_t Position() const { return position_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
