// Names as the layer takes them (UTF-8) in every script and past the old Windows limit of
// 260 characters, through every way of writing, reading and finishing a file; and a file
// that another program holds open while it is saved.
#include "filefaults.h"
#include "fileio.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

struct NameCase
{
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* folder;  // made under the test's folder; '/' between folders
    const char* file;
};

class Names : public FileLayer, public ::testing::WithParamInterface<NameCase>
{
protected:
    // The row's folders, made one by one; the file's full path.
    std::string MakePath()
    {
        std::string folder = root_;
        const std::string folders = GetParam().folder;
        for (std::size_t at = 0; at < folders.size();) {
            const std::size_t slash = std::min(folders.find('/', at), folders.size());
            folder += '/' + folders.substr(at, slash - at);
            EXPECT_TRUE(fs::create_directory(Native(folder))) << folder;
            at = slash + 1;
        }
        folder_ = folder;
        return folder + '/' + GetParam().file;
    }
    std::string folder_;
};

// Made, replaced, read, written in place through another link, and a write in place cut
// short finished by the next start: each under its own name, with nothing else beside it.
TEST_P(Names, WrittenReadAndFinished)
{
    const std::string path = MakePath();
    const std::string file = GetParam().file;
    if (std::string(GetParam().name) == "longer_than_260") {
        ASSERT_GT(path.size(), 300u);
    }

    ASSERT_FALSE(WriteFile(path, Bytes(3000, 1)).Failed());
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{file});
    EXPECT_EQ(Get(path), Bytes(3000, 1));

    bool inPlace = true;
    const twFileError replaced = WriteFile(path, Bytes(2000, 2), &inPlace);
    ASSERT_FALSE(replaced.Failed()) << static_cast<int>(replaced.Problem) << " " << replaced.SystemError << " "
                                    << twSystemErrorText(replaced.SystemError);
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{file});
    EXPECT_EQ(Get(path), Bytes(2000, 2));

    twReadFile reader;
    ASSERT_FALSE(reader.Open(path).Failed());
    std::string read(2100, '\0');
    read.resize(static_cast<std::size_t>(std::max(0L, ReadFromHandle(reader.Handle(), read.data(), read.size()))));
    EXPECT_EQ(read, Bytes(2000, 2));
    twFileIdentity identity;
    ASSERT_FALSE(twIdentityOfFile(reader.Handle(), identity).Failed());
    twFileIdentity byName;
    ASSERT_FALSE(twIdentityOfPath(path, byName).Failed());
    EXPECT_EQ(identity, byName);
    EXPECT_EQ(byName.Size, 2000);
    reader.Close();

    const std::string link = folder_ + u8"/Verknüpfung リンク ссылка";
    ASSERT_TRUE(HardLink(path, link));
    ASSERT_FALSE(WriteFile(path, Bytes(10000, 3), &inPlace, Journal()).Failed());
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(Get(link), Bytes(10000, 3));

    EXPECT_EQ(WriteInChild(path, Bytes(6000, 4), false, ExitBefore("pwrite", 1, 4096), Journal()),
              "(child failed with status " + std::to_string(ExitedByFault << 8) + ")");
    const std::vector<twInterruptedWrite> outcomes = twFinishInterruptedWrites(Journal());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].What, twInterruptedWrite::Outcome::Finished);
    // The name as the user knows it: in UTF-8, whole, without Windows' prefix for long ones.
    EXPECT_EQ(outcomes[0].Path, CanonicalName(path));
    EXPECT_EQ(Get(path), Bytes(6000, 4));
    EXPECT_EQ(Get(link), Bytes(6000, 4));
    EXPECT_TRUE(twFinishInterruptedWrites(Journal()).empty());
    EXPECT_EQ(Entries(folder_).size(), 2u);
}

// Listed by the name it was given, in a folder of any name and length.
TEST_P(Names, Listed)
{
    const std::string path = MakePath();
    Put(path, "skin");
    std::vector<twFolderEntry> entries;
    const twFileError error = twListFolder(folder_, entries);
    ASSERT_FALSE(error.Failed()) << static_cast<int>(error.Problem) << " " << twSystemErrorText(error.SystemError);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, GetParam().file);
    EXPECT_EQ(entries[0].Kind, twEntryKind::RegularFile);
}

// Five folders of 60 characters: more than 260 in all.
constexpr char LongFolders[] =
    u8"Ordner_für_Skins_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"
    u8"スキンのフォルダー_bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/"
    u8"Папка_для_скинов_ccccccccccccccccccccccccccccccccccccccccccc/"
    u8"dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/"
    u8"eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee";

INSTANTIATE_TEST_SUITE_P(Scripts, Names,
                         ::testing::Values(NameCase{"german", u8"Ordner für Skins", u8"Größe.tws"},
                                           NameCase{"japanese", u8"スキン", u8"スキン.tws"},
                                           NameCase{"cyrillic", u8"Скины", u8"Скин.tws"},
                                           NameCase{"longer_than_260", LongFolders, u8"Größe スキン Скин.tws"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Another program holds the file open ---------------------------------------------------

// What the other program shares with others on Windows (unix shares everything).
struct HeldCase
{
    friend void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    bool sharesWriting;
    bool sharesDeleting;
    twFileProblem problem;  // of the save
    bool inPlace;
    bool saved;  // else the file keeps its old bytes
    bool waited;         // LockWait, before giving up
};

// A handle to the file that another program holds for reading.
class THeldOpen
{
public:
    THeldOpen(const std::string& path, bool sharesWriting, bool sharesDeleting)
    {
#ifdef _WIN32
        const DWORD share = FILE_SHARE_READ | (sharesWriting ? FILE_SHARE_WRITE : 0) |
                            (sharesDeleting ? FILE_SHARE_DELETE : 0);
        handle_ = ::CreateFileW(Native(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
        open_ = handle_ != INVALID_HANDLE_VALUE;
#else
        (void)sharesWriting;
        (void)sharesDeleting;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        open_ = fd_ >= 0;
#endif
    }
    ~THeldOpen()
    {
#ifdef _WIN32
        if (open_)
            ::CloseHandle(handle_);
#else
        if (open_)
            ::close(fd_);
#endif
    }
    bool Open() const { return open_; }
    // What the holder reads from the start of its handle.
    std::string Read(std::size_t size)
    {
        std::string bytes(size, '\0');
#ifdef _WIN32
        OVERLAPPED at = {};
        DWORD got = 0;
        if (!::ReadFile(handle_, bytes.data(), static_cast<DWORD>(size), &got, &at))
            return "<unreadable>";
        bytes.resize(got);
#else
        const ssize_t got = ::pread(fd_, bytes.data(), size, 0);
        bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
#endif
        return bytes;
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool open_ = false;
};

class HeldOpen : public FileLayer, public ::testing::WithParamInterface<HeldCase>
{
};

// The save replaces the file where it can, writes it in place where the holder shares
// writing but not its removal, and says "in use" (after waiting as for a lock) where the
// holder shares neither; the file is then old or new whole, and the holder reads whole
// bytes through its handle.
TEST_P(HeldOpen, SavedOrInUse)
{
    const HeldCase& row = GetParam();
    const std::string path = In(u8"gehalten スキン.tws");
    Put(path, Bytes(4000, 1));
    {
        THeldOpen holder(path, row.sharesWriting, row.sharesDeleting);
        ASSERT_TRUE(holder.Open());

        const auto start = std::chrono::steady_clock::now();
        bool inPlace = false;
        const twFileError error = WriteFile(path, Bytes(3000, 2), &inPlace, Journal());
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_EQ(error.Problem, row.problem);
        EXPECT_EQ(inPlace, row.inPlace);
        EXPECT_EQ(Get(path), row.saved ? Bytes(3000, 2) : Bytes(4000, 1));
        if (row.waited)
            EXPECT_GE(took, twFileWriter::LockWait);
        else
            EXPECT_LT(took, twFileWriter::LockWait);
        // A replaced file stays the holder's; one written in place shows the new bytes.
        EXPECT_EQ(holder.Read(5000), row.inPlace && row.saved ? Bytes(3000, 2) : Bytes(4000, 1));
    }
    // Nothing beside it once the holder let go (the journal's folder aside).
    std::vector<std::string> entries = Entries(root_);
    entries.erase(std::remove(entries.begin(), entries.end(), "state"), entries.end());
    EXPECT_EQ(entries, std::vector<std::string>{u8"gehalten スキン.tws"});
}

constexpr twFileProblem Saved = twFileProblem::None;

INSTANTIATE_TEST_SUITE_P(
    Shares, HeldOpen,
#ifdef _WIN32
    ::testing::Values(HeldCase{"reading_only", false, false, twFileProblem::InUse, true, false, true},
                      HeldCase{"reading_and_writing", true, false, Saved, true, true, false},
                      HeldCase{"everything", true, true, Saved, false, true, false}),
#else
    ::testing::Values(HeldCase{"everything", true, true, Saved, false, true, false}),
#endif
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
