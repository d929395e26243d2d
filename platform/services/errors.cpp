/*
 * Builds the what() text: FileError's comes from FileErrorText(cause, path), and NetworkError's
 * from the layer's text or a fixed fallback when that text is empty, while text() stays empty.
 */
#include "platform/services/errors.h"

#include "platform/services/file_causes.h"

namespace platform {

FileError::FileError(int cause, std::string path)
    : std::runtime_error(FileErrorText(cause, path)), cause_(cause), path_(std::move(path)) {}

NetworkError::NetworkError(int code, std::string text)
    : std::runtime_error(text.empty() ? "Internal application error." : text),
      code_(code),
      text_(std::move(text)) {}

}  // namespace platform
