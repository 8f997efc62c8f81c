// What both halves of the file layer share outside the writer and the journal.
#include "fileio.h"
#include "fileio_os.h"

#include <cstring>

namespace {

// The pointer leads into the half's own table, so a replacement stored through it serves the next
// call made.
twos::SystemCall* FindCall(const char* name)
{
    std::size_t count = 0;
    twos::SystemCall* calls = twos::SystemCalls(count);
    // A null name skips the loop and counts as unknown.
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
    // Stays for a number the table lacks; on unix 0 is listed, as Unknown.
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
    // Pairs with the acquire load in Get(), which falls back to the real call on nullptr.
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
    // Joined to an empty folder, the name would become "/journal" on unix, at the root.
    return state.empty() ? state : twos::Join(state, "journal");
}

twReadFile::~twReadFile()
{
    Close();
}

twFileHandle twReadFile::Release()
{
    const twFileHandle handle = handle_;
    // Otherwise the destructor would close the handle the caller now owns.
    handle_ = twNoFileHandle;
    return handle;
}

void twReadFile::Close()
{
    if (handle_ != twNoFileHandle)
        twos::Close(handle_);
    // Lets Close() run again harmlessly, as the destructor does after an explicit call.
    handle_ = twNoFileHandle;
}
