#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/env.h"

namespace testsupport {

// The operations of the file service and the Internet layer a test can fail.
enum class FileOp { kOpen, kLength, kRead, kWrite, kClose, kRemove, kAllocateBuffer };
enum class InternetOp { kOpen, kOpenUrl, kRead, kClose };

// The system as a test wants it, handed to the code under test in place of
// the real one: it fails chosen operations on chosen files or URLs, sets the
// Internet timeouts, and takes shell and help requests instead of starting
// anything when asked to. Everything else goes to the real system.
class TestEnv : public platform::EnvWrapper {
public:
    explicit TestEnv(platform::Env& target = platform::Env::Default()) : EnvWrapper(target) {}

    // Makes `op` fail with errno `error` on every file whose path ends with
    // "/" + `name` (any file when `name` is empty), and only on files opened
    // in `mode` when one is given: Open returns false, Close releases the
    // descriptor and then fails, AllocateBuffer raises std::bad_alloc.
    void FailFile(FileOp op, const std::string& name, int error,
                  std::optional<platform::FileMode> mode = std::nullopt);
    // Gives the file `name` room for `bytes` more bytes: the write that
    // crosses it stores what fits and fails as a full disk.
    void FillDiskAfter(const std::string& name, std::uint64_t bytes);
    // Makes `op` fail with libcurl's code `code` for every URL that contains
    // `urlPart` (every URL, and the session, when it is empty).
    void FailInternet(InternetOp op, const std::string& urlPart, int code);
    // Drops every fault; the count of failures starts again at 0.
    void ClearFaults();
    // How many calls have failed by a fault since the last ClearFaults.
    int failures() const { return failures_; }

    void SetTimeouts(platform::InternetTimeouts timeouts) { timeouts_ = timeouts; }
    // Shell requests go to `launcher` (its answer is the result); without
    // one the real system answers them, through this Env (so its help
    // folders and file faults count).
    void SetLauncher(std::function<bool(const platform::ShellRequest&)> launcher) {
        launcher_ = std::move(launcher);
    }
    using HelpEngine = std::function<bool(const std::string&, unsigned, unsigned long)>;
    // Help requests go to `engine`; without one the real system answers
    // them, through this Env.
    void SetHelpEngine(HelpEngine engine) { help_ = std::move(engine); }
    // Where the program's help pages are looked for, in place of the folders
    // beside the running program.
    void SetHelpFolders(std::vector<std::string> folders) { helpFolders_ = std::move(folders); }

    int OpenFile(const std::string& path, platform::FileMode mode, int& fd) override;
    int FileLength(const std::string& path, int fd, std::uint64_t& length) override;
    int ReadFile(const std::string& path, int fd, void* buffer, std::size_t count,
                 std::size_t& done) override;
    int WriteFile(const std::string& path, int fd, const void* buffer, std::size_t count,
                  std::size_t& done) override;
    int CloseFile(const std::string& path, int fd) override;
    int RemoveFile(const std::string& path) override;
    std::string AllocateBuffer(const std::string& path, std::uint64_t length) override;
    platform::InternetTimeouts Timeouts() const override;
    platform::InternetSession OpenSession(const std::string& userAgent) override;
    platform::InternetPage OpenUrl(platform::InternetSession& session,
                                   const std::string& url) override;
    std::size_t ReadPage(platform::InternetPage& page, void* buffer, std::size_t size) override;
    bool ClosePage(platform::InternetPage& page) noexcept override;
    bool CloseSession(platform::InternetSession& session) noexcept override;
    bool Launch(const platform::ShellRequest& request) override;
    bool ShowHelp(const std::string& helpFile, unsigned command, unsigned long data) override;
    std::vector<std::string> HelpFolders() const override;

private:
    struct FileFault {
        FileOp op;
        std::string name;
        int error;
        std::optional<platform::FileMode> mode;
    };
    struct InternetFault {
        InternetOp op;
        std::string urlPart;
        int code;
    };
    // The error a fault gives this call, or 0.
    int FileFaultFor(FileOp op, const std::string& path, int fd);
    int InternetFaultFor(InternetOp op, const std::string& url);

    std::vector<FileFault> fileFaults_;
    std::vector<InternetFault> internetFaults_;
    std::map<std::string, std::uint64_t> room_;  // name -> bytes left
    std::map<int, platform::FileMode> modes_;    // open descriptors
    int failures_ = 0;
    std::optional<platform::InternetTimeouts> timeouts_;
    std::function<bool(const platform::ShellRequest&)> launcher_;
    HelpEngine help_;
    std::optional<std::vector<std::string>> helpFolders_;
};

}  // namespace testsupport
