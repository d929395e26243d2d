#include "platform/services/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Reports errno through the error pipe and ends the child.
[[noreturn]] void FailChild(int errorPipe) {
    const int error = errno;
    [[maybe_unused]] ssize_t ignored = write(errorPipe, &error, sizeof error);
    _exit(127);
}

// Gives every signal its default handling and unblocks them all. Only
// async-signal-safe calls: it runs between fork and exec.
void ResetSignals() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the launched process between fork and exec, so it calls only
// async-signal-safe functions and touches only memory prepared beforehand.
[[noreturn]] void ExecChild(const char* program, char* const argv[], const char* directory,
                            int devNull, int errorPipe, int maxFd) {
    // Ignored signals would stay ignored across exec; the program gets the
    // defaults and an empty signal mask.
    ResetSignals();

    if (directory != nullptr && chdir(directory) != 0) FailChild(errorPipe);
    if (devNull == STDIN_FILENO) {
        if (fcntl(STDIN_FILENO, F_SETFD, 0) != 0) FailChild(errorPipe);
    } else if (dup2(devNull, STDIN_FILENO) < 0) {
        FailChild(errorPipe);
    }
    // Nothing of this program beyond the standard streams reaches the
    // launched one. The error pipe survives until exec succeeds.
    if (close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < maxFd; ++fd) {
            if (fd != errorPipe) close(fd);
        }
    }
    execv(program, argv);
    FailChild(errorPipe);
}

// Closes every descriptor from 3 up but `keepA` and `keepB`.
void CloseAllBut(int keepA, int keepB, int maxFd) {
    const int low = std::min(keepA, keepB), high = std::max(keepA, keepB);
    bool closed = true;
    if (low > 3) closed = close_range(3, static_cast<unsigned>(low - 1), 0) == 0;
    if (closed && high > low + 1) {
        closed =
            close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0) == 0;
    }
    if (closed) closed = close_range(static_cast<unsigned>(high + 1), UINT_MAX, 0) == 0;
    if (!closed) {
        for (int fd = 3; fd < maxFd; ++fd) {
            if (fd != keepA && fd != keepB) close(fd);
        }
    }
}

// Runs in the watcher: a process of its own that starts the program, waits
// for it and, when it could not be executed or ended other than with status
// 0, becomes the fallback. It calls only async-signal-safe functions. The
// error pipe reports only what keeps the program from starting at all (the
// directory, the fork); it is closed once the program has been forked.
[[noreturn]] void WatchChild(const char* program, char* const argv[], const char* fallback,
                             char* const fallbackArgv[], const char* directory, int devNull,
                             int errorPipe, int maxFd) {
    // The watcher must see its child end: a SIGCHLD that this program
    // ignores would have the child reaped unseen.
    ResetSignals();

    if (directory != nullptr && chdir(directory) != 0) FailChild(errorPipe);
    // The watcher may wait as long as the mail program runs: it holds
    // nothing of this program meanwhile.
    CloseAllBut(devNull, errorPipe, maxFd);
    if (devNull != STDIN_FILENO) dup2(devNull, STDIN_FILENO);
    const pid_t child = _Fork();
    if (child == 0) {
        close(errorPipe);
        ExecChild(program, argv, nullptr, devNull, -1, maxFd);
    }
    if (child < 0) FailChild(errorPipe);
    close(errorPipe);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) _exit(0);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) _exit(0);
    if (fallback == nullptr) _exit(0);
    ExecChild(fallback, fallbackArgv, nullptr, devNull, -1, maxFd);
}

std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Starts `program` with `args` (argv[0] first) detached: an intermediate
// child starts a new session, forks the program (or, given a fallback, the
// watcher) and exits at once, and is reaped here, so the program is adopted
// by init and outlives this process. Failures to start come back through a
// close-on-exec pipe.
bool Spawn(const std::string& program, const std::vector<std::string>& args,
           const std::string* fallback, const std::vector<std::string>* fallbackArgs,
           const std::string& directory) {
    std::vector<char*> argv = Argv(args);
    std::vector<char*> fallbackArgv = fallbackArgs != nullptr ? Argv(*fallbackArgs) : argv;
    const char* dir = directory.empty() ? nullptr : directory.c_str();

    Fd devNull(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (devNull.get() < 0) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);
    struct rlimit limit {};
    int maxFd = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        maxFd = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
    }

    // No handler of this program may run in the children.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        // _Fork runs no fork handlers, which this copy of a possibly
        // threaded process must not run again.
        const pid_t child = _Fork();
        if (child == 0) {
            if (fallbackArgs != nullptr) {
                WatchChild(program.c_str(), argv.data(), fallback ? fallback->c_str() : nullptr,
                           fallbackArgv.data(), dir, devNull.get(), writeEnd.get(), maxFd);
            }
            ExecChild(program.c_str(), argv.data(), dir, devNull.get(), writeEnd.get(), maxFd);
        }
        if (child < 0) {
            const int error = errno;
            [[maybe_unused]] ssize_t ignored = write(writeEnd.get(), &error, sizeof error);
        }
        _exit(0);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (middle < 0) return false;

    writeEnd.reset();
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(readEnd.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

}  // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& directory) {
    return Spawn(program, args, nullptr, nullptr, directory);
}

bool SpawnDetachedWithFallback(const std::string& program, const std::vector<std::string>& args,
                               const std::optional<std::string>& fallback,
                               const std::vector<std::string>& fallbackArgs,
                               const std::string& directory) {
    return Spawn(program, args, fallback ? &*fallback : nullptr, &fallbackArgs, directory);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The full path of the program `name` in PATH. Relative and empty folders of
// PATH are skipped, so a document in the current directory is never taken
// for a program.
std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const char* env = std::getenv("PATH");
    const std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') {
            std::string candidate = folder;
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace platform
