/*
 * Gives Env a process-wide default and default timeouts, and makes EnvWrapper a plain forwarder.
 * Each override calls the same method on target_ with the same arguments and returns its result
 * unchanged. A subclass that overrides one operation therefore keeps the target's behavior for all
 * the others. target_ is a reference, so the target must outlive the wrapper.
 */
#include "platform/services/env.h"

#include "platform/services/internet.h"

namespace platform {

// The real operations are defined beside the service they belong to (file.cpp,
// internet.cpp, shell.cpp, win_help.cpp, help_pages.cpp).

Env::~Env() = default;

// A function-local static, built on the first call and kept until exit; every caller gets the same
// object.
Env& Env::Default() {
    static Env system;
    return system;
}

// A default-constructed InternetTimeouts: 60 s to connect, 60 s between received bytes, and 600 s
// for a whole page.
InternetTimeouts Env::Timeouts() const {
    return {};
}

int EnvWrapper::OpenFile(const std::string& path, FileMode mode, int& fd) {
    return target_.OpenFile(path, mode, fd);
}
int EnvWrapper::FileLength(const std::string& path, int fd, std::uint64_t& length) {
    return target_.FileLength(path, fd, length);
}
int EnvWrapper::ReadFile(const std::string& path, int fd, void* buffer, std::size_t count,
                         std::size_t& done) {
    return target_.ReadFile(path, fd, buffer, count, done);
}
int EnvWrapper::WriteFile(const std::string& path, int fd, const void* buffer, std::size_t count,
                          std::size_t& done) {
    return target_.WriteFile(path, fd, buffer, count, done);
}
int EnvWrapper::CloseFile(const std::string& path, int fd) {
    return target_.CloseFile(path, fd);
}
int EnvWrapper::RemoveFile(const std::string& path) {
    return target_.RemoveFile(path);
}
std::string EnvWrapper::AllocateBuffer(const std::string& path, std::uint64_t length) {
    return target_.AllocateBuffer(path, length);
}
InternetTimeouts EnvWrapper::Timeouts() const {
    return target_.Timeouts();
}
InternetSession EnvWrapper::OpenSession(const std::string& userAgent) {
    return target_.OpenSession(userAgent);
}
InternetPage EnvWrapper::OpenUrl(InternetSession& session, const std::string& url) {
    return target_.OpenUrl(session, url);
}
std::size_t EnvWrapper::ReadPage(InternetPage& page, void* buffer, std::size_t size) {
    return target_.ReadPage(page, buffer, size);
}
// These overrides are noexcept, so a target that throws here ends the program through
// std::terminate.
bool EnvWrapper::ClosePage(InternetPage& page) noexcept {
    return target_.ClosePage(page);
}
bool EnvWrapper::CloseSession(InternetSession& session) noexcept {
    return target_.CloseSession(session);
}
bool EnvWrapper::Launch(const ShellRequest& request) {
    return target_.Launch(request);
}
bool EnvWrapper::ShowHelp(const std::string& helpFile, unsigned command, unsigned long data) {
    return target_.ShowHelp(helpFile, command, data);
}
std::vector<std::string> EnvWrapper::HelpFolders() const {
    return target_.HelpFolders();
}

}  // namespace platform
