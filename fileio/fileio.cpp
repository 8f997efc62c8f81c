// What both halves of the file layer share outside the writer and the journal.
#include "fileio.h"
#include "fileio_os.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

twos::SystemCall* FindCall(const char* name)
{
    std::size_t count = 0;
    twos::SystemCall* calls = twos::SystemCalls(count);
    for (std::size_t i = 0; name && i < count; ++i)
        if (std::strcmp(calls[i].name, name) == 0)
            return &calls[i];
    return nullptr;
}

}  // namespace

twFileError twErrorFromSystem(int error)
{
    std::size_t count = 0;
    const twos::ErrorProblem* problems = twos::ErrorProblems(count);
    twFileError failure;
    failure.Problem = twFileProblem::Other;
    failure.SystemError = error;
    for (std::size_t i = 0; i < count; ++i)
        if (problems[i].error == error)
            failure.Problem = problems[i].problem;
    return failure;
}

bool twSetSystemCall(const char* name, twSystemCall call)
{
    twos::SystemCall* entry = FindCall(name);
    if (!entry)
        return false;
    entry->current.store(call, std::memory_order_release);
    return true;
}

twSystemCall twGetSystemCall(const char* name)
{
    const twos::SystemCall* entry = FindCall(name);
    return entry ? entry->Get<twSystemCall>() : nullptr;
}

std::string twJournalFolder()
{
    const std::string state = twStateFolder();
    return state.empty() ? state : twos::Join(state, "journal");
}

twReadFile::~twReadFile()
{
    Close();
}

twFileHandle twReadFile::Release()
{
    const twFileHandle handle = handle_;
    handle_ = twNoFileHandle;
    return handle;
}

void twReadFile::Close()
{
    if (handle_ != twNoFileHandle)
        twos::Close(handle_);
    handle_ = twNoFileHandle;
}

twFileError twReadWholeFile(const std::string& path, std::int64_t limit, std::string& bytes)
{
    bytes.clear();
    twReadFile file;
    if (const twFileError opened = file.Open(path); opened.Failed())
        return opened;
    twFileIdentity identity;
    bool regular = false;
    if (!twos::Identity(file.Handle(), identity, regular))
        return twErrorFromSystem(twos::LastError());
    if (limit < 0 || identity.Size > limit)
        return {twFileProblem::FileTooLarge};
    // Read to the end, which may lie elsewhere than the size said a moment ago: room for
    // one byte past that size tells a file that grew.
    const std::int64_t room = limit < INT64_MAX ? limit + 1 : limit;
    std::string read;
    std::size_t done = 0;
    try {
        read.resize(static_cast<std::size_t>(identity.Size) + 1);
        for (;;) {
            if (done == read.size()) {
                const std::int64_t grown = std::max<std::int64_t>(static_cast<std::int64_t>(done) * 2, 16384);
                read.resize(static_cast<std::size_t>(std::min(grown, room)));
            }
            std::size_t got = 0;
            if (!twos::ReadAt(file.Handle(), &read[done], read.size() - done, static_cast<std::int64_t>(done),
                              got))
                return twErrorFromSystem(twos::LastError());
            if (got == 0)
                break;
            done += got;
            if (static_cast<std::int64_t>(done) > limit)
                return {twFileProblem::FileTooLarge};
        }
    } catch (const std::bad_alloc&) {
        return twErrorFromSystem(twos::ErrorOutOfMemory);
    }
    read.resize(done);
    bytes.swap(read);
    return {};
}

twFileError twWriteWholeFile(const std::string& path, const void* data, std::size_t size, unsigned mode)
{
    twFileWriter writer(path, std::string());
    writer.NewFileMode(mode);
    // What can be made again is not worth a wait for the disk.
    writer.WithoutSync();
    twFileError error = writer.Open();
    if (!error.Failed())
        error = writer.Write(data, size);
    if (!error.Failed())
        error = writer.Commit();
    return error;
}
