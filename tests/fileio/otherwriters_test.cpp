// Programs that take no lock, and journals that are not the user's alone (unix: the watch
// on a file and the owners of folders are unix's). Another program writes the file at each
// step of a save and of a finish, through the table of system calls, not by timing.
#include "childprocess.h"
#include "filefaults.h"
#include "fileio.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string OtherProgramsBytes(4000, 'x');

// --- A save in place -----------------------------------------------------------------------

struct SaveCase
{
    friend void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* call;  // the other program writes just before this call of the save
    int nth;
    twFileProblem problem;
};

class OtherWriterInPlace : public FileLayer, public ::testing::WithParamInterface<SaveCase>
{
};

// Before the first byte, the change is seen and never written over; once the save writes,
// a write that is not its own is seen afterwards: the save fails, naming it, the file is not
// put back over the other program's bytes, and the save's bytes stay set aside in the journal.
TEST_P(OtherWriterInPlace, IsNeverWrittenOverSilently)
{
    const SaveCase& row = GetParam();
    const std::string path = In("skin.tws");
    const std::string old = Bytes(10000, 1);
    const std::string now = Bytes(9000, 2);
    Put(path, old);
    ASSERT_TRUE(HardLink(path, In("other")));  // written in place
    SetFileFaults(RunBefore(row.call, [&] { ASSERT_TRUE(WriteUnlocked(In("other"), OtherProgramsBytes, 100)); },
                            row.nth));
    bool inPlace = false;
    const twFileError error = WriteFile(path, now, &inPlace, Journal());
    SetFileFaults({});
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(error.Problem, row.problem);
    EXPECT_FALSE(error.OldContentLost);
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    if (row.problem == twFileProblem::ChangedSinceRead) {
        // Not a byte of the save: the file is what the other program made it.
        EXPECT_EQ(Get(path), std::string(old).replace(100, OtherProgramsBytes.size(), OtherProgramsBytes));
        EXPECT_EQ(SetAsideEntries(Journal()), std::vector<std::string>{});
        return;
    }
    EXPECT_NE(Get(path), old);
    const auto listed = ListJournal(Journal());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].SetAside);
    EXPECT_EQ(listed[0].Reason, twSetAsideReason::FileChanged);
    ASSERT_FALSE(twExportJournalEntry(listed[0].Name, In("copy"), Journal()).Failed());
    EXPECT_EQ(Get(In("copy")), now);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OtherWriterInPlace,
    ::testing::Values(SaveCase{"while_its_entry_is_written", "write", 1, twFileProblem::ChangedSinceRead},
                      SaveCase{"before_its_entry_is_synced", "fdatasync", 1, twFileProblem::ChangedSinceRead},
                      SaveCase{"as_the_first_byte_is_written", "pwrite", 1, twFileProblem::ChangedWhileWritten},
                      SaveCase{"before_the_file_is_synced", "fsync", 1, twFileProblem::ChangedWhileWritten},
                      SaveCase{"before_it_is_cut_short", "ftruncate", 1, twFileProblem::ChangedWhileWritten},
                      SaveCase{"before_the_last_sync", "fsync", 2, twFileProblem::ChangedWhileWritten}),
    [](const auto& info) { return std::string(info.param.name); });

// What changes no byte of the file, done by another program while a save writes it, fails
// nothing: a new name or a new mode of the file written in place, a close without a write
// of the file a new copy replaces.
TEST_F(FileLayer, OtherProgramsThatWriteNothing)
{
    const struct
    {
        const char* name;
        bool inPlace;
        const char* call;
        std::function<void(const std::string&)> act;
    } rows[] = {
        {"a link made as the first byte is written", true, "pwrite",
         [](const std::string& path) { ASSERT_EQ(::link(path.c_str(), (path + ".third").c_str()), 0); }},
        {"its mode changed before it is synced", true, "fsync",
         [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); }},
        {"opened to write and closed just before the rename", false, "rename",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ::close(fd);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = In("skin.tws");
        Put(path, Bytes(10000, 1));
        if (row.inPlace)
            ASSERT_TRUE(HardLink(path, In("other")));
        SetFileFaults(RunBefore(row.call, [&] { row.act(path); }));
        bool inPlace = !row.inPlace;
        const twFileError error = WriteFile(path, Bytes(9000, 2), &inPlace, Journal());
        SetFileFaults({});
        EXPECT_EQ(inPlace, row.inPlace);
        EXPECT_FALSE(error.Failed()) << static_cast<int>(error.Problem);
        EXPECT_EQ(Get(path), Bytes(9000, 2));
        EXPECT_EQ(ListJournal(Journal()).size(), 0u);
        RemoveTree(Journal());
        for (const std::string& name : {path, path + ".third", In("other")})
            Remove(name);
    }
}

// A save whose entry must be set aside, with set-aside/ another user's link: the entry stays
// where it is, in the journal.
TEST_F(FileLayer, EntrySetAsideOnlyIntoTheUsersOwnFolder)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    const std::string elsewhere = In("elsewhere");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(In("state").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(In("state/peltwright").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(Journal().c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (Journal() + "/set-aside").c_str()), 0);
    SetFileFaults(RunBefore("pwrite", [&] { ASSERT_TRUE(WriteUnlocked(In("other"), OtherProgramsBytes, 100)); }));
    EXPECT_EQ(WriteFile(path, Bytes(9000, 2), nullptr, Journal()).Problem, twFileProblem::ChangedWhileWritten);
    SetFileFaults({});
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{});
    EXPECT_EQ(JournalEntries(Journal()).size(), 1u);
}

// A new copy that replaces the file: a write to the old file before the last look is never
// replaced; one between that look and the rename is said, with the file it went to replaced.
TEST_F(FileLayer, OtherWriterBeforeTheRename)
{
    const struct
    {
        const char* name;
        const char* call;
        twFileProblem problem;
    } rows[] = {
        {"before_the_new_copy_is_synced", "fsync", twFileProblem::ChangedSinceRead},
        {"just_before_the_rename", "rename", twFileProblem::WrittenBeforeReplaced},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = In("skin.tws");
        const std::string old = Bytes(10000, 1);
        Put(path, old);
        SetFileFaults(RunBefore(row.call, [&] { ASSERT_TRUE(WriteUnlocked(path, OtherProgramsBytes, 100)); }));
        bool inPlace = true;
        const twFileError error = WriteFile(path, Bytes(9000, 2), &inPlace, Journal());
        SetFileFaults({});
        EXPECT_FALSE(inPlace);
        EXPECT_EQ(error.Problem, row.problem);
        EXPECT_EQ(Get(path), row.problem == twFileProblem::ChangedSinceRead
                                 ? std::string(old).replace(100, OtherProgramsBytes.size(), OtherProgramsBytes)
                                 : Bytes(9000, 2));
        EXPECT_EQ(Entries(root_), std::vector<std::string>{"skin.tws"});
        Remove(path);
    }
}

// --- Finishing an interrupted save ----------------------------------------------------------

class OtherWriterWhileFinished : public FileLayer, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(OtherWriterWhileFinished, IsSaidAndTheEntryKept)
{
    const SaveCase& row = GetParam();
    const std::string path = In("skin.tws");
    const std::string now = Bytes(9000, 2);
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    WriteInChild(path, now, false, ExitBefore("pwrite", 1, 4096), Journal());
    ASSERT_EQ(JournalEntries(Journal()).size(), 1u);

    SetFileFaults(RunBefore(row.call, [&] { ASSERT_TRUE(WriteUnlocked(In("other"), OtherProgramsBytes, 100)); },
                            row.nth));
    const auto outcomes = twFinishInterruptedWrites(Journal());
    SetFileFaults({});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].What, twInterruptedWrite::Outcome::SetAside);
    EXPECT_EQ(outcomes[0].Reason, twSetAsideReason::FileChanged);
    EXPECT_EQ(outcomes[0].Error.Problem, twFileProblem::ChangedWhileWritten);
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    const auto listed = ListJournal(Journal());
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_FALSE(twExportJournalEntry(listed[0].Name, In("copy"), Journal()).Failed());
    EXPECT_EQ(Get(In("copy")), now);
}

INSTANTIATE_TEST_SUITE_P(Steps, OtherWriterWhileFinished,
                         ::testing::Values(SaveCase{"as_the_first_byte_is_written", "pwrite", 1, {}},
                                           SaveCase{"before_it_is_cut_short", "ftruncate", 1, {}},
                                           SaveCase{"before_it_is_synced", "fsync", 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change that leaves the bytes as they were, made after the file was read for the proof:
// the last look before the first byte sees it; the entry waits, and the next start proves
// the file anew and finishes it.
TEST_F(FileLayer, FinishLooksAgainBeforeItWrites)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite", 1, 4096), Journal());
    const std::string torn = Get(path);
    // The journal's entry is read first, then the file.
    SetFileFaults(RunBefore("pread", [&] { ASSERT_TRUE(WriteUnlocked(In("other"), torn.substr(0, 10))); }, 2));
    const auto outcomes = twFinishInterruptedWrites(Journal());
    SetFileFaults({});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].What, twInterruptedWrite::Outcome::NotFinished);
    EXPECT_EQ(outcomes[0].Error.Problem, twFileProblem::ChangedSinceRead);
    EXPECT_EQ(Get(path), torn);
    EXPECT_EQ(JournalEntries(Journal()).size(), 1u);

    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "finished " + CanonicalName(path) + ";");
    EXPECT_EQ(Get(path), Bytes(9000, 2));
}

// Where the system has no watch left, the looks still hold, and saves go on.
TEST_F(FileLayer, SaveWithoutAWatch)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    using AddWatch = int (*)(int, const char*, std::uint32_t);
    ASSERT_TRUE(twSetSystemCall("inotify_add_watch", reinterpret_cast<twSystemCall>(static_cast<AddWatch>(
                                                         [](int, const char*, std::uint32_t) {
                                                             errno = ENOSPC;
                                                             return -1;
                                                         }))));
    EXPECT_FALSE(WriteFile(path, Bytes(9000, 2), nullptr, Journal()).Failed());
    // The change below keeps the size: only the file's times tell it, which the system
    // notes a tick of its clock apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetFileFaults(RunBefore("fdatasync", [&] { ASSERT_TRUE(WriteUnlocked(In("other"), OtherProgramsBytes)); }));
    EXPECT_EQ(WriteFile(path, Bytes(8000, 3), nullptr, Journal()).Problem, twFileProblem::ChangedSinceRead);
    SetFileFaults({});
    twSetSystemCall("inotify_add_watch", nullptr);
    EXPECT_EQ(Get(path), std::string(Bytes(9000, 2)).replace(0, OtherProgramsBytes.size(), OtherProgramsBytes));
}

// --- A journal that is the user's alone ------------------------------------------------------

// A write cut short whose entry waits: what a start would finish.
class Untrusted : public FileLayer
{
protected:
    void SetUp() override
    {
        FileLayer::SetUp();
        path_ = In("skin.tws");
        Put(path_, Bytes(10000, 1));
        ASSERT_TRUE(HardLink(path_, In("other")));
        WriteInChild(path_, Bytes(9000, 2), false, ExitBefore("pwrite", 1, 4096), Journal());
        ASSERT_EQ(JournalEntries(Journal()).size(), 1u);
        entry_ = JournalEntries(Journal()).front();
        torn_ = Get(path_);
    }

    // Nothing in the journal was applied, moved or removed.
    void ExpectUntouched()
    {
        EXPECT_EQ(Get(path_), torn_);
        EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{entry_});
    }

    std::string path_;
    std::string entry_;
    std::string torn_;
};

TEST_F(Untrusted, JournalWritableByOthers)
{
    ASSERT_EQ(::chmod(Journal().c_str(), 0777), 0);
    const auto outcomes = twFinishInterruptedWrites(Journal());
    EXPECT_EQ(OutcomeText(outcomes), "untrusted " + Journal() + ";");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].Error.Problem, twFileProblem::WritableByOthers);
    ExpectUntouched();
    EXPECT_EQ(OutcomeText(twFinishInterruptedWritesOf(path_, Journal())), "untrusted " + Journal() + ";");
    EXPECT_FALSE(twInterruptedWriteWaits(path_, Journal()));
    std::vector<twJournalEntry> listed{twJournalEntry()};
    EXPECT_EQ(twListJournal(listed, Journal()).Problem, twFileProblem::WritableByOthers);
    EXPECT_TRUE(listed.empty());
    std::string folder;
    EXPECT_EQ(twCheckJournal(folder, Journal()).Problem, twFileProblem::WritableByOthers);
    EXPECT_EQ(folder, Journal());
    EXPECT_EQ(twExportJournalEntry(entry_, In("copy"), Journal()).Problem, twFileProblem::WritableByOthers);
    EXPECT_EQ(twDiscardJournalEntry(entry_, Journal()).Problem, twFileProblem::WritableByOthers);
    ExpectUntouched();
    // Nor does a save put its entry there: it is refused as one without a journal.
    const twFileError saved = WriteFile(In("other"), Bytes(8000, 3), nullptr, Journal());
    EXPECT_EQ(saved.Problem, twFileProblem::NoJournal);
    EXPECT_EQ(saved.Cause, twFileProblem::WritableByOthers);
    ExpectUntouched();
}

TEST_F(Untrusted, SetAsideFolderIsALink)
{
    const std::string elsewhere = In("elsewhere");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (Journal() + "/set-aside").c_str()), 0);
    Put(elsewhere + "/planted.entry", "x");
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "untrusted " + Journal() + "/set-aside;");
    ExpectUntouched();
    EXPECT_EQ(twDiscardJournalEntry("set-aside/planted.entry", Journal()).Problem, twFileProblem::IsSymbolicLink);
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"planted.entry"});
}

TEST_F(Untrusted, EntryWritableByOthers)
{
    ASSERT_EQ(::chmod((Journal() + "/" + entry_).c_str(), 0666), 0);
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "untrusted " + Journal() + "/" + entry_ + ";");
    ExpectUntouched();
    EXPECT_EQ(twDiscardJournalEntry(entry_, Journal()).Problem, twFileProblem::WritableByOthers);
    EXPECT_EQ(twExportJournalEntry(entry_, In("copy"), Journal()).Problem, twFileProblem::WritableByOthers);
    ExpectUntouched();
}

// A journal folder that cannot be read lists nothing, and says why; made and read by the
// user nobody (root reads every folder).
TEST_F(FileLayer, JournalThatCannotBeRead)
{
    const std::string journal = In("unreadable");
    const std::string got = InChild(
        [&] {
            if (::mkdir(journal.c_str(), 0300) != 0)
                return std::string("(no folder)");
            std::vector<twJournalEntry> entries{twJournalEntry()};
            const twFileError listed = twListJournal(entries, journal);
            return std::to_string(static_cast<int>(listed.Problem)) + " " + std::to_string(entries.size()) + " " +
                   OutcomeText(twFinishInterruptedWrites(journal));
        },
        {{}, true});
    EXPECT_EQ(got, std::to_string(static_cast<int>(twFileProblem::PermissionDenied)) + " 0 not finished ;");
    // Its maker may read it again, so that it can be removed with the test's folder.
    ::chmod(journal.c_str(), 0700);

    // An entry that cannot be read is listed, with why, and named where it cannot be used.
    const std::string readable = In("readable");
    const std::string entry = readable + "/0000000000000001-aaaaaa.entry";
    const std::string listed = InChild(
        [&] {
            if (::mkdir(readable.c_str(), 0700) != 0)
                return std::string("(no folder)");
            Put(entry, "x");
            ::chmod(entry.c_str(), 0);
            std::vector<twJournalEntry> entries;
            const twFileError error = twListJournal(entries, readable);
            const auto outcomes = twFinishInterruptedWrites(readable);
            if (error.Failed() || entries.size() != 1 || outcomes.size() != 1)
                return std::string("(not listed)");
            return entries[0].Name + " " + std::to_string(static_cast<int>(entries[0].Unreadable.Problem)) + " " +
                   outcomes[0].Entry + " " + std::to_string(static_cast<int>(outcomes[0].Error.Problem));
        },
        {{}, true});
    const std::string denied = std::to_string(static_cast<int>(twFileProblem::PermissionDenied));
    EXPECT_EQ(listed, "0000000000000001-aaaaaa.entry " + denied + " " + entry + " " + denied);
}

// Made by root and used by the user nobody; a user who is not root finds a folder of root's.
TEST_F(Untrusted, JournalOfAnotherOwner)
{
    const bool root = ::geteuid() == 0;
    const std::string folder = root ? Journal() : "/usr";
    if (root) {
        for (const std::string& open : {root_, In("state"), In("state/peltwright"), Journal()})
            ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    }
    const std::string got = InChild(
        [&] {
            const auto outcomes = twFinishInterruptedWrites(folder);
            return OutcomeText(outcomes) + std::to_string(static_cast<int>(outcomes.at(0).Error.Problem));
        },
        {{}, true});
    EXPECT_EQ(got, "untrusted " + folder + ";" + std::to_string(static_cast<int>(twFileProblem::OwnedByAnother)));
    ExpectUntouched();
}

}  // namespace
