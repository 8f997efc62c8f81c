#include "consoletext.h"

#include <cerrno>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// The system's error of the C library's call that just failed, in the numbers the file layer
// takes (Windows: its own codes, not errno); an input/output error when it kept none.
twFileError FailedCall()
{
#ifdef _WIN32
    return twErrorFromSystem(_doserrno != 0 ? int(_doserrno) : int(ERROR_WRITE_FAULT));
#else
    return twErrorFromSystem(errno != 0 ? errno : EIO);
#endif
}

}  // namespace

twFileError WriteText(std::FILE* stream, const std::string& utf8)
{
#ifdef _WIN32
    const HANDLE console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && ::GetConsoleMode(console, &mode)) {
        // What the C library holds goes first, so that the text keeps its order.
        _doserrno = 0;
        errno = 0;
        if (std::fflush(stream) != 0)
            return FailedCall();
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            if (!::WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr))
                return twErrorFromSystem(int(::GetLastError()));
            if (written == 0)
                return twErrorFromSystem(int(ERROR_WRITE_FAULT));
            at += written;
        }
        return {};
    }
    _doserrno = 0;
#endif
    errno = 0;
    if (std::fwrite(utf8.data(), 1, utf8.size(), stream) != utf8.size())
        return FailedCall();
    return {};
}

twFileError WriteBytes(std::FILE* stream, const std::string& bytes)
{
#ifdef _WIN32
    std::fflush(stream);
    ::_setmode(::_fileno(stream), _O_BINARY);
    _doserrno = 0;
#endif
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return FailedCall();
    return {};
}
