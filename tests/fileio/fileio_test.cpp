// The file layer: reading only regular files, writing so that any failure leaves the old
// file byte for byte with nothing beside it, the permissions a replaced file keeps, and
// identities that change when a file does.
#include "childprocess.h"
#include "filefaults.h"
#include "fileio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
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
twFileError WriteFile(const std::string& path, const std::string& bytes, bool* inPlace = nullptr,
                      const std::string& journal = twJournalFolder())
{
    twFileWriter writer(path, journal);
    if (const twFileError opened = writer.Open(); opened.Failed())
        return opened;
    writer.Write(bytes.data(), bytes.size());
    const twFileError committed = writer.Commit();
    // A refused rename writes in place after all.
    if (inPlace)
        *inPlace = writer.WritesInPlace();
    return committed;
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
    // The journal folder of this test's writes in place.
    std::string Journal() const { return In("state/peltwright/journal"); }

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

// --- What a replaced file keeps ------------------------------------------------------------

constexpr gid_t UsersGroup = 100;  // Debian's group "users", which nobody is not in

// What a save must not change about a file: its mode, owner, group, and every extended
// attribute with its value (the ACL's among them).
std::string WhatTheFileIs(const std::string& path)
{
    const struct stat status = Status(path);
    char line[64];
    std::snprintf(line, sizeof line, "mode %04o owner %u group %u", static_cast<unsigned>(status.st_mode & 07777),
                  static_cast<unsigned>(status.st_uid), static_cast<unsigned>(status.st_gid));
    std::string what = line;
    std::vector<char> names(65536);
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    std::vector<std::string> sorted;
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1)
        sorted.emplace_back(names.data() + at);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
        std::vector<char> value(65536);
        const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        what += "; " + name + "=" + (length < 0 ? "<unreadable>" : std::string(value.data(), length));
    }
    return what;
}

bool Run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// How a case makes its old file, as root, before a child writes it as root or as nobody.
struct Metadata
{
    mode_t mode = 0644;
    gid_t group = 0;  // 0: the owner's
    bool acl = false;
    bool attributes = false;
};

void Prepare(const std::string& path, const Metadata& metadata, bool nobodys)
{
    Put(path, Bytes(3000, 1));
    ASSERT_EQ(::chown(path.c_str(), nobodys ? NobodyId : 0, metadata.group ? metadata.group : (nobodys ? NobodyId : 0)), 0);
    ASSERT_EQ(::chmod(path.c_str(), metadata.mode), 0);
    if (metadata.acl) {
        ASSERT_TRUE(Run("setfacl -m u:daemon:rw-,g:users:r-- '" + path + "'"));
    }
    if (metadata.attributes) {
        const std::pair<const char*, const char*> attributes[] = {
            {"user.xdg.tags", "red,work"}, {"user.xdg.origin.url", "https://example.org/skin.tws"}};
        for (const auto& [name, value] : attributes)
            ASSERT_EQ(::setxattr(path.c_str(), name, value, std::strlen(value), 0), 0) << name;
    }
}

// The write's problem and whether it wrote in place, from a child as root or as nobody.
std::string WriteInChild(const std::string& path, const std::string& bytes, bool asNobody, TFileFaults faults = {},
                         const std::string& journal = std::string())
{
    return InChild(
        [&] {
            SetFileFaults(faults);
            bool inPlace = false;
            const twFileError error = WriteFile(path, bytes, &inPlace, journal);
            return std::to_string(static_cast<int>(error.Problem)) + (inPlace ? " in place" : " replaced");
        },
        {{}, asNobody});
}

struct KeepCase
{
    friend void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    bool asNobody;  // else as root
    Metadata metadata;
    bool setgidFolderOfUsers;  // new files in the folder start in group users
    TFileFaults faults;
    bool inPlace;
};

class KeepsWhatTheFileIs : public FileLayer, public ::testing::WithParamInterface<KeepCase>
{
};

TEST_P(KeepsWhatTheFileIs, WhenSaved)
{
    const KeepCase& row = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser gives files to nobody and to group users: run the tests as CI does";
    const std::string folder = In("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), row.setgidFolderOfUsers ? 02777 : 0777), 0);
    ASSERT_EQ(::chown(folder.c_str(), 0, row.setgidFolderOfUsers ? UsersGroup : 0), 0);
    const std::string path = folder + "/skin.tws";
    Prepare(path, row.metadata, row.asNobody);
    const std::string before = WhatTheFileIs(path);
    const ino_t inode = Status(path).st_ino;

    const std::string got = WriteInChild(path, Bytes(2000, 2), row.asNobody, row.faults);

    EXPECT_EQ(got, row.inPlace ? "0 in place" : "0 replaced");
    EXPECT_EQ(WhatTheFileIs(path), before);
    EXPECT_EQ(Status(path).st_ino == inode, row.inPlace);
    EXPECT_EQ(Get(path), Bytes(2000, 2));
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"skin.tws"});
}

Metadata Mode(mode_t mode)
{
    Metadata metadata;
    metadata.mode = mode;
    return metadata;
}
Metadata Group(gid_t group, mode_t mode = 0664)
{
    Metadata metadata;
    metadata.mode = mode;
    metadata.group = group;
    return metadata;
}
Metadata WithAcl()
{
    Metadata metadata;
    metadata.acl = true;
    return metadata;
}
Metadata WithAttributes()
{
    Metadata metadata;
    metadata.attributes = true;
    return metadata;
}
Metadata Everything(gid_t group)
{
    Metadata metadata;
    metadata.mode = 02640;
    metadata.group = group;
    metadata.acl = true;
    metadata.attributes = true;
    return metadata;
}
TFileFaults FailSetAttribute()
{
    TFileFaults faults;
    faults.setAttributeError = EPERM;
    return faults;
}

INSTANTIATE_TEST_SUITE_P(
    Replaced, KeepsWhatTheFileIs,
    ::testing::Values(
        KeepCase{"root_setgid_group_users", false, Group(UsersGroup, 02660), false, {}, false},
        KeepCase{"root_sticky", false, Mode(01644), false, {}, false},
        KeepCase{"root_read_only", false, Mode(0444), false, {}, false},
        KeepCase{"root_nothing", false, Mode(0000), false, {}, false},
        KeepCase{"root_acl", false, WithAcl(), false, {}, false},
        KeepCase{"root_attributes", false, WithAttributes(), false, {}, false},
        KeepCase{"root_everything", false, Everything(UsersGroup), false, {}, false},
        KeepCase{"nobody_setgid", true, Mode(02660), false, {}, false},
        KeepCase{"nobody_sticky", true, Mode(01644), false, {}, false},
        KeepCase{"nobody_own_group_in_a_folder_of_users", true, Mode(0664), true, {}, false},
        KeepCase{"nobody_acl", true, WithAcl(), false, {}, false},
        KeepCase{"nobody_attributes", true, WithAttributes(), false, {}, false},
        KeepCase{"nobody_everything", true, Everything(0), true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What a new file cannot be, the old one stays by being written in place.
INSTANTIATE_TEST_SUITE_P(
    InPlaceInstead, KeepsWhatTheFileIs,
    ::testing::Values(
        KeepCase{"nobody_group_not_theirs", true, Group(UsersGroup), false, {}, true},
        KeepCase{"attribute_that_cannot_be_set", false, WithAttributes(), false, FailSetAttribute(), true},
        KeepCase{"nobody_acl_that_cannot_be_set", true, WithAcl(), false, FailSetAttribute(), true},
        KeepCase{"rename_across_file_systems", false, Mode(0640), false, FailRename(EXDEV), true},
        KeepCase{"rename_of_a_mounted_file", false, Everything(UsersGroup), false, FailRename(EBUSY), true},
        KeepCase{"nobody_rename_of_a_mounted_file", true, Mode(0600), false, FailRename(EBUSY), true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Writes in place: the lock, the journal, and the next start ------------------------------

// An open file description lock on `path`, as another writer holds it.
class THeldLock
{
public:
    explicit THeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }
    ~THeldLock() { Release(); }
    bool Held() const { return held_; }
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

std::string OutcomeText(const std::vector<twInterruptedWrite>& outcomes)
{
    std::string text;
    for (const twInterruptedWrite& outcome : outcomes) {
        text += outcome.What == twInterruptedWrite::Outcome::Finished   ? "finished "
                : outcome.What == twInterruptedWrite::Outcome::SetAside ? "set aside "
                                                                        : "not finished ";
        text += outcome.Path;
        if (!outcome.SetAsideAs.empty())
            text += " in " + outcome.SetAsideAs;
        text += ';';
    }
    return text;
}

// The entries a journal folder holds, set-aside ones apart.
std::vector<std::string> JournalEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const std::string& name : Entries(folder))
            if (name != "set-aside")
                names.push_back(name);
    return names;
}

// A writer in place, ended at each step: before its journal entry is whole, before it is
// synced, before the file is touched, in the middle of the file, before the truncation,
// before the last sync, and before the entry is dropped. The file the kill leaves, and
// what the next start makes of it.
enum class Left { Old, New, Neither };

struct KillCase
{
    friend void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::size_t newSize;  // the old file has 4000 bytes
    TFileFaults kill;
    Left killLeaves;
    bool finished;  // reported as an interrupted save that was finished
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
    const std::string old = Bytes(4000, 1);
    const std::string now = Bytes(row.newSize, 2);
    Put(path, old);
    ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);

    EXPECT_EQ(WriteInChild(path, now, false, row.kill, Journal()), Ended(ExitedByFault << 8));
    EXPECT_EQ(WhatIsLeft(path, old, now), row.killLeaves);

    const auto outcomes = twFinishInterruptedWrites(Journal());
    EXPECT_EQ(OutcomeText(outcomes), row.finished ? "finished " + fs::canonical(path).string() + ";" : "");
    EXPECT_EQ(WhatIsLeft(path, old, now), row.startLeaves);
    EXPECT_EQ(Get(In("other")), Get(path));
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
    EXPECT_EQ(Entries(root_), (std::vector<std::string>{"other", "skin.tws", "state"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KilledWrite,
    ::testing::Values(
        KillCase{"entry_cut_short", 1500, ExitBefore("write", 2), Left::Old, false, Left::Old},
        KillCase{"entry_not_synced", 1500, ExitBefore("fdatasync"), Left::Old, false, Left::Old},
        KillCase{"entry_synced", 1500, ExitBefore("pwrite"), Left::Old, false, Left::Old},
        KillCase{"in_the_middle", 1500, ExitBefore("pwrite", 1, 750), Left::Neither, true, Left::New},
        KillCase{"in_the_middle_of_a_longer_file", 6000, ExitBefore("pwrite", 1, 4500), Left::Neither, true,
                 Left::New},
        KillCase{"written_not_cut_short", 1500, ExitBefore("ftruncate"), Left::Neither, true, Left::New},
        KillCase{"cut_short_not_synced", 1500, ExitBefore("fsync", 2), Left::New, false, Left::New},
        KillCase{"synced_entry_not_dropped", 1500, ExitBefore("unlink"), Left::New, false, Left::New}),
    [](const auto& info) { return std::string(info.param.name); });

// A killed write whose file was since replaced, or removed, is never applied: its entry is
// set aside and reported once.
TEST_F(FileLayer, EntryOfAReplacedFileIsSetAside)
{
    for (const bool removed : {false, true}) {
        const std::string path = In(removed ? "removed.tws" : "replaced.tws");
        Put(path, Bytes(4000, 1));
        ASSERT_EQ(::link(path.c_str(), (path + ".link").c_str()), 0);
        const std::string canonical = fs::canonical(path).string();
        WriteInChild(path, Bytes(3000, 2), false, ExitBefore("pwrite", 1, 1000), Journal());
        ASSERT_EQ(JournalEntries(Journal()).size(), 1u);
        const std::string entry = JournalEntries(Journal()).front();
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (!removed)
            Put(path, Bytes(100, 3));

        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())),
                  "set aside " + canonical + " in " + Journal() + "/set-aside/" + entry + ";");
        EXPECT_EQ(Get(path), removed ? "<unreadable>" : Bytes(100, 3));
        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
        EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
        ::unlink((path + ".link").c_str());
    }
    EXPECT_EQ(Entries(Journal() + "/set-aside").size(), 2u);
}

// A start leaves the entry of a file that another program has locked (its writer may live
// still) for a later start.
TEST_F(FileLayer, LockedFileIsLeftForALaterStart)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(4000, 1));
    ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
    WriteInChild(path, Bytes(3000, 2), false, ExitBefore("pwrite", 1, 1000), Journal());
    const std::string broken = Get(path);
    {
        THeldLock lock(path);
        ASSERT_TRUE(lock.Held());
        EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "");
        EXPECT_EQ(Get(path), broken);
        EXPECT_EQ(JournalEntries(Journal()).size(), 1u);
    }
    EXPECT_EQ(OutcomeText(twFinishInterruptedWrites(Journal())), "finished " + fs::canonical(path).string() + ";");
    EXPECT_EQ(Get(path), Bytes(3000, 2));
}

// A writer in place waits for another's lock at most LockWait, then gives up with InUse
// and leaves the file alone; one let go of in time, it waits for.
TEST_F(FileLayer, WriterInPlaceWaitsForAnotherAtMostLockWait)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(4000, 1));
    ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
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
    ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
    const std::string first = Bytes(300000, 2);
    const std::string second = Bytes(100000, 3);
    const std::string fine = std::to_string(static_cast<int>(twFileProblem::None));
    const std::string inUse = std::to_string(static_cast<int>(twFileProblem::InUse));
    for (int round = 0; round < 20; ++round) {
        std::string results[2];
        std::thread writers[2];
        for (int i = 0; i < 2; ++i)
            writers[i] = std::thread([&, i] {
                results[i] = InChild([&] {
                    return std::to_string(static_cast<int>(WriteFile(path, i ? second : first, nullptr, Journal()).Problem));
                });
            });
        for (std::thread& writer : writers)
            writer.join();
        for (const std::string& result : results)
            EXPECT_TRUE(result == fine || result == inUse) << "round " << round << ": " << result;
        const std::string left = Get(path);
        EXPECT_TRUE(left == first || left == second) << "round " << round << ": " << left.size() << " bytes";
    }
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

// A write in place that fails leaves the file's times as they were; the old file's are
// moved back first, so that a change would show.
TEST_F(FileLayer, FailedWriteInPlaceKeepsTheTimes)
{
    const TFileFaults faults[] = {FailWriteAt(0), FailWriteAt(2000), FailSync(1), FailTruncate()};
    for (const TFileFaults& fault : faults) {
        const std::string path = In("skin.tws");
        Put(path, Bytes(4000, 1));
        ASSERT_EQ(::link(path.c_str(), In("other").c_str()), 0);
        struct stat status = Status(path);
        const struct timespec earlier[2] = {{status.st_atim.tv_sec - 3600, 0}, {status.st_mtim.tv_sec - 7200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), earlier, 0), 0);

        SetFileFaults(fault);
        EXPECT_TRUE(WriteFile(path, Bytes(3000, 2), nullptr, Journal()).Failed());
        SetFileFaults({});

        status = Status(path);
        EXPECT_EQ(status.st_mtim.tv_sec, earlier[1].tv_sec);
        EXPECT_EQ(status.st_mtim.tv_nsec, 0);
        EXPECT_EQ(status.st_atim.tv_sec, earlier[0].tv_sec);
        EXPECT_EQ(Get(path), Bytes(4000, 1));
        ::unlink(path.c_str());
        ::unlink(In("other").c_str());
    }
    EXPECT_EQ(JournalEntries(Journal()), std::vector<std::string>{});
}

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
