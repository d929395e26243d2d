/*
 * Checks platform::File: opening in the read, read-no-link and create-write modes, reading,
 * writing, closing, removing and buffer allocation, and the message each system error turns into.
 * Opens refuse what is not a regular file reachable as asked, refuse files another opener holds,
 * and fail by returning false. The injected failures after an open raise FileError naming the file
 * by its absolute path, except close and remove, which name an unnamed file. Two helpers fork
 * child processes, one to hold an exclusive flock and one to drop superuser rights for permission
 * checks. TestEnv injects an error per file name, operation and optionally mode, counts what
 * fired, and keeps its faults until ClearFaults.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/services/errors.h"
#include "platform/services/file.h"
#include "tests/support/case_names.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;
using platform::File;
using platform::FileError;
using testsupport::FileOp;
using testsupport::TestEnv;

using testsupport::CurrentDir;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WorkDir;
using testsupport::WriteBytes;

// Sizes the buffer by GetLength and trims it to what one Read returns, so a short read shows as a
// shorter string.
std::string ReadAll(File& file) {
    std::string text(file.GetLength(), '\0');
    text.resize(file.Read(text.data(), text.size()));
    return text;
}

// Another process that holds an exclusive flock on a file while this lives.
class LockHolder {
public:
    // ready carries one byte from the child, 'y' once it holds the lock or 'n' if the open or
    // flock failed; release is never written, and the child reads it until the parent closes its
    // end. If a pipe cannot be made, no child starts and locked() stays false.
    explicit LockHolder(const std::string& path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char status = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(ready[1], &status, 1) != 1) ::_exit(1);
            char ignored;
            // Loops until read returns 0 when the parent closes its end, or fails; the lock goes
            // away with the child's exit.
            while (::read(release[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd_ = release[1];
        char status = 'n';
        // The parent closed its write end of ready above, so a child that dies before writing
        // makes this read return 0 instead of blocking, and locked_ stays false.
        locked_ = ::read(ready[0], &status, 1) == 1 && status == 'y';
        ::close(ready[0]);
    }
    // Closing the release end lets the child's read loop end; waitpid then reaps it, so the lock
    // is gone once the destructor returns.
    ~LockHolder() {
        if (releaseFd_ >= 0) ::close(releaseFd_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool locked_ = false;
};

// Runs `check` in a child process without the superuser's rights (a root
// user passes every permission check) and returns its exit status.
template <class Check>
int RunUnprivileged(Check check) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only a root process switches, to group and user 65534; the group goes first because a
        // process that has given up root can no longer change its group. Failing to switch exits
        // with 99.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that did not exit normally, such as one killed by a signal, reports 98.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

constexpr const char* kCausePath = "/home/ann/mail/spam.eml";

struct CauseRow {
    int error;
    const char* name;
    std::string text;
};

// Several system errors share one cause and text; an error the mapping does not name, EDOM or 0
// here, falls back to the unknown-error text.
std::vector<CauseRow> CauseRows() {
    const std::string path = kCausePath;
    return {
        {EDOM, "EDOM", "An unknown error occurred while accessing " + path + "."},
        {0, "0", "An unknown error occurred while accessing " + path + "."},
        {ENOENT, "ENOENT", path + " was not found."},
        {EBADF, "EBADF", path + " was not found."},
        {ENOTDIR, "ENOTDIR", path + " contains an invalid path."},
        {ENAMETOOLONG, "ENAMETOOLONG", path + " contains an invalid path."},
        {ELOOP, "ELOOP", path + " contains an invalid path."},
        {EMFILE, "EMFILE", path + " could not be opened because there are too many open files."},
        {ENFILE, "ENFILE", path + " could not be opened because there are too many open files."},
        {EACCES, "EACCES", "Access to " + path + " was denied."},
        {EPERM, "EPERM", "Access to " + path + " was denied."},
        {EROFS, "EROFS", "Access to " + path + " was denied."},
        {EEXIST, "EEXIST", "Access to " + path + " was denied."},
        {EISDIR, "EISDIR", "Access to " + path + " was denied."},
        {EINVAL, "EINVAL", "An invalid file handle was associated with " + path + "."},
        {ENXIO, "ENXIO", "An invalid file handle was associated with " + path + "."},
        {ENODEV, "ENODEV", "An invalid file handle was associated with " + path + "."},
        {ENOEXEC, "ENOEXEC", "An invalid file handle was associated with " + path + "."},
        {ESTALE, "ESTALE", "An invalid file handle was associated with " + path + "."},
        {ENOTEMPTY, "ENOTEMPTY",
         path + " could not be removed because it is the current directory."},
        {EMLINK, "EMLINK", path + " could not be created because the directory is full."},
        {ESPIPE, "ESPIPE", "Seek failed on " + path},
        {EOVERFLOW, "EOVERFLOW", "Seek failed on " + path},
        {EIO, "EIO", "A hardware I/O error was reported while accessing " + path + "."},
        {ENOMEDIUM, "ENOMEDIUM", "A hardware I/O error was reported while accessing " + path + "."},
        {ECANCELED, "ECANCELED", "A hardware I/O error was reported while accessing " + path + "."},
        {EWOULDBLOCK, "EWOULDBLOCK", "A sharing violation occurred while accessing " + path + "."},
        {ETXTBSY, "ETXTBSY", "A sharing violation occurred while accessing " + path + "."},
        {EBUSY, "EBUSY", "A sharing violation occurred while accessing " + path + "."},
        {ENOLCK, "ENOLCK", "A locking violation occurred while accessing " + path + "."},
        {EDEADLK, "EDEADLK", "A locking violation occurred while accessing " + path + "."},
        {ENOSPC, "ENOSPC", "Disk full while accessing " + path + "."},
        {EDQUOT, "EDQUOT", "Disk full while accessing " + path + "."},
        {EFBIG, "EFBIG", "Disk full while accessing " + path + "."},
    };
}

class FileCause : public ::testing::TestWithParam<CauseRow> {};

TEST_P(FileCause, HasItsTextForTheSystemError) {
    const CauseRow& row = GetParam();
    const FileError error(platform::FileCauseFromErrno(row.error), kCausePath);
    EXPECT_EQ(platform::FileErrorText(error.cause(), error.path()), row.text);
    // The exception's what() carries the same text as FileErrorText for its cause and path.
    EXPECT_STREQ(error.what(), row.text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Errno, FileCause, ::testing::ValuesIn(CauseRows()),
                         testsupport::RowName());

TEST(FileCauseText, PastTheEndAndUnnamed) {
    const std::string path = kCausePath;
    // No system error means reading past the end; the service raises it itself.
    EXPECT_EQ(platform::FileErrorText(platform::kEndOfFile, path),
              "An attempt was made to access " + path + " past its end.");
    // An empty path is written as "an unnamed file", in lower case even at the start of the
    // sentence.
    EXPECT_EQ(platform::FileErrorText(platform::kFileNotFound, ""),
              "an unnamed file was not found.");
}

TEST(File, ReadsBackExactlyTheBytesWritten) {
    TempDir dir;
    std::string bytes = "Received: from [10.0.0.1]\r\nbare LF\n\xFF\xA0 end";
    // Built with an explicit length of 6 so the NUL byte is kept; the bytes mix CR LF, a bare LF,
    // bytes above 127 and a final CR, and must come back unchanged.
    bytes += std::string("\0tail\r", 6);
    {
        File out;
        ASSERT_TRUE(out.Open(dir / "m.eml", File::Mode::kCreateWrite));
        out.Write(bytes.data(), bytes.size());
        out.Close();
        EXPECT_FALSE(out.IsOpen());
    }
    File in;
    ASSERT_TRUE(in.Open(dir / "m.eml", File::Mode::kRead));
    EXPECT_EQ(in.GetFilePath(), dir / "m.eml");
    EXPECT_EQ(in.GetLength(), bytes.size());
    EXPECT_EQ(ReadAll(in), bytes);
    char more;
    // Reading at the end returns 0 rather than raising.
    EXPECT_EQ(in.Read(&more, 1), 0u) << "at the end";
}

TEST(File, CreateCutsALongerFileToWhatIsWritten) {
    TempDir dir;
    WriteBytes(dir / "abuse000.eml", "an older and much longer complaint");
    File out;
    ASSERT_TRUE(out.Open(dir / "abuse000.eml", File::Mode::kCreateWrite));
    out.Write("new", 3);
    out.Close();
    EXPECT_EQ(ReadBytes(dir / "abuse000.eml"), "new");
}

struct NotARegularFile {
    const char* name;
    std::string path;  // inside the test's folder unless absolute or empty
    File::Mode mode;
};

// Each row is a path that is missing, under a missing folder, a folder, a FIFO, a device or empty,
// and the open must return false in the mode given.
const NotARegularFile kNotRegularFiles[] = {
    {"missing read", "missing.eml", File::Mode::kRead},
    {"missing folder create", "no-folder/x.eml", File::Mode::kCreateWrite},
    {"folder read", "folder", File::Mode::kRead},
    {"folder create", "folder", File::Mode::kCreateWrite},
    // A FIFO with no writer or reader must not make the open wait.
    {"FIFO read", "pipe", File::Mode::kRead},
    {"FIFO create", "pipe", File::Mode::kCreateWrite},
    {"device read", "/dev/null", File::Mode::kRead},
    {"empty path read", "", File::Mode::kRead},
};

class OpenNotARegularFile : public ::testing::TestWithParam<NotARegularFile> {
protected:
    void SetUp() override {
        fs::create_directory(dir / "folder");
        ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    }
    TempDir dir;
};

TEST_P(OpenNotARegularFile, FailsQuietly) {
    const NotARegularFile& row = GetParam();
    const std::string path =
        row.path.empty() || row.path.starts_with('/') ? row.path : dir / row.path;
    File file;
    EXPECT_FALSE(file.Open(path, row.mode))
        << path << (row.mode == File::Mode::kRead ? " read" : " create");
    EXPECT_FALSE(file.IsOpen()) << path;
    // A create under a missing folder must not make that folder.
    EXPECT_FALSE(fs::exists(dir / "no-folder"));
}

INSTANTIATE_TEST_SUITE_P(File, OpenNotARegularFile, ::testing::ValuesIn(kNotRegularFiles),
                         testsupport::RowName());

TEST(File, IsSharedWithNoOtherOpener) {
    TempDir dir;
    const std::string path = dir / "m.eml";
    WriteBytes(path, "kept");
    {
        LockHolder other(path);
        // The other process holds an exclusive flock; File must refuse the file in both modes.
        ASSERT_TRUE(other.locked());
        File file;
        EXPECT_FALSE(file.Open(path, File::Mode::kRead));
        EXPECT_FALSE(file.Open(path, File::Mode::kCreateWrite));
        EXPECT_EQ(ReadBytes(path), "kept") << "a create on a locked file must not empty it";
    }
    // Within the program too: a second opening is refused until the first closes.
    File first;
    ASSERT_TRUE(first.Open(path, File::Mode::kRead));
    File second;
    // The open for reading in this program still holds the file, so the create is refused and must
    // not empty it.
    EXPECT_FALSE(second.Open(path, File::Mode::kCreateWrite));
    EXPECT_EQ(ReadBytes(path), "kept");
    first.Close();
    // Once the first File closes, the file opens again.
    EXPECT_TRUE(second.Open(path, File::Mode::kRead));
}

TEST(File, CreateNeverFollowsALinkAtTheEndOfThePath) {
    TempDir dir;
    WriteBytes(dir / "precious.txt", "precious");
    fs::create_symlink(dir / "precious.txt", dir / "abuse000.eml");
    // A dangling link: a create that followed it would make not-there.txt.
    fs::create_symlink(dir / "not-there.txt", dir / "results.htm");
    File file;
    EXPECT_FALSE(file.Open(dir / "abuse000.eml", File::Mode::kCreateWrite));
    EXPECT_EQ(ReadBytes(dir / "precious.txt"), "precious");
    EXPECT_FALSE(file.Open(dir / "results.htm", File::Mode::kCreateWrite));
    EXPECT_FALSE(fs::exists(dir / "not-there.txt"));
    // Reading through a link is allowed, unless the mode says otherwise.
    EXPECT_TRUE(file.Open(dir / "abuse000.eml", File::Mode::kRead));
    EXPECT_FALSE(file.Open(dir / "abuse000.eml", File::Mode::kReadNoLink));
    EXPECT_TRUE(file.Open(dir / "precious.txt", File::Mode::kReadNoLink));
}

TEST(File, OpenFailsQuietlyWhereAccessIsDenied) {
    TempDir dir;
    // The test folder lets others pass through, so a child running as another user can reach the
    // read-only folder inside it.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directory(dir / "read-only");
    WriteBytes(dir / "read-only/old.eml", "old");
    WriteBytes(dir / "read-only/secret.eml", "secret");
    fs::permissions(dir / "read-only/old.eml", fs::perms::all);
    fs::permissions(dir / "read-only/secret.eml", fs::perms::none);
    // No one has write permission on read-only and secret.eml has no permissions at all, so a
    // non-root user can neither create there nor read the secret.
    fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    const std::string readOnly = dir / "read-only";
    // The checks run as the current user unless that is root, so the permissions apply either way.
    const int status = RunUnprivileged([&] {
        File file;
        if (file.Open(readOnly + "/new.eml", File::Mode::kCreateWrite)) return 1;
        if (::access((readOnly + "/new.eml").c_str(), F_OK) == 0) return 2;
        if (file.Open(readOnly + "/secret.eml", File::Mode::kRead)) return 3;
        return 0;
    });
    EXPECT_EQ(status, 0) << "1: created in a read-only folder, 2: left a file, 3: read a "
                            "file without read permission, 99: could not drop rights";
}

struct AfterOpenRow {
    const char* name;
    FileOp op;
    int error;
    std::string text;  // "<path>" stands for the file's absolute path
};

const AfterOpenRow kAfterOpenRows[] = {
    {"length EIO", FileOp::kLength, EIO,
     "A hardware I/O error was reported while accessing <path>."},
    {"read EIO", FileOp::kRead, EIO, "A hardware I/O error was reported while accessing <path>."},
    {"read ENOLCK", FileOp::kRead, ENOLCK, "A locking violation occurred while accessing <path>."},
    {"close EIO", FileOp::kClose, EIO,
     "A hardware I/O error was reported while accessing an unnamed file."},
};

class FailureAfterTheOpen : public ::testing::TestWithParam<AfterOpenRow> {};

TEST_P(FailureAfterTheOpen, IsReportedWithTheAbsolutePath) {
    const AfterOpenRow& row = GetParam();
    WorkDir dir;
    const std::string absolute = (fs::current_path() / "m.eml").string();
    WriteBytes("m.eml", "0123456789");
    std::string text = row.text;
    // Replaces the six-character "<path>" with the absolute path of m.eml in the work folder.
    if (const auto at = text.find("<path>"); at != std::string::npos) {
        text.replace(at, 6, absolute);
    }
    {
        TestEnv env;
        File file(env);
        // The file is opened by a relative name, yet GetFilePath gives the absolute path, which
        // the error texts use too.
        ASSERT_TRUE(file.Open("m.eml", File::Mode::kRead));
        EXPECT_EQ(file.GetFilePath(), absolute);
        // The fault is added after the open, so the open succeeds and only the later operation on
        // m.eml fails.
        env.FailFile(row.op, "m.eml", row.error);
        try {
            char buffer[4];
            if (row.op == FileOp::kLength) file.GetLength();
            if (row.op == FileOp::kRead) file.Read(buffer, sizeof buffer);
            if (row.op == FileOp::kClose) file.Close();
            // Reached only if the operation did not raise.
            ADD_FAILURE() << "did not raise";
        } catch (const FileError& e) {
            EXPECT_EQ(platform::FileErrorText(e.cause(), e.path()), text);
        }
        // Exactly one fault fired; one that fired twice or not at all would change the count.
        EXPECT_EQ(env.failures(), 1);
    }
    // The file was released, the one whose close failed included.
    File again;
    // A second opening in the program is refused while another is open, so this create succeeds
    // only if the failing File released m.eml.
    EXPECT_TRUE(again.Open("m.eml", File::Mode::kCreateWrite));
}

INSTANTIATE_TEST_SUITE_P(File, FailureAfterTheOpen, ::testing::ValuesIn(kAfterOpenRows),
                         testsupport::RowName());

TEST(File, WriteFailuresAreReportedAndKeepWhatWasWritten) {
    TempDir dir;
    const std::string path = dir / "abuse000.eml";
    TestEnv env;
    File out(env);
    ASSERT_TRUE(out.Open(path, File::Mode::kCreateWrite));
    {
        // Only 12 bytes fit: the first write's 8 go through and the second gets 4 of its 8 before
        // raising disk full, so "ABCD" stays.
        env.FillDiskAfter("abuse000.eml", 12);
        out.Write("line 1\r\n", 8);
        try {
            out.Write("ABCDEFGH", 8);
            ADD_FAILURE() << "a short write did not raise";
        } catch (const FileError& e) {
            EXPECT_EQ(platform::FileErrorText(e.cause(), e.path()),
                      "Disk full while accessing " + path + ".");
        }
    }
    env.ClearFaults();
    // EDQUOT reads as disk full too, and nothing of "x" reaches the file, as the final content
    // shows.
    env.FailFile(FileOp::kWrite, "abuse000.eml", EDQUOT);
    EXPECT_THROW(out.Write("x", 1), FileError);
    env.ClearFaults();
    // With the faults cleared, the same open file takes writes again, continuing after the 12
    // bytes.
    out.Write("!", 1);
    out.Close();
    EXPECT_EQ(ReadBytes(path), "line 1\r\nABCD!");
}

TEST(File, RemoveDeletesByNameAndReportsAnUnnamedFile) {
    TempDir dir;
    const std::string path = dir / "results.htm";
    WriteBytes(path, "page");
    {
        TestEnv env;
        // The injected EACCES makes Remove raise with no path in its text, and the file stays in
        // place.
        env.FailFile(FileOp::kRemove, "results.htm", EACCES);
        try {
            File::Remove(path, env);
            ADD_FAILURE() << "the remove did not raise";
        } catch (const FileError& e) {
            EXPECT_EQ(platform::FileErrorText(e.cause(), e.path()),
                      "Access to an unnamed file was denied.");
        }
        EXPECT_TRUE(fs::exists(path));
    }
    // Remove without an env acts on the system itself.
    File::Remove(path);
    EXPECT_FALSE(fs::exists(path));
    // Removing a file already gone raises not-found, again for an unnamed file.
    try {
        File::Remove(path);
        ADD_FAILURE() << "removing a missing file did not raise";
    } catch (const FileError& e) {
        EXPECT_EQ(platform::FileErrorText(e.cause(), e.path()), "an unnamed file was not found.");
    }
}

TEST(File, BufferForAWholeFileOrOutOfMemory) {
    TempDir dir;
    WriteBytes(dir / "m.eml", "abc");
    WriteBytes(dir / "other.eml", "abc");
    TestEnv env;
    File file(env);
    ASSERT_TRUE(file.Open(dir / "m.eml", File::Mode::kRead));
    // AllocateBuffer returns a string of n zero bytes.
    EXPECT_EQ(file.AllocateBuffer(5), std::string(5, '\0'));
    // A size no memory can hold raises bad_alloc without counting as an injected failure, as
    // failures() at the end shows.
    EXPECT_THROW(file.AllocateBuffer(std::numeric_limits<std::uint64_t>::max()), std::bad_alloc);
    env.FailFile(FileOp::kAllocateBuffer, "m.eml", ENOMEM);
    // The injected ENOMEM on m.eml turns into bad_alloc as well.
    EXPECT_THROW(file.AllocateBuffer(1), std::bad_alloc);
    File other(env);
    ASSERT_TRUE(other.Open(dir / "other.eml", File::Mode::kRead));
    // The fault names m.eml only, so another file's zero-size buffer comes back as an empty
    // string.
    EXPECT_EQ(other.AllocateBuffer(0), "");
    EXPECT_EQ(env.failures(), 1);
}

// A fault names its file and, when it says so, the way the file was opened;
// every other file and operation goes to the system.
TEST(TestEnv, FailsOnlyItsOwnFileOperationAndMode) {
    TempDir dir;
    WriteBytes(dir / "m.eml", "abc");
    WriteBytes(dir / "results.htm", "page");
    TestEnv env;
    // This fault fires only on a create of m.eml, not on a read.
    env.FailFile(FileOp::kOpen, "m.eml", EACCES, File::Mode::kCreateWrite);
    env.FailFile(FileOp::kRead, "results.htm", EIO);
    File file(env);
    EXPECT_FALSE(file.Open(dir / "m.eml", File::Mode::kCreateWrite));
    ASSERT_TRUE(file.Open(dir / "m.eml", File::Mode::kRead)) << "another mode";
    EXPECT_EQ(file.GetLength(), 3u);
    char buffer[4];
    // The read fault names results.htm, so reading m.eml returns all 3 bytes.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u) << "another file";
    ASSERT_TRUE(file.Open(dir / "results.htm", File::Mode::kRead));
    EXPECT_THROW(file.Read(buffer, sizeof buffer), FileError);
    // failures() counts the faults that fired: the create of m.eml and the read of results.htm.
    EXPECT_EQ(env.failures(), 2);
    env.ClearFaults();
    EXPECT_TRUE(file.Open(dir / "m.eml", File::Mode::kCreateWrite));
    // ClearFaults drops both faults and sets the count back to 0.
    EXPECT_EQ(env.failures(), 0);
}

}  // namespace
