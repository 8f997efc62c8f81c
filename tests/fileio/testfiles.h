// What the file layer's tests do to files around the layer, the same on unix and Windows:
// names (UTF-8, as the layer takes them), bytes, links, times, locks held by another
// writer, and a writer in another process that may be ended halfway.
#pragma once

#include "filefaults.h"
#include "fileio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The name the system is given for a UTF-8 path: the bytes on unix; on Windows the UTF-16
// name, full and with the \\?\ prefix when long, so that the tests reach files of any name.
fs::path Native(const std::string& path);
// The path the layer reports for a file: its canonical, absolute name (where wine cannot
// tell it, past 260 characters, its full name).
std::string CanonicalName(const std::string& path);
// A folder's full name as the layer writes it in what it reports.
std::string FullName(const std::string& path);
// The separator of the names the layer reports.
extern const char Separator;

std::string Bytes(std::size_t size, int seed);
void Put(const std::string& path, const std::string& bytes);
std::string Get(const std::string& path);  // "<unreadable>" when it cannot be read
// The names in a folder (UTF-8), sorted.
std::vector<std::string> Entries(const std::string& folder);

// A listing of the layer (twListFolder) as "name kind" each, sorted, so that it reads as
// one value: kind is file, folder, link to file or other.
std::vector<std::string> Listed(const std::vector<twFolderEntry>& entries);

// A new folder for one test, which every user may write in; empty on failure.
std::string MakeTestFolder();
// Removes a folder with everything in it, names of any length too.
void RemoveTree(const std::string& folder);

bool HardLink(const std::string& existing, const std::string& link);
bool Remove(const std::string& path);
// The file a path names, by its number on its file system (0 when there is none), and its
// number of names.
std::uint64_t FileNumber(const std::string& path);
std::uint64_t LinkCount(const std::string& path);

// A file's times in whole seconds since the epoch and the nanoseconds past them.
struct TFileTimes
{
    std::int64_t accessed = 0;
    std::int64_t accessedNs = 0;
    std::int64_t modified = 0;
    std::int64_t modifiedNs = 0;
};
TFileTimes TimesOf(const std::string& path);
bool SetTimes(const std::string& path, std::int64_t accessed, std::int64_t modified);

// Reads from a handle the layer opened; -1 on failure.
long ReadFromHandle(twFileHandle handle, char* buffer, std::size_t size);
bool CloseHandle(twFileHandle handle);

// The lock another writer of this program holds on `path` while it lives.
class THeldLock
{
public:
    explicit THeldLock(const std::string& path);
    ~THeldLock() { Release(); }
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;
    bool Held() const { return held_; }
    void Release();

private:
    std::intptr_t handle_;
    bool held_ = false;
};

// Open, one write of all the bytes, commit: the first failure.
twFileError WriteFile(const std::string& path, const std::string& bytes, bool* inPlace = nullptr,
                      const std::string& journal = twJournalFolder());

// The write's problem and whether it wrote in place ("0 in place", "0 replaced"...), from
// another process (as the user nobody on unix when asked), with `faults` in force there, or
// "(child failed with status S)" with S as a unix wait status (exit code << 8) when it
// did not end normally. Windows starts this test program anew for it (see RunAsChild).
std::string WriteInChild(const std::string& path, const std::string& bytes, bool asNobody, TFileFaults faults = {},
                         const std::string& journal = std::string());

// In a test program started anew by WriteInChild: does what it was started for and gives
// its exit code; -1 in a program that was started to run tests.
int RunAsChild(int argc, char** argv);

// What a start reported, as one value: "finished PATH;", "set aside (REASON) PATH;",
// "not finished PATH;" or "untrusted FOLDER-OR-ENTRY;" each.
std::string OutcomeText(const std::vector<twInterruptedWrite>& outcomes);
const char* ReasonWord(twSetAsideReason reason);  // "(gone) ", "(changed) "...
// The entries a journal folder holds, set-aside ones apart; and the set-aside ones.
std::vector<std::string> JournalEntries(const std::string& folder);
std::vector<std::string> SetAsideEntries(const std::string& journal);
// What `peltwright-skin journal` lists (a failure to list fails the test).
std::vector<twJournalEntry> ListJournal(const std::string& journal);
// Writes `bytes` at `offset` of an existing file as a program that takes no lock does:
// open, write, close.
bool WriteUnlocked(const std::string& path, const std::string& bytes, std::int64_t offset = 0);

// Each test in a folder of its own, removed after it with everything in it.
class FileLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = MakeTestFolder();
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override
    {
        SetFileFaults({});
        RemoveTree(root_);
    }
    std::string In(const std::string& name) const { return root_ + '/' + name; }
    // The journal folder of this test's writes in place.
    std::string Journal() const { return In("state/peltwright/journal"); }

    std::string root_;
};
