// The journal keeps every copy of a save: no entry that holds its whole new bytes is
// removed unless its file holds them, damaged entries give back what they can, and the
// calls of `peltwright-skin journal` touch only the entries they are given. The same tests
// for both halves of the layer.
#include "filefaults.h"
#include "fileio.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// A save of `now` over `old` in place, ended just before its first byte: a whole entry, the
// file untouched.
class WaitingSave : public FileLayer
{
protected:
    void SaveEndedAt(const TFileFaults& kill)
    {
        path_ = In("skin.tws");
        Put(path_, old_);
        ASSERT_TRUE(HardLink(path_, In("other")));
        WriteInChild(path_, now_, false, kill, Journal());
        ASSERT_EQ(JournalEntries(Journal()).size(), 1u);
        entry_ = JournalEntries(Journal()).front();
    }

    // The one entry set aside, and what it exports.
    std::string ExportedSetAside()
    {
        const auto listed = ListJournal(Journal());
        if (listed.size() != 1 || !listed[0].SetAside)
            return "(not one entry set aside)";
        if (twExportJournalEntry(listed[0].Name, In("copy"), Journal()).Failed())
            return "(not exported)";
        return Get(In("copy"));
    }

    const std::string old_ = Bytes(10000, 1);
    const std::string now_ = Bytes(9000, 2);
    std::string path_;
    std::string entry_;
};

// The file given its old bytes again after the save was ended, in place or as a new file:
// the save's content lives only in its entry, which is set aside, never deleted.
TEST_F(WaitingSave, OldBytesBackKeepTheEntry)
{
    for (const bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "removed and made anew" : "old bytes copied back in place");
        SaveEndedAt(ExitBefore("pwrite", 1, 4096));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later change time
        if (anew)
            Remove(path_);
        Put(path_, old_);
        const auto outcomes = twFinishInterruptedWrites(Journal());
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].What, twInterruptedWrite::Outcome::SetAside);
        EXPECT_TRUE(outcomes[0].Reason == twSetAsideReason::OldBytesAgain ||
                    (anew && outcomes[0].Reason == twSetAsideReason::FileReplaced))
            << ReasonWord(outcomes[0].Reason);
        EXPECT_EQ(Get(path_), old_);
        EXPECT_EQ(ExportedSetAside(), now_);
        RemoveTree(Journal());
        Remove(path_);
        Remove(In("other"));
        Remove(In("copy"));
    }
}

// A save ended before its first byte, through one name of a file with two; the name is gone
// since, and the file is saved through its other name: the entry is proven by the file's
// identity and finished through that name.
TEST_F(WaitingSave, FinishedThroughAnotherLink)
{
    SaveEndedAt(ExitBefore("pwrite", 1, 4096));
    Remove(path_);
    const std::string other = In("other");
    const auto outcomes = twFinishInterruptedWritesOf(other, Journal());
    EXPECT_EQ(OutcomeText(outcomes), "finished " + other + ";");
    EXPECT_EQ(Get(other), now_);
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

// A failed write in place whose old bytes cannot be put back keeps its entry, which alone
// holds the new bytes whole.
TEST_F(WaitingSave, FailedWriteThatCannotPutTheOldBytesBackKeepsItsEntry)
{
    path_ = In("skin.tws");
    Put(path_, old_);
    ASSERT_TRUE(HardLink(path_, In("other")));
    SetFileFaults(FailSync(1, true));
    const twFileError error = WriteFile(path_, now_, nullptr, Journal());
    SetFileFaults({});
    EXPECT_TRUE(error.OldContentLost);
    ASSERT_EQ(JournalEntries(Journal()).size(), 1u);
    const auto listed = ListJournal(Journal());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].Whole);
    ASSERT_FALSE(twExportJournalEntry(listed[0].Name, In("copy"), Journal()).Failed());
    EXPECT_EQ(Get(In("copy")), now_);
}

// Only the entries of the file being written, and empty ones that no writer holds (their
// writer ended before it wrote a byte), whatever file they were for.
TEST_F(WaitingSave, AWriterFinishesOnlyItsOwnFilesEntries)
{
    SaveEndedAt(ExitBefore("pwrite", 1, 4096));
    const std::string torn = Get(path_);
    const std::string second = In("second.tws");
    Put(second, old_);
    ASSERT_TRUE(HardLink(second, In("second link")));
    WriteInChild(second, Bytes(9500, 3), false, ExitBefore("pwrite", 1, 4096), Journal());
    Put(Journal() + "/0000000000000001-aaaaaa.entry", "");
    ASSERT_EQ(JournalEntries(Journal()).size(), 3u);

    EXPECT_EQ(OutcomeText(twFinishInterruptedWritesOf(second, Journal())), "finished " + CanonicalName(second) + ";");
    EXPECT_EQ(Get(second), Bytes(9500, 3));
    EXPECT_EQ(Get(path_), torn);
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{entry_});
}

// Two entries of one file, one of them held by a writer that lives: neither is touched.
TEST_F(WaitingSave, EntriesOfAFileWithALiveWriterWait)
{
    SaveEndedAt(ExitBefore("pwrite", 1, 4096));
    const std::string torn = Get(path_);
    WriteInChild(path_, Bytes(11000, 3), false, ExitBefore("pwrite"), Journal());
    ASSERT_EQ(JournalEntries(Journal()).size(), 2u);
    {
        THeldLock live(Journal() + "/" + entry_);
        ASSERT_TRUE(live.Held());
        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
        EXPECT_EQ(JournalEntries(Journal()).size(), 2u);
        EXPECT_EQ(SetAsideEntries(Journal()), std::vector<std::string>{});
        // Nor does --discard take an entry its writer holds.
        EXPECT_EQ(twDiscardJournalEntry(entry_, Journal()).Problem, twFileProblem::InUse);
        EXPECT_EQ(JournalEntries(Journal()).size(), 2u);
    }
    EXPECT_EQ(Get(path_), torn);
    EXPECT_EQ(twFinishInterruptedWrites(Journal()).size(), 2u);
}

// `journal --discard` and `--export` take the names the listing gives and nothing else.
TEST_F(WaitingSave, NamesOutsideTheJournalAreRefused)
{
    SaveEndedAt(ExitBefore("pwrite", 1, 4096));
    Put(In("x.entry"), "not the journal's");
    for (const std::string& name : std::vector<std::string>{"set-aside//../../../../x.entry", "../../../x.entry",
                                                            "set-aside/../x.entry", "/" + entry_, entry_ + "/",
                                                            ".entry"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(twDiscardJournalEntry(name, Journal()).Problem, twFileProblem::NoSuchFile);
        EXPECT_EQ(twExportJournalEntry(name, In("copy"), Journal()).Problem, twFileProblem::NoSuchFile);
    }
    EXPECT_EQ(Get(In("x.entry")), "not the journal's");
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{entry_});
    EXPECT_FALSE(twDiscardJournalEntry(entry_, Journal()).Failed());
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

// --- Damaged entries --------------------------------------------------------------------

// Every bit of the header flipped in turn: the new bytes, intact, are found by their own
// checksum, unless the flip is in that checksum; the file's name is read where the flip
// left its length and its bytes alone.
TEST_F(WaitingSave, DamagedHeaderGivesBackIntactNewBytes)
{
    SaveEndedAt(ExitBefore("pwrite"));
    const std::string entryPath = Journal() + "/" + entry_;
    const std::string whole = Get(entryPath);
    const std::size_t header = whole.size() - now_.size();
    const std::size_t newSum = header - 16;
    const std::size_t pathLength = 8 + 7 * 8;
    const std::string file = CanonicalName(path_);
    int intact = 0;
    for (std::size_t byte = 0; byte < header; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string entry = whole;
            entry[byte] = static_cast<char>(entry[byte] ^ (1 << bit));
            Put(entryPath, entry);
            const auto listed = ListJournal(Journal());
            ASSERT_EQ(listed.size(), 1u);
            ASSERT_FALSE(listed[0].Whole) << byte;
            const bool inTheSum = byte >= newSum && byte < newSum + 8;
            EXPECT_EQ(listed[0].NewBytesIntact, !inTheSum) << byte << " " << bit;
            const bool nameUntouched = byte < pathLength || byte >= pathLength + 8 + file.size();
            if (nameUntouched) {
                EXPECT_EQ(listed[0].Path, file) << byte;
            }
            EXPECT_FALSE(listed[0].PathChecked);
            intact += listed[0].NewBytesIntact;
        }
    }
    EXPECT_EQ(intact, static_cast<int>((header - 8) * 8));
    // Both the header's length and the new bytes' length damaged: the lengths of its parts
    // still tell where it ends.
    std::string twice = whole;
    twice[8] ^= 4;
    twice[8 + 5 * 8] ^= 2;
    Put(entryPath, twice);
    EXPECT_TRUE(ListJournal(Journal()).at(0).NewBytesIntact);
    std::string entry = whole;
    entry[header - 1] ^= 1;  // the header's own checksum
    Put(entryPath, entry);
    twExported exported;
    ASSERT_FALSE(twExportJournalEntry(entry_, In("copy"), Journal(), twExportDamaged::Refuse, &exported).Failed());
    EXPECT_EQ(Get(In("copy")), now_);
    EXPECT_TRUE(exported.Checked);
}

// New bytes that are not intact, or not all there, are written out only when asked, and said
// to be unchecked.
TEST_F(WaitingSave, DamagedNewBytesOnlyWhenAsked)
{
    SaveEndedAt(ExitBefore("pwrite"));
    const std::string entryPath = Journal() + "/" + entry_;
    const std::string whole = Get(entryPath);
    const struct
    {
        const char* name;
        std::size_t cut;
        std::size_t flip;  // from the end; 0: none
    } rows[] = {{"a bit of the new bytes flipped", 0, 10},
                {"cut short", 1000, 0},
                {"all but five new bytes cut", 8995, 0},
                {"header cut short", 9020, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string entry = whole.substr(0, whole.size() - row.cut);
        if (row.flip)
            entry[entry.size() - row.flip] ^= 1;
        Put(entryPath, entry);
        EXPECT_EQ(twExportJournalEntry(entry_, In("copy"), Journal()).Problem, twFileProblem::DamagedEntry);
        EXPECT_EQ(Get(In("copy")), "<unreadable>");
        twExported exported;
        if (row.cut > now_.size()) {
            // Nothing tells where new bytes would begin.
            EXPECT_EQ(twExportJournalEntry(entry_, In("copy"), Journal(), twExportDamaged::WhatIsThere).Problem,
                      twFileProblem::DamagedEntry);
            EXPECT_EQ(Get(In("copy")), "<unreadable>");
            continue;
        }
        ASSERT_FALSE(
            twExportJournalEntry(entry_, In("copy"), Journal(), twExportDamaged::WhatIsThere, &exported).Failed());
        EXPECT_FALSE(exported.Checked);
        const std::string copy = Get(In("copy"));
        EXPECT_EQ(copy.size(), exported.Size);
        EXPECT_EQ(copy, entry.substr(whole.size() - now_.size()));
        EXPECT_EQ(now_.compare(0, copy.size(), copy) == 0, row.flip == 0);
        Remove(In("copy"));
    }
}

#ifndef _WIN32
// An export is no more open than the skin it is of; where the skin is gone, for this user
// alone. A file that is there keeps its own mode.
TEST_F(WaitingSave, ExportIsAsPrivateAsItsSkin)
{
    SaveEndedAt(ExitBefore("pwrite"));
    const auto mode = [](const std::string& path) {
        struct stat status = {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 01000;
    };
    const mode_t umask = ::umask(022);
    for (const mode_t skin : {0600, 0640, 0644}) {
        ASSERT_EQ(::chmod(path_.c_str(), skin), 0);
        ASSERT_FALSE(twExportJournalEntry(entry_, In("copy"), Journal()).Failed());
        EXPECT_EQ(mode(In("copy")), skin);
        Remove(In("copy"));
    }
    Put(In("kept"), "x");
    ASSERT_EQ(::chmod(In("kept").c_str(), 0664), 0);
    ASSERT_FALSE(twExportJournalEntry(entry_, In("kept"), Journal()).Failed());
    EXPECT_EQ(mode(In("kept")), 0664u);
    Remove(path_);
    Remove(In("other"));
    ASSERT_FALSE(twExportJournalEntry(entry_, In("copy"), Journal()).Failed());
    EXPECT_EQ(mode(In("copy")), 0600u);
    EXPECT_EQ(Get(In("copy")), now_);
    ::umask(umask);
}
#endif

}  // namespace
