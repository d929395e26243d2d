#pragma once

// The causes of file errors: which system errors each one stands for and the
// sentence that reports it, side by side.

#include <string>

namespace platform {

enum FileCause {
    kGeneric = 1,            // any file error not listed below
    kFileNotFound = 2,       // file not found; an invalid file handle
    kBadPath = 3,            // path not found; an invalid or over-long name
    kTooManyOpenFiles = 4,   // too many open files
    kAccessDenied = 5,       // access denied; a read-only medium; the file exists
    kInvalidFile = 6,        // a bad format; an unusable device or handle
    kRemoveCurrentDir = 7,   // removing the current or a non-empty directory
    kDirectoryFull = 8,      // no room for a new directory entry
    kBadSeek = 9,            // a seek error
    kHardIO = 10,            // a device not ready, a data error, an aborted I/O
    kSharingViolation = 11,  // the file is in use by another opener
    kLockViolation = 12,     // a lock violation
    kDiskFull = 13,          // disk full; a write that wrote fewer bytes than asked
    kEndOfFile = 14,         // reading past the end of the file
};

// The cause that reports the system error `error` (an errno value). Errors
// the causes do not name give kGeneric.
int FileCauseFromErrno(int error);

// The text that reports a file error: the cause's sentence with the path (or
// "an unnamed file" when `path` is empty) in place of %1. A cause outside 1
// to 14 reads as kGeneric.
std::string FileErrorText(int cause, const std::string& path);

}  // namespace platform
