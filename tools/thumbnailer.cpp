// peltwright-thumbnailer, the program file managers start for each skin they show: reads
// the skin, draws its picture as the gallery draws it and writes the PNG. It does only that,
// without Qt, so that it starts in about the time a small C program takes.
#include "fileio.h"
#include "pngencoder.h"
#include "thumbnaildraw.h"
#include "twskin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* Name = "peltwright-thumbnailer";
// The exit codes of the command-line tool.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // a file is not a skin it can draw, or the output cannot be written
constexpr int ExitUsage = 2;
constexpr int ExitUnreadable = 3;  // the skin file cannot be opened

constexpr const char* Usage =
    "Usage: peltwright-thumbnailer SIZE FILE.tws OUT.png\n"
    "Draws the skin's picture, its transparent color see-through, scaled to fit SIZE x SIZE\n"
    "pixels (SIZE 1 to 4096), as the PNG file OUT.png: the thumbnail that file managers\n"
    "show, pixel for pixel the one the editor's gallery keeps in the desktop's cache.\n"
    "\n"
    "Options:\n"
    "  -h, --help  Show this help and exit.\n"
    "  --version   Show the version and exit.\n";

int Said(int code, const std::string& file, const std::string& reason)
{
    const std::string line = std::string(Name) + ": " + file + ": " + reason + "\n";
    std::fputs(line.c_str(), stderr);
    return code;
}

int UsageFailed(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry \"%s --help\".\n", Name, message.c_str(), Name);
    return ExitUsage;
}

// The reason in the tool's words, for the problems a read or a write of a new file meets.
std::string ReasonText(const twFileError& error)
{
    switch (error.Problem) {
    case twFileProblem::DiskFull: return "disk full";
    case twFileProblem::QuotaExceeded: return "disk quota exceeded";
    case twFileProblem::FileTooLarge: return "file too large for this system's limit";
    case twFileProblem::PermissionDenied: return "permission denied";
    case twFileProblem::ReadOnlyFileSystem: return "read-only file system";
    case twFileProblem::NoSuchFile: return "no such file";
    case twFileProblem::NoSuchFolder: return "no such folder";
    case twFileProblem::NotAFolder: return "a part of the path is not a folder";
    case twFileProblem::IsDirectory: return "is a directory";
    case twFileProblem::NotRegularFile: return "is not a regular file";
    case twFileProblem::NameTooLong: return "name too long";
    case twFileProblem::TooManyLinks: return "too many symbolic links";
    case twFileProblem::InputOutput: return "input/output error";
    case twFileProblem::OutOfMemory: return "out of memory";
    case twFileProblem::TooManyOpenFiles: return "too many open files";
    default: break;
    }
    return error.SystemError != 0 ? twSystemErrorText(error.SystemError) : "unknown error";
}

// The skin read from the file the file layer opened.
class THandleStream : public twStream
{
public:
    explicit THandleStream(twFileHandle handle) : handle_(handle) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        std::size_t moved = 0;
        while (moved < count) {
            const ssize_t got = ::read(handle_, static_cast<char*>(buffer) + moved, count - moved);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failed_ = true;
            if (got <= 0)
                break;
            moved += static_cast<std::size_t>(got);
        }
        return moved;
    }
    std::size_t Write(const void*, std::size_t) override { return 0; }
    bool Failed() const override { return failed_; }

private:
    twFileHandle handle_;
    bool failed_ = false;
};

// SIZE as the tool's --size reads it: decimal digits, a plus sign and leading zeros allowed.
bool SizeFrom(const char* text, int& size)
{
    if (*text == '+')
        ++text;
    if (!*text)
        return false;
    size = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        size = size * 10 + (*c - '0');
        if (size > 4096)
            return false;
    }
    return size >= 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A write past the file size limit fails with its reason rather than killing the program.
    twIgnoreFileSizeSignal();
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", Name, PELTWRIGHT_VERSION);
        return std::fflush(stdout) == 0 ? ExitOk : ExitFailed;
    }
    if (argc != 4)
        return UsageFailed("takes SIZE, FILE.tws and OUT.png");
    int size = 0;
    if (!SizeFrom(argv[1], size))
        return UsageFailed(std::string("SIZE takes 1 to 4096, not \"") + argv[1] + "\"");
    const std::string input = argv[2];
    const std::string output = argv[3];

    twJDSkin skin;
    {
        twReadFile file;
        if (const twFileError opened = file.Open(input); opened.Failed())
            return Said(ExitUnreadable, input, ReasonText(opened));
        THandleStream stream(file.Handle());
        if (skin.LoadFromStream(stream) != SkinOk)
            return Said(ExitFailed, input, std::string("refused: ") + LoadProblemText(skin.LastLoadProblem()));
    }
    twThumbnailPixels pixels;
    try {
        pixels = twDrawThumbnail(skin, size);
    } catch (const std::bad_alloc&) {
        return Said(ExitFailed, input, "out of memory");
    }
    if (pixels.Width == 0)
        return Said(ExitFailed, input, "the skin has no picture");
    const std::string png = twEncodeThumbnailPng(pixels, {{"Software", "Peltwright"}});
    if (png.empty())
        return Said(ExitFailed, output, "out of memory");
    if (const twFileError written = twWriteWholeFile(output, png.data(), png.size(), 0600); written.Failed())
        return Said(ExitFailed, output, ReasonText(written));
    return ExitOk;
}
