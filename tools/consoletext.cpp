/*
 * Writes UTF-8 text to a stream: one whose handle answers GetConsoleMode gets UTF-16 through
 * WriteConsoleW, while a file, a pipe or a stream off Windows gets the bytes unchanged.
 */
#include "consoletext.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#endif

bool WriteText(std::FILE* stream, const std::string& utf8)
{
#ifdef _WIN32
    const HANDLE console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && ::GetConsoleMode(console, &mode)) {
        // WriteConsoleW bypasses the stream's buffer, so text still waiting there must go out
        // first to keep the order.
        std::fflush(stream);
        const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(size), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            if (!::WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr) ||
                written == 0)
                return false;
            at += written;
        }
        return true;
    }
#endif
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}
