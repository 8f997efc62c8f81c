// The file layer: reading only regular files, writing so that any failure leaves the old
// file byte for byte with nothing beside it, writes in place with their lock and journal,
// and identities that change when a file does. The same tests for both halves of the layer
// (fileio_unix.cpp, fileio_win.cpp); what only unix has is in fileio_unix_test.cpp.
#include "filefaults.h"
#include "fileio.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Not in every SDK's headers (MinGW's lack them).
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
#else
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// --- Reading -------------------------------------------------------------------------------

struct ReadCase
{
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* kind;
    twFileProblem problem;
};

// A device every system has.
#ifdef _WIN32
const std::string Device = "NUL";
#else
const std::string Device = "/dev/null";
#endif

class Reading : public FileLayer, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(Reading, OpensOnlyRegularFilesWithoutWaiting)
{
    const std::string path = In("target");
    const std::string kind = GetParam().kind;
    if (kind == "file")
        Put(path, "skin");
    else if (kind == "folder") {
        ASSERT_TRUE(fs::create_directory(path));
    }
#ifndef _WIN32
    else if (kind == "pipe")
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    else if (kind == "link to pipe") {
        ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0666), 0);
        ASSERT_EQ(::symlink("pipe", path.c_str()), 0);
    }
#endif

    twReadFile file;
    const twFileError error = file.Open(kind == "device" ? Device : path);
    EXPECT_EQ(error.Problem, GetParam().problem);
    EXPECT_EQ(file.IsOpen(), !error.Failed());
    if (file.IsOpen()) {
        char bytes[8] = {};
        EXPECT_EQ(ReadFromHandle(file.Handle(), bytes, sizeof bytes), 4);
        const twFileHandle handle = file.Release();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(CloseHandle(handle));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Reading,
                         ::testing::Values(ReadCase{"file", "file", twFileProblem::None},
                                           ReadCase{"folder", "folder", twFileProblem::IsDirectory},
#ifndef _WIN32
                                           ReadCase{"pipe", "pipe", twFileProblem::NotRegularFile},
                                           ReadCase{"link_to_pipe", "link to pipe", twFileProblem::NotRegularFile},
#endif
                                           ReadCase{"device", "device", twFileProblem::NotRegularFile},
                                           ReadCase{"missing", "missing", twFileProblem::NoSuchFile}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Errors --------------------------------------------------------------------------------

// The platform's error numbers: errno values on unix, Windows errors on Windows.
TEST(FileError, FromTheSystem)
{
    const std::pair<int, twFileProblem> cases[] = {
#ifdef _WIN32
        {0, twFileProblem::Unknown},
        {ERROR_DISK_FULL, twFileProblem::DiskFull},
        {ERROR_HANDLE_DISK_FULL, twFileProblem::DiskFull},
        {ERROR_DISK_QUOTA_EXCEEDED, twFileProblem::QuotaExceeded},
        {ERROR_FILE_TOO_LARGE, twFileProblem::FileTooLarge},
        {ERROR_ACCESS_DENIED, twFileProblem::PermissionDenied},
        {ERROR_PRIVILEGE_NOT_HELD, twFileProblem::PermissionDenied},
        {ERROR_WRITE_PROTECT, twFileProblem::ReadOnlyFileSystem},
        {ERROR_FILE_NOT_FOUND, twFileProblem::NoSuchFile},
        {ERROR_PATH_NOT_FOUND, twFileProblem::NoSuchFile},
        {ERROR_DIRECTORY, twFileProblem::NotAFolder},
        {ERROR_DIRECTORY_NOT_SUPPORTED, twFileProblem::IsDirectory},
        {ERROR_FILENAME_EXCED_RANGE, twFileProblem::NameTooLong},
        {ERROR_CANT_RESOLVE_FILENAME, twFileProblem::TooManyLinks},
        {ERROR_IO_DEVICE, twFileProblem::InputOutput},
        {ERROR_CRC, twFileProblem::InputOutput},
        {ERROR_WRITE_FAULT, twFileProblem::InputOutput},
        {ERROR_NOT_ENOUGH_MEMORY, twFileProblem::OutOfMemory},
        {ERROR_OUTOFMEMORY, twFileProblem::OutOfMemory},
        {ERROR_TOO_MANY_OPEN_FILES, twFileProblem::TooManyOpenFiles},
        {ERROR_SHARING_VIOLATION, twFileProblem::InUse},
        {ERROR_LOCK_VIOLATION, twFileProblem::InUse},
        {ERROR_NOT_SAME_DEVICE, twFileProblem::Other},
#else
        {0, twFileProblem::Unknown},           {ENOSPC, twFileProblem::DiskFull},
        {EDQUOT, twFileProblem::QuotaExceeded}, {EFBIG, twFileProblem::FileTooLarge},
        {EACCES, twFileProblem::PermissionDenied}, {EPERM, twFileProblem::PermissionDenied},
        {EROFS, twFileProblem::ReadOnlyFileSystem}, {ENOENT, twFileProblem::NoSuchFile},
        {ENOTDIR, twFileProblem::NotAFolder},  {EISDIR, twFileProblem::IsDirectory},
        {ENAMETOOLONG, twFileProblem::NameTooLong}, {ELOOP, twFileProblem::TooManyLinks},
        {EIO, twFileProblem::InputOutput},     {ENOMEM, twFileProblem::OutOfMemory},
        {EMFILE, twFileProblem::TooManyOpenFiles}, {ENFILE, twFileProblem::TooManyOpenFiles},
        {EXDEV, twFileProblem::Other},
#endif
    };
    for (const auto& [error, problem] : cases) {
        const twFileError got = twErrorFromSystem(error);
        EXPECT_EQ(got.Problem, problem) << "error " << error;
        EXPECT_EQ(got.SystemError, error);
        EXPECT_FALSE(got.OldContentLost);
    }
}

// The system's own words for an error: one line, without a full stop at its end.
TEST(FileError, SystemText)
{
#ifdef _WIN32
    const int error = ERROR_FILE_NOT_FOUND;
#else
    const int error = ENOENT;
#endif
    const std::string text = twSystemErrorText(error);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
}

// --- Writing beside and replacing ----------------------------------------------------------

// Whichever step fails, the old file stays byte for byte the same file, with nothing
// beside it. A file with another hard link is written in place, and its old bytes put back.
struct FaultCase
{
    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    bool hardLink;  // else a file of this user's own, replaced
    bool oldFile;
    std::size_t newSize;
    TFileFaults faults;
    twFileProblem problem;
    bool oldContentLost;
};

class FailedWrite : public FileLayer, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(FailedWrite, LeavesTheOldFileAsItWas)
{
    const FaultCase& row = GetParam();
    const std::string path = In("target");
    if (row.oldFile)
        Put(path, Bytes(4000, 1));
    if (row.hardLink) {
        ASSERT_TRUE(HardLink(path, In("other")));
    }
    const std::string old = Get(path);
    const auto entries = Entries(root_);
    const std::uint64_t number = FileNumber(path);
    const std::uint64_t links = LinkCount(path);

    SetFileFaults(row.faults);
    bool inPlace = !row.hardLink;
    const twFileError error = WriteFile(path, Bytes(row.newSize, 2), &inPlace);
    SetFileFaults({});

    EXPECT_EQ(inPlace, row.hardLink);
    EXPECT_EQ(error.Problem, row.problem);
    EXPECT_EQ(error.OldContentLost, row.oldContentLost);
    EXPECT_EQ(Get(path), old);
    EXPECT_EQ(Entries(root_), entries);
    EXPECT_EQ(FileNumber(path), number);
    EXPECT_EQ(LinkCount(path), links);
}

constexpr twFileProblem Full = twFileProblem::DiskFull;
constexpr twFileProblem Io = twFileProblem::InputOutput;

INSTANTIATE_TEST_SUITE_P(
    Beside, FailedWrite,
    ::testing::Values(FaultCase{"write_at_the_first_byte", false, true, 3000, FailWriteAt(0), Full, false},
                      FaultCase{"write_in_the_middle", false, true, 3000, FailWriteAt(1500), Full, false},
                      FaultCase{"write_of_a_new_file", false, false, 3000, FailWriteAt(1500), Full, false},
                      FaultCase{"sync", false, true, 3000, FailSync(1), Io, false},
                      FaultCase{"rename", false, true, 3000, FailRename(), Io, false},
                      FaultCase{"rename_of_a_new_file", false, false, 3000, FailRename(), Io, false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    InPlace, FailedWrite,
    ::testing::Values(FaultCase{"write_at_the_first_byte", true, true, 1000, FailWriteAt(0), Full, false},
                      FaultCase{"write_inside_the_old_bytes", true, true, 1000, FailWriteAt(500), Full, false},
                      FaultCase{"write_past_the_old_end", true, true, 6000, FailWriteAt(5000), Full, false},
                      FaultCase{"sync_before_the_truncation", true, true, 1000, FailSync(1), Io, false},
                      FaultCase{"truncation", true, true, 1000, FailTruncate(), Io, false},
                      FaultCase{"sync_after_the_truncation", true, true, 1000, FailSync(2), Io, false},
                      FaultCase{"every_sync", true, true, 1000, FailSync(1, true), Io, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLayer, CancelPutsTheOldBytesBack)
{
    const std::string path = In("target");
    Put(path, Bytes(4000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    for (const bool cancel : {true, false}) {
        twFileWriter writer(path);
        ASSERT_FALSE(writer.Open().Failed());
        const std::string bytes = Bytes(100, 2);
        ASSERT_FALSE(writer.Write(bytes.data(), bytes.size()).Failed());
        if (cancel)
            writer.Cancel();
        // else: dropped without a commit
    }
    EXPECT_EQ(Get(path), Bytes(4000, 1));
}

// --- Writes in place: the lock, the journal, and the next start ------------------------------

// A writer in place, ended at each step: before its journal entry is whole, before it is
// synced, before the file is touched, after whole 4 KiB blocks of the file (as a kill
// ends a write), before the truncation, before the last sync, and before the entry is
// dropped. The file the kill leaves, and what the next start makes of it.
enum class Left { Old, New, Neither };

struct KillCase
{
    friend void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::size_t newSize;  // the old file has 10000 bytes
    TFileFaults kill;
    Left killLeaves;
    const char* outcome;  // what the next start reports: "finished", "set aside (untouched)", "" nothing
    Left startLeaves;
};

class KilledWrite : public FileLayer, public ::testing::WithParamInterface<KillCase>
{
};

std::string Ended(int status)
{
    return "(child failed with status " + std::to_string(status) + ")";
}

Left WhatIsLeft(const std::string& path, const std::string& old, const std::string& now)
{
    const std::string bytes = Get(path);
    return bytes == old ? Left::Old : bytes == now ? Left::New : Left::Neither;
}

TEST_P(KilledWrite, IsFinishedAtTheNextStart)
{
    const KillCase& row = GetParam();
    const std::string path = In("skin.tws");
    const std::string old = Bytes(10000, 1);
    const std::string now = Bytes(row.newSize, 2);
    Put(path, old);
    ASSERT_TRUE(HardLink(path, In("other")));

    EXPECT_EQ(WriteInChild(path, now, false, row.kill, Journal()), Ended(ExitedByFault << 8));
    EXPECT_EQ(WhatIsLeft(path, old, now), row.killLeaves);

    const auto outcomes = twFinishInterruptedWrites(Journal());
    EXPECT_EQ(OutcomeText(outcomes), *row.outcome ? row.outcome + (" " + CanonicalName(path)) + ";" : "");
    EXPECT_EQ(WhatIsLeft(path, old, now), row.startLeaves);
    EXPECT_EQ(Get(In("other")), Get(path));
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    // A whole entry whose save never touched the file holds the only copy of that save.
    const bool setAside = std::string(row.outcome).rfind("set aside", 0) == 0;
    EXPECT_EQ(SetAsideEntries(Journal()).size(), setAside ? 1u : 0u);
    if (setAside) {
        const auto listed = ListJournal(Journal());
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_TRUE(listed[0].Whole);
        EXPECT_FALSE(twExportJournalEntry(listed[0].Name, In("copy"), Journal()).Failed());
        EXPECT_EQ(Get(In("copy")), now);
        Remove(In("copy"));
        RemoveTree(Journal() + "/set-aside");
    }
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
    EXPECT_EQ(Entries(root_), (std::vector<std::string>{"other", "skin.tws", "state"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledWrite,
    ::testing::Values(
        KillCase{"entry_cut_short", 9000, ExitBefore("write", 2), Left::Old, "", Left::Old},
        KillCase{"entry_not_synced", 9000, ExitBefore("fdatasync"), Left::Old, "set aside (untouched)", Left::Old},
        KillCase{"entry_synced", 9000, ExitBefore("pwrite"), Left::Old, "set aside (untouched)", Left::Old},
        KillCase{"after_the_first_block", 9000, ExitBefore("pwrite", 1, 4096), Left::Neither, "finished",
                 Left::New},
        KillCase{"after_the_second_block", 9000, ExitBefore("pwrite", 1, 8192), Left::Neither, "finished",
                 Left::New},
        KillCase{"past_the_old_end_of_a_longer_file", 14000, ExitBefore("pwrite", 1, 12288), Left::Neither,
                 "finished", Left::New},
        KillCase{"written_not_cut_short", 9000, ExitBefore("ftruncate"), Left::Neither, "finished", Left::New},
        KillCase{"cut_short_not_synced", 9000, ExitBefore("fsync", 2), Left::New, "", Left::New},
        KillCase{"synced_entry_not_dropped", 9000, ExitBefore("unlink"), Left::New, "", Left::New}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The proof: an entry is applied only to what a cut-short run of its write leaves ------

// The file a write of `now` over `old` was ended in, made of pieces of both, zeros and
// other bytes, as a kill, a crash or a power cut (blocks reaching the disk out of order)
// leaves it, or as another program leaves it.
struct Piece
{
    char what;  // 'o' old, 'n' new, 'z' zeros, 'x' another program's bytes
    std::size_t from;
    std::size_t to;
};

struct ProofCase
{
    friend void PrintTo(const ProofCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::size_t newSize;  // the old file has 10000 bytes: blocks at 0, 4096 and 8192
    std::vector<Piece> file;
    const char* outcome;  // "finished", "set aside (changed)" or "" (dropped unreported)
};

class Proof : public FileLayer, public ::testing::WithParamInterface<ProofCase>
{
};

TEST_P(Proof, AppliesAnEntryOnlyToWhatItsWriteLeft)
{
    const ProofCase& row = GetParam();
    const std::string path = In("skin.tws");
    const std::string old = Bytes(10000, 1);
    const std::string now = Bytes(row.newSize, 2);
    const std::string other = Bytes(20000, 7);
    Put(path, old);
    ASSERT_TRUE(HardLink(path, In("other")));
    // A synced entry, the file not yet touched.
    ASSERT_EQ(WriteInChild(path, now, false, ExitBefore("pwrite"), Journal()), Ended(ExitedByFault << 8));
    std::string left;
    for (const Piece& piece : row.file) {
        const std::size_t size = piece.to - piece.from;
        left += piece.what == 'o'   ? old.substr(piece.from, size)
                : piece.what == 'n' ? now.substr(piece.from, size)
                : piece.what == 'z' ? std::string(size, '\0')
                                    : other.substr(piece.from, size);
    }
    const std::uint64_t number = FileNumber(path);
    // A later change than the entry's, on file systems that note times a jiffy apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Put(path, left);  // in place: the same file
    ASSERT_EQ(FileNumber(path), number);

    const std::string outcome = OutcomeText(twFinishInterruptedWrites(Journal()));
    const std::string expected = *row.outcome ? std::string(row.outcome) + " " + CanonicalName(path) + ";" : "";
    EXPECT_EQ(outcome, expected);
    const bool applied = std::string(row.outcome) == "finished";
    const bool setAside = !applied && *row.outcome;
    EXPECT_EQ(Get(path), applied ? now : left);
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    EXPECT_EQ(SetAsideEntries(Journal()).size(), setAside ? 1u : 0u);
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Proof,
    ::testing::Values(
        ProofCase{"first_block_new", 9000, {{'n', 0, 4096}, {'o', 4096, 10000}}, "finished"},
        ProofCase{"two_blocks_new", 9000, {{'n', 0, 8192}, {'o', 8192, 10000}}, "finished"},
        ProofCase{"second_block_first", 9000, {{'o', 0, 4096}, {'n', 4096, 8192}, {'o', 8192, 10000}}, "finished"},
        ProofCase{"last_block_first", 9000, {{'o', 0, 8192}, {'n', 8192, 9000}, {'o', 9000, 10000}}, "finished"},
        ProofCase{"written_not_cut_short", 9000, {{'n', 0, 9000}, {'o', 9000, 10000}}, "finished"},
        ProofCase{"cut_short_with_an_old_block", 9000, {{'o', 0, 4096}, {'n', 4096, 9000}}, "finished"},
        ProofCase{"zeros_past_the_old_end", 14000, {{'n', 0, 10000}, {'z', 10000, 14000}}, "finished"},
        ProofCase{"extended_before_written", 14000, {{'o', 0, 10000}, {'z', 10000, 14000}}, "finished"},
        ProofCase{"zeros_then_new_past_the_old_end", 14000,
                  {{'n', 0, 4096}, {'o', 4096, 10000}, {'z', 10000, 12288}, {'n', 12288, 14000}}, "finished"},
        ProofCase{"written_partway_past_the_old_end", 14000, {{'n', 0, 12288}}, "finished"},
        ProofCase{"extended_partway", 14000, {{'n', 0, 4096}, {'o', 4096, 10000}, {'z', 10000, 11000}}, "finished"},
        ProofCase{"all_old", 9000, {{'o', 0, 10000}}, "set aside (old again)"},
        ProofCase{"all_new", 9000, {{'n', 0, 9000}}, ""},
        ProofCase{"another_programs_bytes", 9000, {{'x', 0, 10000}}, "set aside (changed)"},
        ProofCase{"another_programs_block", 9000, {{'n', 0, 4096}, {'x', 4096, 8192}, {'o', 8192, 10000}},
                  "set aside (changed)"},
        ProofCase{"one_byte_of_another_program", 9000, {{'n', 0, 4096}, {'x', 4096, 4097}, {'o', 4097, 10000}},
                  "set aside (changed)"},
        ProofCase{"torn_inside_a_block", 9000, {{'n', 0, 2000}, {'o', 2000, 10000}}, "set aside (changed)"},
        ProofCase{"written_anew_shorter", 9000, {{'n', 0, 4096}, {'o', 4096, 6000}}, "set aside (changed)"},
        ProofCase{"new_bytes_cut_below_the_new_length", 9000, {{'n', 0, 6000}}, "set aside (changed)"},
        ProofCase{"another_length", 9000, {{'n', 0, 4096}, {'o', 4096, 9500}}, "set aside (changed)"},
        ProofCase{"longer_than_the_write", 9000, {{'n', 0, 9000}, {'o', 9000, 10000}, {'x', 10000, 10001}},
                  "set aside (changed)"},
        ProofCase{"other_bytes_past_the_old_end", 14000, {{'n', 0, 10000}, {'x', 10000, 14000}},
                  "set aside (changed)"},
        ProofCase{"zeros_inside_the_old_length", 9000, {{'z', 0, 4096}, {'o', 4096, 10000}},
                  "set aside (changed)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A killed write whose file was since replaced, or removed, is never applied: its entry is
// set aside and reported once.
TEST_F(FileLayer, EntryOfAReplacedFileIsSetAside)
{
    for (const bool removed : {false, true}) {
        const std::string path = In(removed ? "removed.tws" : "replaced.tws");
        Put(path, Bytes(10000, 1));
        ASSERT_TRUE(HardLink(path, path + ".link"));
        const std::string canonical = CanonicalName(path);
        WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite", 1, 4096), Journal());
        ASSERT_EQ(JournalEntries(Journal()).size(), 1u);
        const std::string entry = JournalEntries(Journal()).front();
        ASSERT_TRUE(Remove(path));
        if (!removed)
            Put(path, Bytes(100, 3));

        const auto outcomes = twFinishInterruptedWrites(Journal());
        EXPECT_EQ(OutcomeText(outcomes), (removed ? "set aside (gone) " : "set aside (replaced) ") + canonical + ";");
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].SetAsideAs, FullName(Journal()) + Separator + "set-aside" + Separator + entry);
        EXPECT_EQ(Get(path), removed ? "<unreadable>" : Bytes(100, 3));
        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
        EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
        Remove(path + ".link");
    }
    EXPECT_EQ(SetAsideEntries(Journal()).size(), 2u);
}

// Two entries for one file: only the newest can be proven; the older one is set aside.
TEST_F(FileLayer, OnlyTheNewestEntryOfAFileIsApplied)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    // The first write ended with its entry synced, the second halfway through the file.
    WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite"), Journal());
    WriteInChild(path, Bytes(12000, 3), false, ExitBefore("pwrite", 1, 4096), Journal());
    ASSERT_EQ(JournalEntries(Journal()).size(), 2u);

    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())),
              "finished " + CanonicalName(path) + ";set aside (superseded) " + CanonicalName(path) + ";");
    EXPECT_EQ(Get(path), Bytes(12000, 3));
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    EXPECT_EQ(SetAsideEntries(Journal()).size(), 1u);
}

// A write cut short, then another save of the file as that left it, ended before it
// touched the file: with its entry whole, that save was under way from what the file is,
// and the older entry is never applied under it; cut short before its entry was whole, it
// never began, and the older one is finished.
TEST_F(FileLayer, OlderEntryUnderANewerSave)
{
    for (const bool newerWhole : {true, false}) {
        SCOPED_TRACE(newerWhole ? "newer entry whole" : "newer entry cut short");
        const std::string path = In("skin.tws");
        Put(path, Bytes(10000, 1));
        ASSERT_TRUE(HardLink(path, In("other")));
        WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite", 1, 4096), Journal());
        const std::string torn = Get(path);
        WriteInChild(path, Bytes(11000, 3), false, newerWhole ? ExitBefore("pwrite") : ExitBefore("write", 2),
                     Journal());
        ASSERT_EQ(JournalEntries(Journal()).size(), 2u);

        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())),
                  newerWhole ? "set aside (untouched) " + CanonicalName(path) + ";set aside (superseded) " +
                                   CanonicalName(path) + ";"
                             : "finished " + CanonicalName(path) + ";");
        EXPECT_EQ(Get(path), newerWhole ? torn : Bytes(9000, 2));
        EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
        RemoveTree(Journal());
        Remove(path);
        Remove(In("other"));
    }
}

// An entry whose bytes are not all there or not intact is never applied nor deleted: it is
// set aside and reported, unless its write never began (the file wholly old, the entry
// cut short), which is dropped without a word.
TEST_F(FileLayer, DamagedEntryIsSetAsideNotDeleted)
{
    const struct
    {
        const char* name;
        bool torn;          // the file halfway written, else wholly old
        int cut;            // bytes cut off the entry's end
        long flip;          // the byte whose lowest bit is flipped, from the end (0: none)
        const char* outcome;
    } rows[] = {
        {"cut_by_one_byte", true, 1, 0, "set aside (damaged)"},
        {"one_bit_flipped_in_the_new_bytes", true, 0, 10, "set aside (damaged)"},
        {"one_bit_flipped_in_the_header", true, 0, 9005, "set aside (damaged)"},
        {"cut_by_one_byte_before_the_file_was_touched", false, 1, 0, ""},
        {"one_bit_flipped_before_the_file_was_touched", false, 0, 10, "set aside (damaged)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = In("skin.tws");
        Put(path, Bytes(10000, 1));
        ASSERT_TRUE(HardLink(path, In("other")));
        WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite", 1, row.torn ? 4096 : 0), Journal());
        ASSERT_EQ(JournalEntries(Journal()).size(), 1u);
        const std::string entryPath = Journal() + "/" + JournalEntries(Journal()).front();
        std::string entry = Get(entryPath);
        entry.resize(entry.size() - static_cast<std::size_t>(row.cut));
        if (row.flip)
            entry[entry.size() - static_cast<std::size_t>(row.flip)] ^= 1;
        Put(entryPath, entry);
        const std::string file = Get(path);

        const auto outcomes = twFinishInterruptedWrites(Journal());
        const std::string reported = *row.outcome ? std::string(row.outcome) + " " + CanonicalName(path) + ";" : "";
        // A header that cannot be read names no file.
        const std::string unnamed = *row.outcome ? std::string(row.outcome) + " ;" : "";
        EXPECT_TRUE(OutcomeText(outcomes) == reported || (row.flip > 9000 && OutcomeText(outcomes) == unnamed))
            << OutcomeText(outcomes);
        EXPECT_EQ(Get(path), file);
        EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
        if (*row.outcome) {
            ASSERT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(Get(outcomes[0].SetAsideAs), entry);  // kept byte for byte
        }
        RemoveTree(Journal());
        Remove(path);
        Remove(In("other"));
    }
}

// A start leaves the entry of a file that another program has locked (its writer may live
// still) for a later start.
TEST_F(FileLayer, LockedFileIsLeftForALaterStart)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite", 1, 4096), Journal());
    const std::string broken = Get(path);
    {
        THeldLock lock(path);
        ASSERT_TRUE(lock.Held());
        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
        EXPECT_EQ(Get(path), broken);
        EXPECT_EQ(JournalEntries(Journal()).size(), 1u);
    }
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "finished " + CanonicalName(path) + ";");
    EXPECT_EQ(Get(path), Bytes(9000, 2));
}

// A start that runs while a writer writes its entry leaves the entry alone: the write goes
// on under its journal and ends whole.
TEST_F(FileLayer, EntryOfALiveWriterIsLeftAlone)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    std::string outcome = "<not run>";
    std::size_t entries = 0;
    TFileFaults faults;
    faults.beforeJournalWrite = [&] {
        outcome = OutcomeText(twFinishInterruptedWrites(Journal()));
        entries = JournalEntries(Journal()).size();
    };
    SetFileFaults(faults);
    const twFileError error = WriteFile(path, Bytes(9000, 2), nullptr, Journal());
    SetFileFaults({});
    EXPECT_FALSE(error.Failed());
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(Get(path), Bytes(9000, 2));
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

// A write in place that cannot keep its journal entry touches nothing and says why, unless
// it was allowed to go on without one; a write beside the file needs no entry.
TEST_F(FileLayer, WriteInPlaceWithoutAJournalIsRefused)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    // A file where the journal's folder would be.
    Put(In("blocked"), "x");
    for (const std::string& journal : {std::string(), In("blocked") + "/journal"}) {
        SCOPED_TRACE(journal);
        const TFileTimes times = TimesOf(path);
        bool inPlace = false;
        const twFileError refused = WriteFile(path, Bytes(9000, 2), &inPlace, journal);
        EXPECT_TRUE(inPlace);
        EXPECT_EQ(refused.Problem, twFileProblem::NoJournal);
        EXPECT_EQ(refused.SystemError != 0, !journal.empty());
        EXPECT_FALSE(refused.OldContentLost);
        EXPECT_EQ(Get(path), Bytes(10000, 1));
        EXPECT_EQ(TimesOf(path).modified, times.modified);

        twFileWriter writer(path, journal);
        writer.AllowWithoutJournal();
        ASSERT_FALSE(writer.Open().Failed());
        const std::string bytes = Bytes(9000, 3);
        writer.Write(bytes.data(), bytes.size());
        EXPECT_FALSE(writer.Commit().Failed());
        EXPECT_EQ(Get(path), bytes);
        Put(path, Bytes(10000, 1));
    }
    EXPECT_FALSE(WriteFile(In("alone.tws"), Bytes(100, 4), nullptr, std::string()).Failed());
    EXPECT_EQ(Get(In("alone.tws")), Bytes(100, 4));
}

// A replacement the system refuses because the file is busy (mounted over on unix, kept
// open by another program on Windows) or on another volume: the same file, written in
// place, with nothing beside it.
TEST_F(FileLayer, RefusedReplacementWritesInPlace)
{
    for (const int refusal : {EBUSY, EXDEV}) {
        const std::string path = In("skin.tws");
        Put(path, Bytes(4000, 1));
        const std::uint64_t number = FileNumber(path);
        SetFileFaults(FailRename(refusal));
        bool inPlace = false;
        EXPECT_FALSE(WriteFile(path, Bytes(3000, 2), &inPlace, Journal()).Failed()) << refusal;
        SetFileFaults({});
        EXPECT_TRUE(inPlace) << refusal;
        EXPECT_EQ(Get(path), Bytes(3000, 2));
        EXPECT_EQ(FileNumber(path), number);
        EXPECT_EQ(Entries(root_), (std::vector<std::string>{"skin.tws", "state"}));
        EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    }
}

// What a writer says it wrote is the file its name gives after the commit, however it was
// written: the editor notes it as the file it saved and does not read it again. Nothing is
// said before a commit, nor after one that failed.
TEST_F(FileLayer, WrittenIdentityIsTheFileInPlace)
{
    const struct
    {
        const char* name;
        bool old;
        bool hardLink;
        TFileFaults faults;
        bool fails;
    } cases[] = {
        {"a new file", false, false, {}, false},
        {"a new copy over the old file", true, false, {}, false},
        {"in place, beside a hard link", true, true, {}, false},
        {"in place after the replacement was refused", true, false, FailRename(EXDEV), false},
        {"a failed sync", true, false, FailSync(1), true},
        {"a failed sync in place", true, true, FailSync(1), true},
    };
    for (const auto& row : cases) {
        RemoveTree(root_);
        root_ = MakeTestFolder();
        const std::string path = In("skin.tws");
        if (row.old)
            Put(path, Bytes(4000, 1));
        if (row.hardLink)
            ASSERT_TRUE(HardLink(path, In("other"))) << row.name;
        twFileWriter writer(path, Journal());
        ASSERT_FALSE(writer.Open().Failed()) << row.name;
        const std::string bytes = Bytes(3000, 2);
        ASSERT_FALSE(writer.Write(bytes.data(), bytes.size()).Failed()) << row.name;
        EXPECT_EQ(writer.WrittenIdentity().Size, -1) << row.name;
        SetFileFaults(row.faults);
        const twFileError committed = writer.Commit();
        SetFileFaults({});
        EXPECT_EQ(committed.Failed(), row.fails) << row.name;
        if (row.fails) {
            EXPECT_EQ(writer.WrittenIdentity().Size, -1) << row.name;
            continue;
        }
        twFileIdentity now;
        ASSERT_FALSE(twIdentityOfPath(path, now).Failed()) << row.name;
        EXPECT_EQ(writer.WrittenIdentity(), now) << row.name;
        EXPECT_EQ(now.Size, 3000) << row.name;
    }
}

// A writer in place waits for another's lock at most LockWait, then gives up with InUse
// and leaves the file alone; one let go of in time, it waits for.
TEST_F(FileLayer, WriterInPlaceWaitsForAnotherAtMostLockWait)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(4000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    THeldLock lock(path);
    ASSERT_TRUE(lock.Held());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WriteFile(path, Bytes(1000, 2), nullptr, Journal()).Problem, twFileProblem::InUse);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, twFileWriter::LockWait);
    EXPECT_LT(waited, twFileWriter::LockWait + std::chrono::seconds(2));
    EXPECT_EQ(Get(path), Bytes(4000, 1));

    std::thread release([&] {
        std::this_thread::sleep_for(twFileWriter::LockWait / 4);
        lock.Release();
    });
    EXPECT_FALSE(WriteFile(path, Bytes(1000, 2), nullptr, Journal()).Failed());
    release.join();
    EXPECT_EQ(Get(path), Bytes(1000, 2));
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

// Two writers of one hard-linked file at once: each succeeds, after the other, or says the
// file is in use; the file is always one of them whole.
TEST_F(FileLayer, TwoWritersInPlaceAtOnce)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(4000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    const std::string first = Bytes(300000, 2);
    const std::string second = Bytes(100000, 3);
    const std::string fine = std::to_string(static_cast<int>(twFileProblem::None)) + " in place";
    const std::string inUse = std::to_string(static_cast<int>(twFileProblem::InUse)) + " in place";
    for (int round = 0; round < 20; ++round) {
        std::string results[2];
        std::thread writers[2];
        for (int i = 0; i < 2; ++i)
            writers[i] = std::thread(
                [&, i] { results[i] = WriteInChild(path, i ? second : first, false, {}, Journal()); });
        for (std::thread& writer : writers)
            writer.join();
        for (const std::string& result : results)
            EXPECT_TRUE(result == fine || result == inUse) << "round " << round << ": " << result;
        const std::string left = Get(path);
        EXPECT_TRUE(left == first || left == second) << "round " << round << ": " << left.size() << " bytes";
    }
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

// A writer told what its content was read from writes nothing over a change that a
// program which takes no lock made since, in place or by a new copy; with no change it
// writes. The other program's bytes have another length, so that the change shows
// whatever the clock's grain.
TEST_F(FileLayer, ChangeMadeSinceTheReadIsNeverWrittenOver)
{
    for (const bool inPlace : {false, true}) {
        for (const bool changed : {false, true}) {
            const std::string where = std::string(inPlace ? "in place" : "by a new copy") +
                                      (changed ? ", changed" : ", unchanged");
            RemoveTree(root_);
            root_ = MakeTestFolder();
            const std::string path = In("skin.tws");
            Put(path, Bytes(4000, 1));
            if (inPlace)
                ASSERT_TRUE(HardLink(path, In("other")));
            twFileWriter writer(path, Journal());
            ASSERT_FALSE(writer.Open().Failed()) << where;
            EXPECT_EQ(writer.WritesInPlace(), inPlace) << where;
            twFileIdentity read;
            ASSERT_FALSE(twIdentityOfPath(path, read).Failed());
            ASSERT_FALSE(writer.ExpectUnchanged(read).Failed()) << where;
            const std::string written = Bytes(3000, 2);
            ASSERT_FALSE(writer.Write(written.data(), written.size()).Failed()) << where;
            if (changed)
                Put(path, Bytes(5000, 3));
            EXPECT_EQ(writer.Commit().Problem,
                      changed ? twFileProblem::ChangedSinceRead : twFileProblem::None)
                << where;
            EXPECT_EQ(Get(path), changed ? Bytes(5000, 3) : written) << where;
            std::vector<std::string> left = {"skin.tws"};
            if (inPlace)
                left = changed ? std::vector<std::string>{"other", "skin.tws"}
                               : std::vector<std::string>{"other", "skin.tws", "state"};
            EXPECT_EQ(Entries(root_), left) << where;
            EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{}) << where;
        }
    }
}

// What was read is told at once when it is not the file the writer locked.
TEST_F(FileLayer, ReadOfAnotherFileIsRefusedAtOnce)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(4000, 1));
    twFileIdentity before;
    ASSERT_FALSE(twIdentityOfPath(path, before).Failed());
    Put(path, Bytes(4001, 1));
    twFileWriter writer(path, Journal());
    ASSERT_FALSE(writer.Open().Failed());
    EXPECT_EQ(writer.ExpectUnchanged(before).Problem, twFileProblem::ChangedSinceRead);
    EXPECT_EQ(writer.Commit().Problem, twFileProblem::ChangedSinceRead);
    EXPECT_EQ(Get(path), Bytes(4001, 1));
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"skin.tws"});
}

// A write in place that fails leaves the file's times as they were; the old file's are
// moved back first, so that a change would show.
TEST_F(FileLayer, FailedWriteInPlaceKeepsTheTimes)
{
    const TFileFaults faults[] = {FailWriteAt(0), FailWriteAt(2000), FailSync(1), FailTruncate()};
    for (const TFileFaults& fault : faults) {
        const std::string path = In("skin.tws");
        Put(path, Bytes(4000, 1));
        ASSERT_TRUE(HardLink(path, In("other")));
        const TFileTimes now = TimesOf(path);
        const std::int64_t earlier[2] = {now.accessed - 3600, now.modified - 7200};
        ASSERT_TRUE(SetTimes(path, earlier[0], earlier[1]));

        SetFileFaults(fault);
        EXPECT_TRUE(WriteFile(path, Bytes(3000, 2), nullptr, Journal()).Failed());
        SetFileFaults({});

        const TFileTimes after = TimesOf(path);
        EXPECT_EQ(after.modified, earlier[1]);
        EXPECT_EQ(after.modifiedNs, 0);
        EXPECT_EQ(after.accessed, earlier[0]);
        EXPECT_EQ(Get(path), Bytes(4000, 1));
        Remove(path);
        Remove(In("other"));
    }
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

#ifdef _WIN32
// %LOCALAPPDATA%\Peltwright\journal, where LOCALAPPDATA is an absolute folder.
TEST(Journal, FolderFromTheEnvironment)
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    const std::wstring kept = local ? local : L"";
    const struct
    {
        const wchar_t* local;
        const char* folder;
    } cases[] = {
        {L"C:\\Users\\u\\AppData\\Local", "C:\\Users\\u\\AppData\\Local\\Peltwright\\journal"},
        {L"\\\\server\\home\\u", "\\\\server\\home\\u\\Peltwright\\journal"},
        {L"D:\\Ärger スキン", u8"D:\\Ärger スキン\\Peltwright\\journal"},
        {L"relative", ""},
        {L"", ""},
    };
    for (const auto& row : cases) {
        ::_wputenv_s(L"LOCALAPPDATA", row.local);
        EXPECT_EQ(twJournalFolder(), row.folder) << fs::path(row.local).u8string();
    }
    ::_wputenv_s(L"LOCALAPPDATA", kept.c_str());
}
#else
TEST(Journal, FolderFromTheEnvironment)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const std::string keptState = state ? state : "";
    const std::string keptHome = home ? home : "";
    const struct
    {
        const char* state;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/s", "/h", "/s/peltwright/journal"},
        {"", "/h", "/h/.local/state/peltwright/journal"},
        {"relative", "/h", "/h/.local/state/peltwright/journal"},
        {"", "", ""},
    };
    for (const auto& row : cases) {
        ::setenv("XDG_STATE_HOME", row.state, 1);
        ::setenv("HOME", row.home, 1);
        EXPECT_EQ(twJournalFolder(), row.folder) << row.state << " " << row.home;
    }
    ::setenv("XDG_STATE_HOME", keptState.c_str(), 1);
    ::setenv("HOME", keptHome.c_str(), 1);
}

#endif

// --- Folders -------------------------------------------------------------------------------

// Every entry once with what it is, a folder's own entries not among them, "." and ".."
// never; an empty folder has none.
TEST_F(FileLayer, FolderListsEachEntryOnceWithItsKind)
{
    Put(In("b.tws"), "skin");
    Put(In("A.TWS"), "skin");
    Put(In("empty"), "");
    Put(In(u8"Ärger スキン.tws"), "skin");
    ASSERT_TRUE(fs::create_directory(Native(In("sub"))));
    Put(In("sub/inner.tws"), "skin");
    ASSERT_TRUE(fs::create_directory(Native(In("sub/deeper"))));
    ASSERT_TRUE(fs::create_directory(Native(In("void"))));

    std::vector<twFolderEntry> entries;
    ASSERT_FALSE(twListFolder(root_, entries).Failed());
    EXPECT_EQ(Listed(entries), (std::vector<std::string>{"A.TWS file", "b.tws file", "empty file", "sub folder",
                                                         "void folder", u8"Ärger スキン.tws file"}));
    ASSERT_FALSE(twListFolder(In("sub"), entries).Failed());
    EXPECT_EQ(Listed(entries), (std::vector<std::string>{"deeper folder", "inner.tws file"}));
    ASSERT_FALSE(twListFolder(In("void"), entries).Failed());
    EXPECT_TRUE(entries.empty());
    // A separator at the end names the same folder.
    ASSERT_FALSE(twListFolder(In("sub") + Separator, entries).Failed());
    EXPECT_EQ(Listed(entries), (std::vector<std::string>{"deeper folder", "inner.tws file"}));
}

// What is not a folder is told from a folder that is not there; what was listed before goes.
TEST_F(FileLayer, FolderThatCannotBeListed)
{
    Put(In("file.tws"), "skin");
    const std::pair<const char*, twFileProblem> cases[] = {
        {"missing", twFileProblem::NoSuchFile},
        {"missing/below", twFileProblem::NoSuchFile},
        {"file.tws", twFileProblem::NotAFolder},
    };
    for (const auto& [name, problem] : cases) {
        std::vector<twFolderEntry> entries{{"left over", twEntryKind::RegularFile}};
        EXPECT_EQ(twListFolder(In(name), entries).Problem, problem) << name;
        EXPECT_TRUE(entries.empty()) << name;
    }
}

// --- Files the programs keep for themselves ------------------------------------------------

// A small file read whole: all of it up to the limit, the limit itself included, nothing
// past it; anything but a regular file refused without waiting on it; nothing left in the
// bytes after a failure.
struct WholeCase
{
    friend void PrintTo(const WholeCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* kind;  // "file", "folder", "pipe", "device", "missing"
    std::size_t size;
    std::int64_t limit;
    twFileProblem problem;
};

class ReadingWhole : public FileLayer, public ::testing::WithParamInterface<WholeCase>
{
};

TEST_P(ReadingWhole, AllOfASmallRegularFileOrNothing)
{
    const WholeCase& row = GetParam();
    const std::string path = In("cached");
    const std::string kind = row.kind;
    if (kind == "file")
        Put(path, Bytes(row.size, 7));
    else if (kind == "folder") {
        ASSERT_TRUE(fs::create_directory(Native(path)));
    }
#ifndef _WIN32
    else if (kind == "pipe")
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
#endif
    std::string bytes = "left over";
    const twFileError error = twReadWholeFile(kind == "device" ? Device : path, row.limit, bytes);
    EXPECT_EQ(error.Problem, row.problem);
    EXPECT_EQ(bytes, error.Failed() ? std::string() : Bytes(row.size, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadingWhole,
    ::testing::Values(WholeCase{"empty", "file", 0, 100, twFileProblem::None},
                      WholeCase{"small", "file", 100, 4096, twFileProblem::None},
                      WholeCase{"at_the_limit", "file", 4096, 4096, twFileProblem::None},
                      WholeCase{"past_the_limit", "file", 4097, 4096, twFileProblem::FileTooLarge},
                      WholeCase{"larger_than_a_read", "file", 100000, 100000, twFileProblem::None},
                      WholeCase{"empty_with_no_room", "file", 0, 0, twFileProblem::None},
                      WholeCase{"one_byte_with_no_room", "file", 1, 0, twFileProblem::FileTooLarge},
                      WholeCase{"folder", "folder", 0, 100, twFileProblem::IsDirectory},
#ifndef _WIN32
                      WholeCase{"pipe", "pipe", 0, 100, twFileProblem::NotRegularFile},
#endif
                      WholeCase{"device", "device", 0, 100, twFileProblem::NotRegularFile},
                      WholeCase{"missing", "missing", 0, 100, twFileProblem::NoSuchFile}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders made down to the one asked for; one there already is fine; a file on the way, or
// in the folder's place, is told as such and left as it is.
TEST_F(FileLayer, FoldersAreMadeDownToTheOneAskedFor)
{
    EXPECT_FALSE(twMakeFolders(In("a/b/c"), 0700).Failed());
    EXPECT_TRUE(fs::is_directory(Native(In("a/b/c"))));
    EXPECT_FALSE(twMakeFolders(In("a/b/c"), 0700).Failed());
    EXPECT_FALSE(twMakeFolders(In("a/b/d") + Separator, 0700).Failed());
    EXPECT_EQ(Entries(In("a/b")), (std::vector<std::string>{"c", "d"}));
    EXPECT_FALSE(twMakeFolders(In(u8"Ärger/スキン"), 0700).Failed());
    EXPECT_TRUE(fs::is_directory(Native(In(u8"Ärger/スキン"))));

    Put(In("a/file"), "bytes");
    for (const char* name : {"a/file", "a/file/below", "a/file/below/deeper"}) {
        EXPECT_EQ(twMakeFolders(In(name), 0700).Problem, twFileProblem::NotAFolder) << name;
        EXPECT_EQ(Get(In("a/file")), "bytes") << name;
    }
    EXPECT_EQ(Entries(In("a")), (std::vector<std::string>{"b", "file"}));
}

// --- Identity ------------------------------------------------------------------------------

TEST_F(FileLayer, IdentityChangesWhenTheFileDoes)
{
    const std::string path = In("target");
    Put(path, Bytes(1000, 1));
    twFileIdentity before;
    ASSERT_FALSE(twIdentityOfPath(path, before).Failed());
    EXPECT_EQ(before.Size, 1000);

    twReadFile file;
    ASSERT_FALSE(file.Open(path).Failed());
    twFileIdentity open;
    ASSERT_FALSE(twIdentityOfFile(file.Handle(), open).Failed());
    EXPECT_EQ(open, before);

    // Replaced: another file in its place, even at the same size.
    ASSERT_FALSE(WriteFile(path, Bytes(1000, 2)).Failed());
    twFileIdentity replaced;
    ASSERT_FALSE(twIdentityOfPath(path, replaced).Failed());
    EXPECT_NE(replaced, before);
    EXPECT_NE(replaced.Inode, before.Inode);

    // Written in place: the same file, with other content.
    ASSERT_TRUE(HardLink(path, In("other")));
    ASSERT_FALSE(WriteFile(path, Bytes(600, 3)).Failed());
    twFileIdentity rewritten;
    ASSERT_FALSE(twIdentityOfPath(path, rewritten).Failed());
    EXPECT_EQ(rewritten.Inode, replaced.Inode);
    EXPECT_EQ(rewritten.Size, 600);
    EXPECT_NE(rewritten, replaced);

    twFileIdentity missing;
    EXPECT_EQ(twIdentityOfPath(In("missing"), missing).Problem, twFileProblem::NoSuchFile);
}

}  // namespace
