/*
 * Wraps a POSIX descriptor as a File that opens only regular files under an exclusive advisory
 * lock, reads, writes, closes and removes, and turns each errno into a FileError whose cause comes
 * from FileCauseFromErrno. Before touching the system, each operation asks ScopedFileFault::Take
 * for its FileOp. A nonzero answer is raised (or, for Open, left in errno) instead of the system's
 * result, so a test can fail any step on a real file. Faults form a stack through one global
 * pointer: each links to the fault it hides and restores it when destroyed, so faults must end in
 * the reverse order they began. The other members use the descriptor that Open set.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace platform {

// Several errno values share one cause, and any value not listed becomes kGeneric.
int FileCauseFromErrno(int error) {
    switch (error) {
        case ENOENT:
        // EBADF is what fstat, read or write report for a File whose Open failed or never ran (fd_
        // is -1), so such a File reads as a missing file.
        case EBADF:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kBadPath;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case EISDIR:
            return kAccessDenied;
        case EINVAL:
        case ENXIO:
        case ENODEV:
        case ENOEXEC:
        case ESTALE:
            return kInvalidFile;
        case ENOTEMPTY:
            return kRemoveCurrentDir;
        case EMLINK:
            return kDirectoryFull;
        case ESPIPE:
        case EOVERFLOW:
            return kBadSeek;
        case EIO:
        case ENOMEDIUM:
        case ECANCELED:
        case EINTR:
            return kHardIO;
        // A file in use elsewhere (a busy mount point, say), not the
        // current directory.
        case EWOULDBLOCK:
        case ETXTBSY:
        case EBUSY:
            return kSharingViolation;
        case ENOLCK:
        case EDEADLK:
            return kLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        default:
            return kGeneric;
    }
}

namespace {

// The innermost live fault; faults link to the one they hide.
ScopedFileFault* g_innermostFault = nullptr;

// Falls back to the path as given when the absolute form can't be built, so errors still carry a
// name.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

[[noreturn]] void Raise(int error, const std::string& path) {
    throw FileError(FileCauseFromErrno(error), path);
}

// Opens `path` as a regular file for the caller's sole use, or returns -1.
int OpenExclusive(const std::string& path, File::Mode mode) {
    // O_NONBLOCK keeps the open of a FIFO or a device from waiting; O_TRUNC is
    // left out so that nothing is cut before the lock is held.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
        case File::Mode::kRead:
            flags |= O_RDONLY;
            break;
        case File::Mode::kReadNoLink:
            flags |= O_RDONLY | O_NOFOLLOW;
            break;
        case File::Mode::kCreateWrite:
            flags |= O_WRONLY | O_CREAT | O_NOFOLLOW;
            break;
    }
    // The 0666 mode matters only with O_CREAT, and the umask trims it.
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    // The regular-file test and the lock run on the opened descriptor, so they check the very file
    // that was opened. LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which
    // maps to kSharingViolation.
    bool usable =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (usable) {
        // Once the lock is held, O_NONBLOCK is cleared so later reads and writes behave as on any
        // regular file.
        const int status = ::fcntl(fd, F_GETFL);
        usable = status != -1 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    }
    // Truncation waits until the lock is held, so a file another process has locked is never cut.
    if (usable && mode == File::Mode::kCreateWrite) usable = ::ftruncate(fd, 0) == 0;
    if (!usable) {
        // close() may overwrite errno, so the first failure is saved and put back for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

// ---- ScopedFileFault ----------------------------------------------------------

ScopedFileFault::ScopedFileFault(FileOp op, int error, int succeedFirst)
    : op_(op), error_(error), passesLeft_(succeedFirst), outer_(g_innermostFault) {
    // Pushes this fault onto the stack; the destructor pops it by restoring outer_.
    g_innermostFault = this;
}

ScopedFileFault::~ScopedFileFault() {
    g_innermostFault = outer_;
}

// Only the innermost fault for `op` is used, because both branches return. It lets its first
// passesLeft_ calls pass, then fails every later one with error_ and counts it in failures_. With
// succeedFirst 2, the first two calls return 0 and the third returns the error. Outer faults for
// the same op stay hidden while it lives.
int ScopedFileFault::Take(FileOp op) {
    for (ScopedFileFault* fault = g_innermostFault; fault != nullptr; fault = fault->outer_) {
        if (fault->op_ != op) continue;
        if (fault->passesLeft_ > 0) {
            --fault->passesLeft_;
            return 0;
        }
        ++fault->failures_;
        return fault->error_;
    }
    return 0;
}

// ---- File ---------------------------------------------------------------------

File::~File() {
    Release();
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// Closes without reporting anything; the destructor and move assignment use it, while Close is the
// call that reports errors.
void File::Release() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool File::Open(const std::string& path, Mode mode) {
    Release();
    path_ = AbsolutePath(path);
    // path_ is already set, and an injected failure leaves errno set just as a real one would, so
    // callers read the cause the same way.
    if (const int fault = ScopedFileFault::Take(FileOp::kOpen)) {
        errno = fault;
        return false;
    }
    fd_ = OpenExclusive(path, mode);
    return fd_ >= 0;
}

std::uint64_t File::GetLength() const {
    if (const int fault = ScopedFileFault::Take(FileOp::kLength)) Raise(fault, path_);
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Raise(errno, path_);
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t File::Read(void* buffer, std::size_t count) {
    if (const int fault = ScopedFileFault::Take(FileOp::kRead)) Raise(fault, path_);
    auto* at = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One read may return less than asked (large counts, signals); keep
    // going until the count or the end of the file.
    while (done < count) {
        const ssize_t n = ::read(fd_, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Raise(errno, path_);
        }
        // A zero read is the end of the file, so fewer than `count` bytes come back only there.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void File::Write(const void* buffer, std::size_t count) {
    const auto* at = static_cast<const char*>(buffer);
    // The kShortWrite fault acts like a device that fills part way: half the count is written (5
    // of 10 bytes, none of 1), then kDiskFull is raised. Any other fault is raised before anything
    // is written.
    if (const int fault = ScopedFileFault::Take(FileOp::kWrite)) {
        if (fault != kShortWrite) Raise(fault, path_);
        count /= 2;
        if (count > 0 && ::write(fd_, at, count) < 0) Raise(errno, path_);
        throw FileError(kDiskFull, path_);
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Raise(errno, path_);
        }
        // A device that takes nothing more is full.
        if (n == 0) throw FileError(kDiskFull, path_);
        done += static_cast<std::size_t>(n);
    }
}

void File::Close() {
    if (fd_ < 0) return;
    // fd_ is cleared first, so whatever is raised below, the destructor never closes this
    // descriptor again.
    const int fd = std::exchange(fd_, -1);
    const int fault = ScopedFileFault::Take(FileOp::kClose);
    // The descriptor is gone after close() whatever it reports, so it is
    // never closed twice; an interrupted close has still closed it.
    if (::close(fd) != 0 && errno != EINTR && fault == 0) Raise(errno, std::string());
    if (fault != 0) Raise(fault, std::string());
}

std::string File::AllocateBuffer(std::uint64_t length) {
    std::string buffer;
    // The max_size check keeps the cast to size_t from cutting down a 64-bit length. An injected
    // fault fails the same way a real shortage does.
    if (ScopedFileFault::Take(FileOp::kAllocateBuffer) != 0 || length > buffer.max_size()) {
        throw std::bad_alloc();
    }
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

void File::Remove(const std::string& path) {
    if (const int fault = ScopedFileFault::Take(FileOp::kRemove)) Raise(fault, std::string());
    // unlink removes the name, so a symbolic link is deleted and not the file it points to.
    if (::unlink(path.c_str()) != 0) Raise(errno, std::string());
}

}  // namespace platform
