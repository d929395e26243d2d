#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/services/env.h"
#include "platform/services/errors.h"
#include "platform/services/file_causes.h"

namespace platform {

// A file of the file service. Every file is opened in binary mode and shared
// with no other opener while it is open (an exclusive, non-blocking flock
// taken before anything is read, written or cut). A failed Open only returns
// false; every other failure raises FileError with the cause and the file's
// absolute path ("an unnamed file" for Close and Remove). Every system call
// goes through the Env given at construction.
class File {
public:
    using Mode = FileMode;

    explicit File(Env& env = Env::Default()) : env_(&env) {}
    ~File();  // closes an open file, ignoring errors
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens `path`, relative names against the current directory. Returns
    // false, raising nothing, when the file cannot be opened: missing, not a
    // regular file (a directory, a FIFO, a device), access denied, or locked
    // by another opener; a create that fails leaves an existing file as it
    // was. A File that is already open is closed first, ignoring errors.
    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return fd_ >= 0; }
    // The path given at the opening, made absolute against the current
    // directory of that moment (not otherwise normalised).
    const std::string& GetFilePath() const { return path_; }

    // The file's length in bytes.
    std::uint64_t GetLength() const;
    // Reads up to `count` bytes from the current position; returns how many
    // were read, fewer than `count` only at the end of the file.
    std::size_t Read(void* buffer, std::size_t count);
    // Writes all `count` bytes, or raises; a write the device takes only in
    // part raises kDiskFull, and the part written stays in the file.
    void Write(const void* buffer, std::size_t count);
    // Closes the file; the descriptor is released even when this raises.
    // Closing a File that is not open does nothing.
    void Close();

    // A buffer of `length` bytes (zeros) to read this whole file into.
    // Raises std::bad_alloc when no buffer of that size can be had.
    std::string AllocateBuffer(std::uint64_t length) const;

    // Deletes the file (or the link) `path` by name.
    static void Remove(const std::string& path, Env& env = Env::Default());

private:
    void Release() noexcept;

    Env* env_;
    int fd_ = -1;
    std::string path_;
};

}  // namespace platform
