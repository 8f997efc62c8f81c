// Streams that fail in the ways a disk or a device can.
#pragma once

#include "skinstream.h"

#include <algorithm>
#include <cstring>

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

// Serves `bytes` and fails at the read or write numbered `failAt` (1 = the first): that
// call and every one after it move nothing, and Failed() says so, as a device that gives
// an error does.
class FailingStream : public twStream
{
public:
    FailingStream(std::vector<std::uint8_t> bytes, int failAt) : inner_(std::move(bytes)), failAt_(failAt) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        return Step() ? inner_.Read(buffer, count) : 0;
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        return Step() ? inner_.Write(buffer, count) : 0;
    }
    bool Failed() const override { return calls_ >= failAt_; }

private:
    bool Step() { return ++calls_ < failAt_; }
    twMemoryStream inner_;
    int failAt_;
    int calls_ = 0;
};
