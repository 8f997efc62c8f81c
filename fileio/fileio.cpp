// What the parts of the file layer share outside the writer and the journal: errors, the
// system calls' table, reads of whole files, and whole reads and writes of open files.
#include "fileio.h"
#include "fileio_os.h"
#include "fileio_p.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>

namespace {

// Points into the layer's own table, so a store through the result changes the table's entry. A
// null name finds nothing.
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
    // Stands when the table has no entry for the number; SystemError keeps the number either way.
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
    // With no state folder the result stays empty, which twFileWriter takes as no journal, instead
    // of becoming a relative "journal".
    const std::string state = twStateFolder();
    return state.empty() ? state : twos::Join(state, "journal");
}

twReadFile::~twReadFile()
{
    Close();
}

twFileHandle twReadFile::Release()
{
    // The member is cleared so that the destructor does not close a file the caller now owns.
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
    // Filled apart from `bytes`, which therefore stays empty on a failure and gets the content
    // only in the final swap.
    std::string read;
    std::size_t done = 0;
    try {
        // With a size of 100 and a limit of 1000 the buffer has 101 bytes: an unchanged file fills
        // 100, and the next read gets 0 and ends the loop. If the file grew and fills all 101, the
        // buffer goes to 16384 capped at 1001, and reaching byte 1001 is FileTooLarge.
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

std::string twUniqueSuffix(unsigned attempt)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t start = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    // The random start sets processes apart, the counter sets apart calls made within one clock
    // tick, and `attempt` gives a retry another value. Six characters out of 62 can still repeat,
    // so a name built from them may already be taken.
    std::uint64_t seed = start ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (++counter * 0xD1B54A32D192ED03ull) ^ (attempt * 0x9E3779B97F4A7C15ull);
    std::string suffix(6, 'x');
    for (char& letter : suffix) {
        seed ^= seed >> 33;
        seed *= 0xFF51AFD7ED558CCDull;
        seed ^= seed >> 29;
        letter = letters[seed % (sizeof letters - 1)];
    }
    return suffix;
}

bool twWriteAllAt(twos::Handle file, const char* data, std::int64_t size, std::int64_t offset)
{
    std::int64_t done = 0;
    // One call may take fewer bytes than asked. If 4 of 10 are put, the next call starts at data +
    // 4 and offset + 4 with 6 to go. A size of 0 succeeds without a write.
    while (done < size) {
        std::size_t put = 0;
        if (!twos::WriteAt(file, data + done, static_cast<std::size_t>(size - done), offset + done, put))
            return false;
        done += static_cast<std::int64_t>(put);
    }
    return true;
}

bool twReadWhole(twos::Handle file, std::int64_t limit, std::string& bytes)
{
    twFileIdentity identity;
    bool regular = false;
    // The size seen here fixes how much is read: a file that shrinks meanwhile fails when a read
    // gets 0, and bytes added past that size are not read. Unlike twReadWholeFile(), a failure can
    // leave `bytes` partly filled, so its content counts only when the result is true.
    if (!twos::Identity(file, identity, regular) || identity.Size > limit)
        return false;
    try {
        bytes.resize(static_cast<std::size_t>(identity.Size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        if (!twos::ReadAt(file, &bytes[done], bytes.size() - done, static_cast<std::int64_t>(done), got) || got == 0)
            return false;
        done += got;
    }
    return true;
}
