/*
 * Holds the real system's file operations for Env and File, which routes every call through its
 * Env so that a wrapper can change any result. The Env methods return 0 or an errno and do not
 * throw, except AllocateBuffer with std::bad_alloc. File turns a nonzero result into a FileError
 * through FileCauseFromErrno. The error carries the absolute path, or an empty one for close and
 * remove. File owns one descriptor at a time: moves hand it over and leave -1 behind.
 */
#include "platform/services/file.h"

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

namespace {

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

[[noreturn]] void Raise(int error, const std::string& path) {
    throw FileError(FileCauseFromErrno(error), path);
}

}  // namespace

// ---- The real system ------------------------------------------------------------

int Env::OpenFile(const std::string& path, FileMode mode, int& fd) {
    // O_NONBLOCK keeps the open of a FIFO or a device from waiting; O_TRUNC is
    // left out so that nothing is cut before the lock is held.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode) {
        case FileMode::kRead:
            flags |= O_RDONLY;
            break;
        case FileMode::kReadNoLink:
            flags |= O_RDONLY | O_NOFOLLOW;
            break;
        case FileMode::kCreateWrite:
            flags |= O_WRONLY | O_CREAT | O_NOFOLLOW;
            break;
    }
    const int opened = ::open(path.c_str(), flags, 0666);
    if (opened < 0) return errno;
    struct stat info {};
    int error = 0;
    // Each check runs only if the one before passed, and the first failure's errno is kept. A file
    // that isn't regular (a directory, FIFO or device) reports EINVAL, which maps to kInvalidFile.
    if (::fstat(opened, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
    } else {
        const int status = ::fcntl(opened, F_GETFL);
        if (status == -1 || ::fcntl(opened, F_SETFL, status & ~O_NONBLOCK) != 0) {
            error = errno;
        } else if (mode == FileMode::kCreateWrite && ::ftruncate(opened, 0) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        ::close(opened);
        return error;
    }
    fd = opened;
    return 0;
}

int Env::FileLength(const std::string&, int fd, std::uint64_t& length) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    // st_size is the byte length of the regular file that OpenFile checked.
    length = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int Env::ReadFile(const std::string&, int fd, void* buffer, std::size_t count, std::size_t& done) {
    auto* at = static_cast<char*>(buffer);
    done = 0;
    // One read may return less than asked (large counts, signals); keep
    // going until the count or the end of the file.
    while (done < count) {
        const ssize_t n = ::read(fd, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int Env::WriteFile(const std::string&, int fd, const void* buffer, std::size_t count,
                   std::size_t& done) {
    const auto* at = static_cast<const char*>(buffer);
    done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A device that takes nothing more is full.
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int Env::CloseFile(const std::string&, int fd) {
    // The descriptor is gone after close() whatever it reports, so it is
    // never closed twice; an interrupted close has still closed it.
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

int Env::RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) != 0 ? errno : 0;
}

std::string Env::AllocateBuffer(const std::string&, std::uint64_t length) {
    std::string buffer;
    // The max_size check keeps the cast to size_t from cutting down a 64-bit length.
    if (length > buffer.max_size()) throw std::bad_alloc();
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

// ---- File ---------------------------------------------------------------------

File::~File() {
    Release();
}

// The Env pointer is copied, so the new File keeps using the source's Env.
File::File(File&& other) noexcept
    : env_(other.env_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Release();
        env_ = other.env_;
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

// Closes straight through the system, not the Env, and reports nothing; Close is the call that
// reports errors.
void File::Release() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool File::Open(const std::string& path, Mode mode) {
    Release();
    path_ = AbsolutePath(path);
    int fd = -1;
    // On failure fd_ stays -1 from Release and path_ keeps the absolute name. Nothing is raised,
    // so the caller decides what to do.
    if (env_->OpenFile(path_, mode, fd) != 0) return false;
    fd_ = fd;
    return true;
}

std::uint64_t File::GetLength() const {
    std::uint64_t length = 0;
    if (const int error = env_->FileLength(path_, fd_, length)) Raise(error, path_);
    return length;
}

std::size_t File::Read(void* buffer, std::size_t count) {
    std::size_t done = 0;
    // A count below `count` means the end of the file was reached.
    if (const int error = env_->ReadFile(path_, fd_, buffer, count, done)) Raise(error, path_);
    return done;
}

void File::Write(const void* buffer, std::size_t count) {
    std::size_t done = 0;
    const int error = env_->WriteFile(path_, fd_, buffer, count, done);
    // ENOSPC and a success that took fewer bytes than asked (a wrapper reporting done 3 of 10,
    // say) both become kDiskFull. Any other error goes through the errno table.
    if (error == ENOSPC || (error == 0 && done < count)) throw FileError(kDiskFull, path_);
    if (error != 0) Raise(error, path_);
}

void File::Close() {
    if (fd_ < 0) return;
    // fd_ is cleared before the Env is called, so a raised error never leads the destructor to
    // close the descriptor again.
    const int fd = std::exchange(fd_, -1);
    if (const int error = env_->CloseFile(path_, fd)) Raise(error, std::string());
}

std::string File::AllocateBuffer(std::uint64_t length) const {
    return env_->AllocateBuffer(path_, length);
}

// Static: it needs no open File, only an Env, and deletes by name with an empty path in its error.
void File::Remove(const std::string& path, Env& env) {
    if (const int error = env.RemoveFile(path)) Raise(error, std::string());
}

}  // namespace platform
