#pragma once

// brindle-lookupd run as a child process by a test.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

using namespace std::chrono_literals;

inline std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The program, started with `args`, and what it writes on standard error.
class Lookupd {
public:
    explicit Lookupd(std::vector<std::string> args, bool listen = true) {
        args.insert(args.begin(), BRINDLE_LOOKUPD_PROGRAM);
        if (listen) args.insert(args.begin() + 1, {"--listen", "127.0.0.1:0"});
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
        reader_ = std::thread([this, fd = pipeFds[0]] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                std::lock_guard lock(mutex_);
                log_.append(buffer, static_cast<std::size_t>(n));
                changed_.notify_all();
            }
            ::close(fd);
            std::lock_guard lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        });
        if (listen) {
            const std::string said = WaitForLog("listening on 127.0.0.1:");
            std::smatch port;
            if (std::regex_search(said, port, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"))) {
                port_ = std::stoi(port[1]);
            }
        }
    }

    // Every server a test leaves running must stop cleanly (and, in a
    // sanitizer build, with nothing found).
    ~Lookupd() {
        if (pid_ > 0) {
            const pid_t pid = pid_;
            const int status = Stop();
            if (status == -1) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            EXPECT_EQ(status, 0) << Log();
        }
        if (reader_.joinable()) reader_.join();
    }

    int port() const { return port_; }

    // The log once it holds `text` `times` times (or the program has ended).
    // A request's line is written after its reply has gone, so a client that
    // has its reply must still wait for the line.
    std::string WaitForLog(const std::string& text, std::size_t times = 1,
                           std::chrono::seconds limit = 20s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return ended_ || Count(log_, text) >= times; });
        return log_;
    }

    std::string Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

    // Sends `signal` (none: just waits) and returns the exit status, or -1
    // when the program has not ended within `limit`.
    int Stop(int signal = SIGTERM, std::chrono::seconds limit = 20s) {
        if (signal != 0) ::kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(10ms);
        }
        pid_ = 0;
        if (reader_.joinable()) reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string log_;
    bool ended_ = false;
};

}  // namespace testsupport
