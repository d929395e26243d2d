/*
 * Translates errno values into FileCause numbers and turns a cause and a path into the sentence
 * that reports it. FileCauseFromErrno folds each listed errno into one cause, so several system
 * errors share a cause, and anything unlisted becomes kGeneric. FileErrorText looks the cause up
 * in a table indexed by cause minus one and puts the path in place of the sentence's %1.
 */
#include "platform/services/file_causes.h"

#include <array>
#include <cerrno>

namespace platform {

int FileCauseFromErrno(int error) {
    switch (error) {
        case ENOENT:
        // A bad descriptor reads as not found.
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
        // An existing file met by an exclusive create, or a directory opened as a file, reads as
        // access denied.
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
        // An interrupted call is reported as a hard I/O error.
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

// One sentence per cause, in cause order: kGeneric (1) is index 0 and kEndOfFile (14) index 13.
// FileCauseFromErrno never yields kEndOfFile, so only callers that name it directly reach the last
// sentence.
constexpr std::array<const char*, 14> kCauseTexts = {
    "An unknown error occurred while accessing %1.",
    "%1 was not found.",
    "%1 contains an invalid path.",
    "%1 could not be opened because there are too many open files.",
    "Access to %1 was denied.",
    "An invalid file handle was associated with %1.",
    "%1 could not be removed because it is the current directory.",
    "%1 could not be created because the directory is full.",
    "Seek failed on %1",
    "A hardware I/O error was reported while accessing %1.",
    "A sharing violation occurred while accessing %1.",
    "A locking violation occurred while accessing %1.",
    "Disk full while accessing %1.",
    "An attempt was made to access %1 past its end.",
};

}  // namespace

std::string FileErrorText(int cause, const std::string& path) {
    // For example, cause 0 or 15 falls back to kGeneric and gives the unknown-error sentence, and
    // cause 5 reads index 4, "Access to %1 was denied.".
    if (cause < 1 || cause > static_cast<int>(kCauseTexts.size())) cause = kGeneric;
    std::string text = kCauseTexts[static_cast<size_t>(cause - 1)];
    const std::string name = path.empty() ? "an unnamed file" : path;
    // The path is inserted once; a "%1" inside the path itself stays as it is.
    const auto at = text.find("%1");
    // Every sentence in the table holds exactly one %1, so find always succeeds here, and replace
    // swaps those two characters for the name.
    text.replace(at, 2, name);
    return text;
}

}  // namespace platform
