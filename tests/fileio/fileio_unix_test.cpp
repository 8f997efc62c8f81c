// What only the unix half of the file layer does: symbolic links, modes, owners, groups,
// ACLs and extended attributes kept by a replacing save, and the limit on a file's size.
#include "childprocess.h"
#include "filefaults.h"
#include "fileio.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct stat Status(const std::string& path, bool followLinks = true)
{
    struct stat status = {};
    if ((followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
        status.st_ino = 0;
    return status;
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

    const std::string got = WriteInChild(path, Bytes(2000, 2), row.asNobody, row.faults, Journal());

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

// On a file system without locks (some network and FUSE ones) a write in place and its
// journal entry go on unlocked: the write succeeds and leaves no entry behind.
int NoLocks(int, int, struct flock*)
{
    errno = ENOLCK;
    return -1;
}

TEST_F(FileLayer, WriteInPlaceWithoutLocks)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    ASSERT_TRUE(twSetSystemCall("fcntl", reinterpret_cast<twSystemCall>(&NoLocks)));
    bool inPlace = false;
    const twFileError error = WriteFile(path, Bytes(9000, 2), &inPlace, Journal());
    twSetSystemCall("fcntl", nullptr);
    EXPECT_FALSE(error.Failed()) << static_cast<int>(error.Problem) << " " << error.SystemError;
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(Get(path), Bytes(9000, 2));
    EXPECT_EQ(Entries(Journal()), std::vector<std::string>{});
}

// Another start moved an entry aside between this start's open and its lock: this start
// leaves it alone, and never finishes a file from a set-aside entry.
std::function<void()> beforeFirstLock;

int MoveThenLock(int fd, int command, struct flock* lock)
{
    if (const std::function<void()> before = std::move(beforeFirstLock)) {
        beforeFirstLock = nullptr;
        before();
    }
    twSetSystemCall("fcntl", nullptr);
    return reinterpret_cast<int (*)(int, int, struct flock*)>(twGetSystemCall("fcntl"))(fd, command, lock);
}

TEST_F(FileLayer, EntryMovedAsideByAnotherStartIsLeftAlone)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(10000, 1));
    ASSERT_TRUE(HardLink(path, In("other")));
    WriteInChild(path, Bytes(9000, 2), false, ExitBefore("pwrite", 1, 4096), Journal());
    ASSERT_EQ(Entries(Journal()).size(), 1u);
    const std::string name = Entries(Journal()).front();
    const std::string torn = Get(path);
    beforeFirstLock = [&] {
        ::mkdir((Journal() + "/set-aside").c_str(), 0700);
        ::rename((Journal() + "/" + name).c_str(), (Journal() + "/set-aside/" + name).c_str());
    };
    ASSERT_TRUE(twSetSystemCall("fcntl", reinterpret_cast<twSystemCall>(&MoveThenLock)));
    const std::vector<twInterruptedWrite> outcomes = twFinishInterruptedWrites(Journal());
    twSetSystemCall("fcntl", nullptr);
    EXPECT_TRUE(outcomes.empty()) << outcomes.size();
    EXPECT_EQ(Get(path), torn);
    EXPECT_EQ(Entries(Journal() + "/set-aside"), std::vector<std::string>{name});
}



// A program that takes no lock renames a new file over the one read: nothing is written
// over it, by a new copy or in place.
TEST_F(FileLayer, FileReplacedSinceTheReadIsNeverWrittenOver)
{
    for (const bool inPlace : {false, true}) {
        const std::string path = In(inPlace ? "linked.tws" : "skin.tws");
        Put(path, Bytes(4000, 1));
        if (inPlace)
            ASSERT_TRUE(HardLink(path, In("other")));
        twFileWriter writer(path, Journal());
        ASSERT_FALSE(writer.Open().Failed());
        twFileIdentity read;
        ASSERT_FALSE(twIdentityOfPath(path, read).Failed());
        ASSERT_FALSE(writer.ExpectUnchanged(read).Failed());
        const std::string written = Bytes(4000, 2);
        ASSERT_FALSE(writer.Write(written.data(), written.size()).Failed());
        Put(In("replacement"), Bytes(4000, 3));
        ASSERT_EQ(::rename(In("replacement").c_str(), path.c_str()), 0);
        EXPECT_EQ(writer.Commit().Problem, twFileProblem::ChangedSinceRead) << inPlace;
        EXPECT_EQ(Get(path), Bytes(4000, 3)) << inPlace;
        if (inPlace)
            EXPECT_EQ(Get(In("other")), Bytes(4000, 1));
    }
}

// A program that takes no lock writes bytes of the same length into the file read and puts
// its modification time back: the status change time, which no program sets, still
// moved, and nothing is written over the change, by a new copy or in place.
TEST_F(FileLayer, ChangeWithItsTimePutBackIsNeverWrittenOver)
{
    for (const bool inPlace : {false, true}) {
        const std::string path = In(inPlace ? "linked.tws" : "skin.tws");
        Put(path, Bytes(4000, 1));
        if (inPlace)
            ASSERT_TRUE(HardLink(path, In("other")));
        twFileWriter writer(path, Journal());
        ASSERT_FALSE(writer.Open().Failed());
        twFileIdentity read;
        ASSERT_FALSE(twIdentityOfPath(path, read).Failed());
        ASSERT_FALSE(writer.ExpectUnchanged(read).Failed());
        const std::string written = Bytes(4000, 2);
        ASSERT_FALSE(writer.Write(written.data(), written.size()).Failed());

        // Past the grain of the system's clock for file times.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const struct stat before = Status(path);
        const int other = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(other, 0);
        const std::string theirs = Bytes(4000, 3);
        ASSERT_EQ(::pwrite(other, theirs.data(), theirs.size(), 0), static_cast<ssize_t>(theirs.size()));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(other, times), 0);
        ::close(other);
        twFileIdentity now;
        ASSERT_FALSE(twIdentityOfPath(path, now).Failed());
        ASSERT_EQ(now.ModifiedNs, read.ModifiedNs) << inPlace;
        ASSERT_EQ(now.Size, read.Size) << inPlace;

        EXPECT_EQ(writer.Commit().Problem, twFileProblem::ChangedSinceRead) << inPlace;
        EXPECT_EQ(Get(path), theirs) << inPlace;
    }
}

// A writer that waits for the lock of a file another writer then replaces locks the new
// file: what it reads after Open() is what it writes over, and it writes.
TEST_F(FileLayer, WriterWaitingWhileTheFileIsReplacedLocksTheNewFile)
{
    const std::string path = In("skin.tws");
    Put(path, Bytes(4000, 1));
    twFileWriter first(path, Journal());
    ASSERT_FALSE(first.Open().Failed());
    std::thread second([&] {
        twFileWriter writer(path, Journal());
        ASSERT_FALSE(writer.Open().Failed());
        twFileIdentity read;
        ASSERT_FALSE(twIdentityOfPath(path, read).Failed());
        EXPECT_EQ(Get(path), Bytes(3000, 2));
        ASSERT_FALSE(writer.ExpectUnchanged(read).Failed());
        const std::string written = Bytes(2000, 3);
        ASSERT_FALSE(writer.Write(written.data(), written.size()).Failed());
        EXPECT_FALSE(writer.Commit().Failed());
    });
    std::this_thread::sleep_for(twFileWriter::LockWait / 6);
    const std::string written = Bytes(3000, 2);
    ASSERT_FALSE(first.Write(written.data(), written.size()).Failed());
    EXPECT_FALSE(first.Commit().Failed());
    second.join();
    EXPECT_EQ(Get(path), Bytes(2000, 3));
}

// A file its owner may write but not read has attributes the owner cannot read either: a
// new copy would lack them, so it is never made silently. Allowed, the file is replaced
// without them; otherwise nothing is written and the file keeps its bytes and attributes.
TEST_F(FileLayer, UnreadableAttributesAreNeverDroppedSilently)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser gives files to nobody: run the tests as CI does";
    const std::string folder = In("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string path = folder + "/skin.tws";
    for (const bool allowed : {false, true}) {
        Metadata metadata;
        metadata.mode = 0200;
        metadata.attributes = true;
        Prepare(path, metadata, true);
        const std::string before = WhatTheFileIs(path);
        const std::string got = InChild(
            [&] {
                twFileWriter writer(path, Journal());
                writer.AllowWithoutUnreadableAttributes(allowed);
                const std::string bytes = Bytes(2000, 2);
                twFileError error = writer.Open();
                if (!error.Failed())
                    writer.Write(bytes.data(), bytes.size());
                error = writer.Commit();
                return std::to_string(static_cast<int>(error.Problem)) +
                       (writer.WritesInPlace() ? " in place" : " replaced");
            },
            {{}, true});
        if (allowed) {
            EXPECT_EQ(got, "0 replaced");
            EXPECT_EQ(Get(path), Bytes(2000, 2));
            EXPECT_EQ(Status(path).st_mode & 07777, 0200u);
            EXPECT_EQ(::listxattr(path.c_str(), nullptr, 0), 0);
        } else {
            EXPECT_EQ(got, std::to_string(static_cast<int>(twFileProblem::AttributesUnreadable)) + " replaced");
            EXPECT_EQ(WhatTheFileIs(path), before);
            EXPECT_EQ(Get(path), Bytes(3000, 1));
        }
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"skin.tws"});
    }
}

// --- Folders -------------------------------------------------------------------------------

// readdir as a file system that keeps no type in its folders gives it (some network and
// older ones): each entry is then looked at by itself.
struct dirent* WithoutTypes(DIR* folder)
{
    struct dirent* const entry = ::readdir(folder);
    if (entry)
        entry->d_type = DT_UNKNOWN;
    return entry;
}

struct dirent* FailingReaddir(DIR*)
{
    errno = EIO;
    return nullptr;
}

class FolderKinds : public FileLayer, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        twSetSystemCall("readdir", nullptr);
        FileLayer::TearDown();
    }
};

// Names are the bytes the system gives, UTF-8 or not; a link counts as a file only when it
// leads to a regular file, and a link to a folder is never looked into.
TEST_P(FolderKinds, NamesAsBytesLinksLookedThroughOnlyToFiles)
{
    Put(In("skin.tws"), "skin");
    Put(In("x\xff\xfe.tws"), "skin");
    ASSERT_EQ(::mkdir(In("sub").c_str(), 0777), 0);
    Put(In("sub/inner.tws"), "skin");
    ASSERT_EQ(::mkfifo(In("pipe.tws").c_str(), 0666), 0);
    const std::pair<const char*, const char*> links[] = {
        {"link.tws", "skin.tws"},           {"link to link.tws", "link.tws"},
        {"folder link.tws", "sub"},         {"dangling.tws", "missing.tws"},
        {"pipe link.tws", "pipe.tws"},      {"absolute.tws", nullptr},
    };
    for (const auto& [link, target] : links)
        ASSERT_EQ(::symlink(target ? target : In("sub/inner.tws").c_str(), In(link).c_str()), 0) << link;
    if (!GetParam())
        ASSERT_TRUE(twSetSystemCall("readdir", reinterpret_cast<twSystemCall>(&WithoutTypes)));

    std::vector<twFolderEntry> entries;
    ASSERT_FALSE(twListFolder(root_, entries).Failed());
    EXPECT_EQ(Listed(entries), (std::vector<std::string>{
                                   "absolute.tws link to file",
                                   "dangling.tws link to nothing",
                                   "folder link.tws other",
                                   "link to link.tws link to file",
                                   "link.tws link to file",
                                   "pipe link.tws other",
                                   "pipe.tws other",
                                   "skin.tws file",
                                   "sub folder",
                                   "x\xff\xfe.tws file",
                               }));
    // The folder given may itself be a link.
    ASSERT_FALSE(twListFolder(In("folder link.tws"), entries).Failed());
    EXPECT_EQ(Listed(entries), std::vector<std::string>{"inner.tws file"});
}

INSTANTIATE_TEST_SUITE_P(Types, FolderKinds, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "kept" : "not_kept"); });

// A folder that this user may not read, and one that fails while it is read, give their
// reason and no entries.
TEST_F(FileLayer, FolderThatCannotBeRead)
{
    Put(In("skin.tws"), "skin");
    for (const mode_t mode : {0000, 0300}) {
        const std::string folder = In("closed" + std::to_string(mode));
        ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
        Put(folder + "/inner.tws", "skin");
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        // As the user nobody, for whom the mode counts (root reads every folder).
        const std::string got = InChild(
            [&] {
                std::vector<twFolderEntry> entries{{"left over", twEntryKind::RegularFile}};
                const twFileError error = twListFolder(folder, entries);
                return std::to_string(static_cast<int>(error.Problem)) + " " + std::to_string(entries.size());
            },
            {{}, true});
        EXPECT_EQ(got, std::to_string(static_cast<int>(twFileProblem::PermissionDenied)) + " 0") << mode;
        ::chmod(folder.c_str(), 0777);
    }

    ASSERT_TRUE(twSetSystemCall("readdir", reinterpret_cast<twSystemCall>(&FailingReaddir)));
    std::vector<twFolderEntry> entries{{"left over", twEntryKind::RegularFile}};
    const twFileError error = twListFolder(root_, entries);
    twSetSystemCall("readdir", nullptr);
    EXPECT_EQ(error.Problem, twFileProblem::InputOutput);
    EXPECT_EQ(error.SystemError, EIO);
    EXPECT_TRUE(entries.empty());
}

// --- Files the programs keep for themselves ------------------------------------------------

std::string ModeText(const std::string& path)
{
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(Status(path).st_mode & 07777));
    return mode;
}

// Each new folder gets the mode asked for less the umask, as mkdir gives it; a folder that
// is there keeps its own. Where the user may not make one, nothing is made.
TEST_F(FileLayer, FoldersGetTheModeAskedFor)
{
    ASSERT_EQ(::mkdir(In("kept").c_str(), 0751), 0);
    ASSERT_EQ(::chmod(In("kept").c_str(), 0751), 0);
    const std::string got = InChild(
        [&] {
            std::string modes;
            for (const auto& [folder, mode] : {std::pair<std::string, unsigned>{"kept/a/b", 0700},
                                               {"other/c", 0777}, {"private/d", 0755}}) {
                if (folder == "private/d")
                    ::umask(077);
                if (twMakeFolders(In(folder), mode).Failed())
                    return "failed " + folder;
            }
            for (const char* folder : {"kept", "kept/a", "kept/a/b", "other", "other/c", "private", "private/d"})
                modes += std::string(folder) + "=" + ModeText(In(folder)) + " ";
            return modes;
        },
        {[] { ::umask(022); }, false});
    EXPECT_EQ(got, "kept=0751 kept/a=0700 kept/a/b=0700 other=0755 other/c=0755 private=0700 private/d=0700 ");

    // Not even its owner may write it: as a user who is not root the child stays that user.
    ASSERT_EQ(::mkdir(In("closed").c_str(), 0555), 0);
    const std::string refused = InChild(
        [&] { return std::to_string(static_cast<int>(twMakeFolders(In("closed/x/y"), 0700).Problem)); },
        {{}, true});
    EXPECT_EQ(refused, std::to_string(static_cast<int>(twFileProblem::PermissionDenied)));
    EXPECT_EQ(Entries(In("closed")), std::vector<std::string>{});
}

ssize_t FailingPread(int, void*, std::size_t, off_t)
{
    errno = EIO;
    return -1;
}

// A file that grows while it is read is read to its end, or refused once past the limit;
// a read that fails says why.
TEST_F(FileLayer, WholeReadOfAFileThatChanges)
{
    const std::string path = In("cached");
    for (const std::int64_t limit : {std::int64_t(50000), std::int64_t(1500)}) {
        Put(path, Bytes(1000, 1));
        SetFileFaults(RunBefore("pread", [&] { Put(path, Bytes(20000, 2)); }));
        std::string bytes;
        const twFileError error = twReadWholeFile(path, limit, bytes);
        SetFileFaults({});
        if (limit > 20000) {
            EXPECT_FALSE(error.Failed());
            EXPECT_EQ(bytes, Bytes(20000, 2));
        } else {
            EXPECT_EQ(error.Problem, twFileProblem::FileTooLarge);
            EXPECT_TRUE(bytes.empty());
        }
    }

    ASSERT_TRUE(twSetSystemCall("pread", reinterpret_cast<twSystemCall>(&FailingPread)));
    std::string bytes = "left over";
    const twFileError error = twReadWholeFile(path, 50000, bytes);
    twSetSystemCall("pread", nullptr);
    EXPECT_EQ(error.Problem, twFileProblem::InputOutput);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
