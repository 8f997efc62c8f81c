#include "devicestream.h"

// Both loop until the device has moved everything or gives up, so that one call
// moves the whole count as a file stream's does.
std::size_t twDeviceStream::Read(void* buffer, std::size_t count)
{
    auto* bytes = static_cast<char*>(buffer);
    std::size_t moved = 0;
    while (moved < count) {
        const qint64 got = device_.read(bytes + moved, static_cast<qint64>(count - moved));
        failed_ = failed_ || got < 0;
        if (got <= 0)
            break;
        moved += static_cast<std::size_t>(got);
    }
    return moved;
}

std::size_t twDeviceStream::Write(const void* buffer, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t moved = 0;
    while (moved < count) {
        const qint64 put = device_.write(bytes + moved, static_cast<qint64>(count - moved));
        failed_ = failed_ || put < 0;
        if (put <= 0)
            break;
        moved += static_cast<std::size_t>(put);
    }
    return moved;
}
