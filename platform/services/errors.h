#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A failure of the file service. `cause` is one of the FileCause values
// (file_causes.h); `path` is the file's absolute path, or empty for an
// operation that carries no file name (a close, a delete by name).
class FileError : public std::runtime_error {
public:
    FileError(int cause, std::string path);
    int cause() const noexcept { return cause_; }
    const std::string& path() const noexcept { return path_; }

private:
    int cause_;
    std::string path_;
};

// A failure of the Internet layer, with the layer's code and its message text
// (empty when the layer has none).
class NetworkError : public std::runtime_error {
public:
    NetworkError(int code, std::string text);
    int code() const noexcept { return code_; }
    const std::string& text() const noexcept { return text_; }

private:
    int code_;
    std::string text_;
};

}  // namespace platform
