// The file layer: reading only regular files, writing so that any failure leaves the old
// file byte for byte with nothing beside it, the permissions a replaced file keeps, and
// identities that change when a file does.
#include "childprocess.h"
#include "filefaults.h"
#include "fileio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Bytes(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + static_cast<std::size_t>(seed));
    return bytes;
}

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<unreadable>";
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Status(const std::string& path, bool followLinks = true)
{
    struct stat status = {};
    if ((followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
        status.st_ino = 0;
    return status;
}

// Open, one write of all the bytes, commit: the first failure.
twFileError WriteFile(const std::string& path, const std::string& bytes, bool* inPlace = nullptr)
{
    twFileWriter writer(path);
    if (const twFileError opened = writer.Open(); opened.Failed())
        return opened;
    if (inPlace)
        *inPlace = writer.WritesInPlace();
    writer.Write(bytes.data(), bytes.size());
    return writer.Commit();
}

class FileLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "fileio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The user nobody works in here too.
        ASSERT_EQ(::chmod(root_.c_str(), 0777), 0);
    }
    void TearDown() override
    {
        SetFileFaults({});
        fs::remove_all(root_);
    }
    std::string In(const std::string& name) const { return root_ + '/' + name; }

    std::string root_;
};

// --- Reading -------------------------------------------------------------------------------

struct ReadCase
{
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    const char* kind;
    twFileProblem problem;
};

class Reading : public FileLayer, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(Reading, OpensOnlyRegularFilesWithoutWaiting)
{
    const std::string path = In("target");
    const std::string kind = GetParam().kind;
    if (kind == "file")
        Put(path, "skin");
    else if (kind == "folder")
        ASSERT_TRUE(fs::create_directory(path));
    else if (kind == "pipe")
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    else if (kind == "link to pipe") {
        ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0666), 0);
        ASSERT_EQ(::symlink("pipe", path.c_str()), 0);
    }

    twReadFile file;
    const twFileError error = file.Open(path);
    EXPECT_EQ(error.Problem, GetParam().problem);
    EXPECT_EQ(file.IsOpen(), !error.Failed());
    if (file.IsOpen()) {
        char bytes[8] = {};
        EXPECT_EQ(::read(static_cast<int>(file.Handle()), bytes, sizeof bytes), 4);
        const int handle = static_cast<int>(file.Release());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(::close(handle), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Reading,
                         ::testing::Values(ReadCase{"file", "file", twFileProblem::None},
                                           ReadCase{"folder", "folder", twFileProblem::IsDirectory},
                                           ReadCase{"pipe", "pipe", twFileProblem::NotRegularFile},
                                           ReadCase{"link_to_pipe", "link to pipe", twFileProblem::NotRegularFile},
                                           ReadCase{"missing", "missing", twFileProblem::NoSuchFile}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Errors --------------------------------------------------------------------------------

TEST(FileError, FromTheSystem)
{
    const std::pair<int, twFileProblem> cases[] = {
        {0, twFileProblem::Unknown},           {ENOSPC, twFileProblem::DiskFull},
        {EDQUOT, twFileProblem::QuotaExceeded}, {EFBIG, twFileProblem::FileTooLarge},
        {EACCES, twFileProblem::PermissionDenied}, {EPERM, twFileProblem::PermissionDenied},
        {EROFS, twFileProblem::ReadOnlyFileSystem}, {ENOENT, twFileProblem::NoSuchFile},
        {ENOTDIR, twFileProblem::NotAFolder},  {EISDIR, twFileProblem::IsDirectory},
        {ENAMETOOLONG, twFileProblem::NameTooLong}, {ELOOP, twFileProblem::TooManyLinks},
        {EIO, twFileProblem::InputOutput},     {ENOMEM, twFileProblem::OutOfMemory},
        {EMFILE, twFileProblem::TooManyOpenFiles}, {ENFILE, twFileProblem::TooManyOpenFiles},
        {EXDEV, twFileProblem::Other},
    };
    for (const auto& [error, problem] : cases) {
        const twFileError got = twErrorFromSystem(error);
        EXPECT_EQ(got.Problem, problem) << "error " << error;
        EXPECT_EQ(got.SystemError, error);
        EXPECT_FALSE(got.OldContentLost);
    }
}

// --- Writing beside and replacing ----------------------------------------------------------

TEST_F(FileLayer, ReplacingThroughALinkKeepsTheLink)
{
    ASSERT_TRUE(fs::create_directory(In("real")));
    Put(In("real/skin"), Bytes(1000, 1));
    ASSERT_EQ(::symlink("real/skin", In("link").c_str()), 0);
    // A link to a file not there yet: the file is made where the link points.
    ASSERT_EQ(::symlink("real/new", In("dangling").c_str()), 0);

    for (const char* link : {"link", "dangling"}) {
        bool inPlace = true;
        EXPECT_FALSE(WriteFile(In(link), Bytes(500, 2), &inPlace).Failed()) << link;
        EXPECT_FALSE(inPlace);
        EXPECT_TRUE(S_ISLNK(Status(In(link), false).st_mode)) << link;
        EXPECT_EQ(Get(In(link)), Bytes(500, 2));
    }
    EXPECT_EQ(Entries(root_), (std::vector<std::string>{"dangling", "link", "real"}));
    EXPECT_EQ(Entries(In("real")), (std::vector<std::string>{"new", "skin"}));
}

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
        ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
    }
    const std::string old = Get(path);
    const auto entries = Entries(root_);
    const struct stat before = Status(path);

    SetFileFaults(row.faults);
    bool inPlace = !row.hardLink;
    const twFileError error = WriteFile(path, Bytes(row.newSize, 2), &inPlace);
    SetFileFaults({});

    EXPECT_EQ(inPlace, row.hardLink);
    EXPECT_EQ(error.Problem, row.problem);
    EXPECT_EQ(error.OldContentLost, row.oldContentLost);
    EXPECT_EQ(Get(path), old);
    EXPECT_EQ(Entries(root_), entries);
    EXPECT_EQ(Status(path).st_ino, before.st_ino);
    EXPECT_EQ(Status(path).st_nlink, before.st_nlink);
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

// The new copy of a replaced file has the old one's mode exactly, special bits included,
// as the superuser too, who may write a file without a write bit; a new file has 0666
// less the umask.
struct PermissionCase
{
    friend void PrintTo(const PermissionCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    bool asSuperuser;
    int oldMode;  // -1: no old file
    mode_t umask;
    mode_t expected;
};

class Permissions : public FileLayer, public ::testing::WithParamInterface<PermissionCase>
{
};

TEST_P(Permissions, OfTheNewCopy)
{
    const PermissionCase& row = GetParam();
    if (row.asSuperuser && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser reads and writes every file: run the tests as CI does";
    const std::string path = In("target");
    const std::string got = InChild(
        [&]() -> std::string {
            if (row.oldMode >= 0) {
                Put(path, Bytes(100, 1));
                if (::chmod(path.c_str(), static_cast<mode_t>(row.oldMode)) != 0)
                    return "cannot set the old file's mode";
            }
            const twFileError error = WriteFile(path, Bytes(200, 2));
            if (error.Failed())
                return "write failed with problem " + std::to_string(static_cast<int>(error.Problem));
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(Status(path).st_mode & 07777));
            return mode;
        },
        {[&] { ::umask(row.umask); }, !row.asSuperuser});
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04o", static_cast<unsigned>(row.expected));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"target"});
}

INSTANTIATE_TEST_SUITE_P(
    Owners, Permissions,
    ::testing::Values(PermissionCase{"superuser_read_only", true, 0444, 022, 0444},
                      PermissionCase{"superuser_nothing", true, 0000, 022, 0000},
                      PermissionCase{"superuser_executable_by_the_group", true, 0010, 022, 0010},
                      PermissionCase{"superuser_group_and_others_kept", true, 0675, 077, 0675},
                      PermissionCase{"superuser_special_bits_kept", true, 07755, 022, 07755},
                      PermissionCase{"superuser_new_file", true, -1, 022, 0644},
                      PermissionCase{"owner_kept", false, 0604, 022, 0604},
                      PermissionCase{"owner_write_only", false, 0200, 022, 0200},
                      PermissionCase{"owner_private", false, 0600, 022, 0600},
                      PermissionCase{"owner_new_file", false, -1, 022, 0644},
                      PermissionCase{"owner_new_file_private_umask", false, -1, 077, 0600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLayer, CancelPutsTheOldBytesBack)
{
    const std::string path = In("target");
    Put(path, Bytes(4000, 1));
    ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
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

// A limit on the file's size fails the write instead of ending the program.
TEST_F(FileLayer, FileSizeLimitFailsTheWrite)
{
    const std::string path = In("target");
    Put(path, Bytes(1000, 1));
    const std::string got = InChild(
        [&] {
            twIgnoreFileSizeSignal();
            return std::to_string(static_cast<int>(WriteFile(path, Bytes(5000, 2)).Problem));
        },
        {[] {
             const rlimit limit{2000, 2000};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         false});
    EXPECT_EQ(got, std::to_string(static_cast<int>(twFileProblem::FileTooLarge)));
    EXPECT_EQ(Get(path), Bytes(1000, 1));
    EXPECT_EQ(Entries(root_), std::vector<std::string>{"target"});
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
    ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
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
