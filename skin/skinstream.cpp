#include "skinstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// errno after a failed call of the C library; EIO for one that failed without setting it,
// so that a failure always has a number.
int ErrorNumber()
{
    return errno != 0 ? errno : EIO;
}

}  // namespace

#ifdef _WIN32
#include <filesystem>
#include <system_error>

namespace {

// The UTF-16 name of a UTF-8 path (fopen would read it in the ANSI code page), full and
// with the \\?\ prefix when long, so that it may pass the old limit of 260 characters.
std::wstring WideName(const std::string& path)
{
    const std::filesystem::path name = std::filesystem::u8path(path);
    if (name.native().compare(0, 4, L"\\\\?\\") == 0)
        return name.native();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(name, error).make_preferred();
    if (error || absolute.native().size() < 200)
        return name.native();
    const std::wstring& full = absolute.native();
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace
#endif

twFileStream::twFileStream(const std::string& path, Mode mode)
{
    errno = 0;
#ifdef _WIN32
    file_ = ::_wfopen(WideName(path).c_str(), mode == Mode::Read ? L"rb" : L"wb");
#else
    file_ = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
#endif
    if (!file_)
        systemError_ = ErrorNumber();
}

twFileStream::~twFileStream()
{
    // Nothing is left to fail here: every write was flushed, and a read stream loses nothing.
    if (file_)
        std::fclose(file_);
}

std::size_t twFileStream::Read(void* buffer, std::size_t count)
{
    if (!file_ || Failed())
        return 0;
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, count, file_);
    if (got < count && std::ferror(file_))
        systemError_ = ErrorNumber();
    return got;
}

std::size_t twFileStream::Write(const void* buffer, std::size_t count)
{
    if (!file_ || Failed())
        return 0;
    errno = 0;
    const std::size_t written = std::fwrite(buffer, 1, count, file_);
    // Bytes still in the C library's buffer are not in the file yet.
    if (written < count || std::fflush(file_) != 0) {
        systemError_ = ErrorNumber();
        return 0;
    }
    return written;
}

twMemoryStream::twMemoryStream(const void* bytes, std::size_t count)
    : bytes_(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + count)
{
}

std::size_t twMemoryStream::Read(void* buffer, std::size_t count)
{
    const std::size_t moved = std::min(count, bytes_.size() - std::min(position_, bytes_.size()));
    if (moved > 0)
        std::memcpy(buffer, bytes_.data() + position_, moved);
    position_ += moved;
    return moved;
}

std::size_t twMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    if (bytes_.size() - std::min(position_, bytes_.size()) < count)
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    return count;
}
