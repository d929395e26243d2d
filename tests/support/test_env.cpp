/*
 * Wraps a real Env and puts a fault check in front of each file and Internet call. Each call looks
 * through the faults in the order they were added, and the first match wins: file calls return its
 * errno, buffer allocation throws std::bad_alloc, Internet calls throw InternetError, and close
 * calls still release and then report failure. Every fault that fires adds one to failures_.
 * modes_ keeps the mode of each descriptor opened here, so a fault limited to one mode can fire on
 * later calls that only have the fd. room_ counts down the bytes each named file may still take.
 */
#include "tests/support/test_env.h"

#include <cerrno>
#include <new>

#include "platform/services/internet.h"
#include "platform/services/shell.h"
#include "platform/services/win_help.h"

namespace testsupport {

namespace {

// "results.txt" matches "/tmp/w/results.txt" but not "/tmp/w/oldresults.txt", because the suffix
// must start at a "/".
bool NameMatches(const std::string& path, const std::string& name) {
    if (name.empty()) return true;
    return path == name || (path.size() > name.size() && path.ends_with("/" + name));
}

}  // namespace

void TestEnv::FailFile(FileOp op, const std::string& name, int error,
                       std::optional<platform::FileMode> mode) {
    fileFaults_.push_back({op, name, error, mode});
}

void TestEnv::FillDiskAfter(const std::string& name, std::uint64_t bytes) {
    room_[name] = bytes;
}

void TestEnv::FailInternet(InternetOp op, const std::string& urlPart, int code) {
    internetFaults_.push_back({op, urlPart, code});
}

void TestEnv::ClearFaults() {
    fileFaults_.clear();
    internetFaults_.clear();
    room_.clear();
    failures_ = 0;
}

// A fault limited to a mode fires only on a descriptor opened through OpenFile in that mode. Calls
// made with fd -1 (remove, allocate) are never in modes_, so such faults skip them.
int TestEnv::FileFaultFor(FileOp op, const std::string& path, int fd) {
    for (const FileFault& f : fileFaults_) {
        if (f.op != op || !NameMatches(path, f.name)) continue;
        if (f.mode) {
            const auto open = modes_.find(fd);
            if (open == modes_.end() || open->second != *f.mode) continue;
        }
        ++failures_;
        return f.error;
    }
    return 0;
}

int TestEnv::InternetFaultFor(InternetOp op, const std::string& url) {
    for (const InternetFault& f : internetFaults_) {
        if (f.op != op || url.find(f.urlPart) == std::string::npos) continue;
        ++failures_;
        return f.code;
    }
    return 0;
}

// No descriptor exists yet, so the mode is checked against the requested one directly. It is
// recorded only on success, for FileFaultFor to use later.
int TestEnv::OpenFile(const std::string& path, platform::FileMode mode, int& fd) {
    for (const FileFault& f : fileFaults_) {
        if (f.op == FileOp::kOpen && NameMatches(path, f.name) && (!f.mode || *f.mode == mode)) {
            ++failures_;
            return f.error;
        }
    }
    const int error = EnvWrapper::OpenFile(path, mode, fd);
    if (error == 0) modes_[fd] = mode;
    return error;
}

int TestEnv::FileLength(const std::string& path, int fd, std::uint64_t& length) {
    if (const int error = FileFaultFor(FileOp::kLength, path, fd)) return error;
    return EnvWrapper::FileLength(path, fd, length);
}

int TestEnv::ReadFile(const std::string& path, int fd, void* buffer, std::size_t count,
                      std::size_t& done) {
    if (const int error = FileFaultFor(FileOp::kRead, path, fd)) return error;
    return EnvWrapper::ReadFile(path, fd, buffer, count, done);
}

int TestEnv::WriteFile(const std::string& path, int fd, const void* buffer, std::size_t count,
                       std::size_t& done) {
    // Reset first, so a write failed by a fault reports no bytes written.
    done = 0;
    if (const int error = FileFaultFor(FileOp::kWrite, path, fd)) return error;
    // Example: with room 100, a write of 150 stores 100, sets done to 100 and returns ENOSPC. Room
    // is now 0, so the next non-empty write stores nothing and fails too.
    for (auto& [name, room] : room_) {
        if (!NameMatches(path, name) || count <= room) continue;
        ++failures_;
        const std::size_t fits = static_cast<std::size_t>(room);
        room = 0;
        if (fits > 0) {
            const int error = EnvWrapper::WriteFile(path, fd, buffer, fits, done);
            if (error != 0) return error;
        }
        return ENOSPC;
    }
    const int error = EnvWrapper::WriteFile(path, fd, buffer, count, done);
    // Writes that fit still use up room, under every name that matches the path.
    for (auto& [name, room] : room_) {
        if (NameMatches(path, name)) room -= done;
    }
    return error;
}

int TestEnv::CloseFile(const std::string& path, int fd) {
    // The fault is looked up before the descriptor's mode is erased, because a mode-limited fault
    // needs it. The real close runs anyway, so the descriptor never stays open.
    const int fault = FileFaultFor(FileOp::kClose, path, fd);
    modes_.erase(fd);
    const int error = EnvWrapper::CloseFile(path, fd);
    return fault != 0 ? fault : error;
}

int TestEnv::RemoveFile(const std::string& path) {
    if (const int error = FileFaultFor(FileOp::kRemove, path, -1)) return error;
    return EnvWrapper::RemoveFile(path);
}

std::string TestEnv::AllocateBuffer(const std::string& path, std::uint64_t length) {
    // The fault's errno is not used: any matching fault raises std::bad_alloc.
    if (FileFaultFor(FileOp::kAllocateBuffer, path, -1) != 0) throw std::bad_alloc();
    return EnvWrapper::AllocateBuffer(path, length);
}

platform::InternetTimeouts TestEnv::Timeouts() const {
    return timeouts_ ? *timeouts_ : EnvWrapper::Timeouts();
}

platform::InternetSession TestEnv::OpenSession(const std::string& userAgent) {
    // A session has no URL, and "" only contains an empty urlPart, so only faults given with an
    // empty part reach sessions.
    if (const int code = InternetFaultFor(InternetOp::kOpen, ""))
        throw platform::InternetError(code);
    return EnvWrapper::OpenSession(userAgent);
}

platform::InternetPage TestEnv::OpenUrl(platform::InternetSession& session,
                                        const std::string& url) {
    if (const int code = InternetFaultFor(InternetOp::kOpenUrl, url)) {
        throw platform::InternetError(code);
    }
    return EnvWrapper::OpenUrl(session, url);
}

std::size_t TestEnv::ReadPage(platform::InternetPage& page, void* buffer, std::size_t size) {
    if (const int code = InternetFaultFor(InternetOp::kRead, page.url())) {
        throw platform::InternetError(code);
    }
    return EnvWrapper::ReadPage(page, buffer, size);
}

bool TestEnv::ClosePage(platform::InternetPage& page) noexcept {
    // These closes are noexcept, so a fault becomes a false result. The real close still runs
    // first.
    const bool fails = InternetFaultFor(InternetOp::kClose, page.url()) != 0;
    return EnvWrapper::ClosePage(page) && !fails;
}

bool TestEnv::CloseSession(platform::InternetSession& session) noexcept {
    const bool fails = InternetFaultFor(InternetOp::kClose, "") != 0;
    return EnvWrapper::CloseSession(session) && !fails;
}

bool TestEnv::Launch(const platform::ShellRequest& request) {
    // Without a launcher, *this is passed on, so the real launch sees this Env's help folders and
    // file faults.
    return launcher_ ? launcher_(request) : platform::LaunchOnDesktop(request, *this);
}

bool TestEnv::ShowHelp(const std::string& helpFile, unsigned command, unsigned long data) {
    return help_ ? help_(helpFile, command, data)
                 : platform::ShowHelpOnDesktop(helpFile, command, data, *this);
}

std::vector<std::string> TestEnv::HelpFolders() const {
    return helpFolders_ ? *helpFolders_ : EnvWrapper::HelpFolders();
}

}  // namespace testsupport
