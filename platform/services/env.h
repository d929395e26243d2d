#pragma once

// The operating system as the program's services use it. The file service,
// the Internet layer, the shell and the help engine make every call that can
// fail through an Env. The real system is the default; a test hands in a
// wrapper (an EnvWrapper that overrides one operation) to make that operation
// fail on one file or URL, and so reaches every failure path without any test
// hook in the services themselves.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class InternetSession;
class InternetPage;

// How a file is opened (see File).
enum class FileMode {
    kRead,         // an existing regular file, for reading only
    kReadNoLink,   // the same, but a symbolic link at the last part of the
                   // path is never followed (for working files of fixed names)
    kCreateWrite,  // created, or cut to length 0 once locked; writing only;
                   // a symbolic link at the last part of the path is never followed
};

// How long an Internet operation waits: to connect to a server, for the next
// bytes of a response once connected, and for a whole page from its request
// to the end of its body (so that a page that never ends cannot hold the
// program for ever).
struct InternetTimeouts {
    std::chrono::milliseconds connect{60'000};
    std::chrono::milliseconds receive{60'000};
    std::chrono::milliseconds page{600'000};
};

// One request to the desktop shell's open action (see ShellExecute).
struct ShellRequest {
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int showCommand = 0;
};

class Env {
public:
    Env() = default;
    virtual ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    // The real system; it lives as long as the process.
    static Env& Default();

    // ---- Files. `path` is the file's absolute path as File holds it. Each
    // returns 0 or the errno value that the system reported.

    // Opens `path` in `mode` for the caller's sole use and sets `fd`.
    virtual int OpenFile(const std::string& path, FileMode mode, int& fd);
    virtual int FileLength(const std::string& path, int fd, std::uint64_t& length);
    // Reads up to `count` bytes; `done` says how many (fewer only at the end).
    virtual int ReadFile(const std::string& path, int fd, void* buffer, std::size_t count,
                         std::size_t& done);
    // Writes `count` bytes; `done` says how many the device took, also on error.
    virtual int WriteFile(const std::string& path, int fd, const void* buffer, std::size_t count,
                          std::size_t& done);
    // Releases `fd` whatever it returns.
    virtual int CloseFile(const std::string& path, int fd);
    // Deletes the file or link `path` by name.
    virtual int RemoveFile(const std::string& path);
    // A buffer of `length` zero bytes for the file `path`; raises
    // std::bad_alloc when none can be had.
    virtual std::string AllocateBuffer(const std::string& path, std::uint64_t length);

    // ---- The Internet layer (see internet.h for what each does and raises).
    virtual InternetTimeouts Timeouts() const;
    virtual InternetSession OpenSession(const std::string& userAgent);
    virtual InternetPage OpenUrl(InternetSession& session, const std::string& url);
    virtual std::size_t ReadPage(InternetPage& page, void* buffer, std::size_t size);
    // Release the handle; the result says whether the close succeeded.
    virtual bool ClosePage(InternetPage& page) noexcept;
    virtual bool CloseSession(InternetSession& session) noexcept;

    // ---- The desktop (see shell.h and win_help.h).
    virtual bool Launch(const ShellRequest& request);
    virtual bool ShowHelp(const std::string& helpFile, unsigned command, unsigned long data);
    // Where the program's help pages may be, in the order to look: on the
    // real system HelpFoldersFor(ModulePath(), AppName()) (help_pages.h).
    virtual std::vector<std::string> HelpFolders() const;
};

// An Env that passes every call to another one; override what should differ.
class EnvWrapper : public Env {
public:
    explicit EnvWrapper(Env& target) : target_(target) {}
    Env& target() const { return target_; }

    int OpenFile(const std::string& path, FileMode mode, int& fd) override;
    int FileLength(const std::string& path, int fd, std::uint64_t& length) override;
    int ReadFile(const std::string& path, int fd, void* buffer, std::size_t count,
                 std::size_t& done) override;
    int WriteFile(const std::string& path, int fd, const void* buffer, std::size_t count,
                  std::size_t& done) override;
    int CloseFile(const std::string& path, int fd) override;
    int RemoveFile(const std::string& path) override;
    std::string AllocateBuffer(const std::string& path, std::uint64_t length) override;
    InternetTimeouts Timeouts() const override;
    InternetSession OpenSession(const std::string& userAgent) override;
    InternetPage OpenUrl(InternetSession& session, const std::string& url) override;
    std::size_t ReadPage(InternetPage& page, void* buffer, std::size_t size) override;
    bool ClosePage(InternetPage& page) noexcept override;
    bool CloseSession(InternetSession& session) noexcept override;
    bool Launch(const ShellRequest& request) override;
    bool ShowHelp(const std::string& helpFile, unsigned command, unsigned long data) override;
    std::vector<std::string> HelpFolders() const override;

private:
    Env& target_;
};

}  // namespace platform
