#include "lookupd/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lookupd/access_log.h"
#include "lookupd/front_desk.h"

namespace lookupd {

namespace {

using Steady = std::chrono::steady_clock;

// Replies are small; a larger one (a big upgrade notice) goes out in
// pieces of this size.
constexpr std::size_t kOutputChunk = 256 * 1024;
// How long a connection that ends in an error waits for the client's
// unread bytes, so that closing does not reset the reply away.
constexpr std::chrono::milliseconds kLinger{500};

int MillisUntil(Steady::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1'000'000));
}

// Waits for `events` on `fd` until `deadline`.
bool WaitFor(int fd, short events, Steady::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MillisUntil(deadline));
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

std::string AddressText(const sockaddr_storage& address, int* port) {
    char text[INET6_ADDRSTRLEN] = "-";
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        *port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        *port = ntohs(v6->sin6_port);
    }
    return text;
}

// One client connection as cpp-httplib reads and writes it. Reads stop at
// the head limit or the deadline (the parser then sees an end of input);
// writes are kept until the reply is complete and sent in one go.
class Connection : public httplib::Stream {
public:
    enum class Problem { kNone, kTooLarge, kTimedOut, kPeerGone };

    Connection(int fd, int stopFd, const ServerLimits& limits)
        : fd_(fd), stopFd_(stopFd), limits_(limits) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            peer_ = AddressText(address, &peerPort_);
        }
        length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            local_ = AddressText(address, &localPort_);
        }
    }

    // Waits up to the timeout for the first byte of a request; false when
    // none comes, the client goes, or the server stops taking requests.
    bool AwaitRequest() {
        if (pos_ < in_.size()) return true;  // sent along with the last one
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        const Steady::time_point deadline = Steady::now() + limits_.timeout;
        for (;;) {
            const int n = ::poll(fds, 2, MillisUntil(deadline));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || (fds[0].revents == 0 && fds[1].revents != 0)) return false;
            return Fill();
        }
    }

    // A request begins: its head has the whole timeout and limit.
    void BeginRequest() {
        headBytes_ = 0;
        deadline_ = Steady::now() + limits_.timeout;
        problem_ = Problem::kNone;
        out_.clear();
    }

    Problem problem() const { return problem_; }
    const std::string& peer() const { return peer_; }

    // Replaces whatever reply the parser wrote.
    void ReplaceReply(std::string reply) { out_ = std::move(reply); }

    // Takes the header `name` out of the reply (as the parser wrote it).
    void DropHeader(std::string_view name) {
        const std::size_t end = out_.find("\r\n\r\n");
        const std::string line = "\r\n" + std::string(name) + ":";
        const std::size_t at = out_.find(line);
        if (at == std::string::npos || at >= end) return;
        out_.erase(at, out_.find("\r\n", at + 2) - at);
    }

    // The status of the reply being written, 0 when none.
    int ReplyStatus() const {
        if (!out_.starts_with("HTTP/1.") || out_.size() < 12) return 0;
        return std::atoi(out_.c_str() + 9);
    }

    // Sends the reply; false when the client does not take it in time.
    bool Flush() {
        const Steady::time_point deadline = Steady::now() + limits_.timeout;
        std::size_t sent = 0;
        while (sent < out_.size()) {
            const ssize_t n =
                ::send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitFor(fd_, POLLOUT, deadline)) return false;
            } else {
                return false;
            }
        }
        out_.clear();
        return true;
    }

    // Closes after an error reply: our side first, then whatever the client
    // still sends is read and dropped for a moment.
    void LingeringClose() {
        ::shutdown(fd_, SHUT_WR);
        const Steady::time_point deadline = Steady::now() + kLinger;
        char sink[4096];
        for (std::size_t total = 0; total < 64 * 1024;) {
            if (!WaitFor(fd_, POLLIN, deadline)) break;
            const ssize_t n = ::recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
            if (n <= 0) break;
            total += static_cast<std::size_t>(n);
        }
    }

    bool is_readable() const override {
        if (pos_ < in_.size()) return true;
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, size_t size) override {
        if (problem_ != Problem::kNone) return 0;
        if (pos_ == in_.size()) {
            if (!WaitFor(fd_, POLLIN, deadline_)) {
                problem_ = Problem::kTimedOut;
                return 0;
            }
            if (!Fill()) {
                problem_ = Problem::kPeerGone;
                return 0;
            }
        }
        if (headBytes_ >= limits_.maxHeadBytes) {
            problem_ = Problem::kTooLarge;
            return 0;
        }
        const std::size_t n =
            std::min({size, in_.size() - pos_, limits_.maxHeadBytes - headBytes_});
        std::memcpy(ptr, in_.data() + pos_, n);
        pos_ += n;
        headBytes_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        out_.append(ptr, size);
        if (out_.size() >= kOutputChunk && !Flush()) return -1;
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = peer_;
        port = peerPort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = local_;
        port = localPort_;
    }
    socket_t socket() const override { return fd_; }

private:
    // Reads what the client has sent into the (empty) input buffer.
    bool Fill() {
        in_.resize(16 * 1024);
        pos_ = 0;
        for (;;) {
            const ssize_t n = ::recv(fd_, in_.data(), in_.size(), MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            in_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            return n > 0;
        }
    }

    int fd_;
    int stopFd_;
    const ServerLimits& limits_;
    std::string peer_ = "-", local_ = "-";
    int peerPort_ = 0, localPort_ = 0;
    std::string in_;
    std::size_t pos_ = 0;
    std::size_t headBytes_ = 0;
    Steady::time_point deadline_;
    Problem problem_ = Problem::kNone;
    std::string out_;
};

// A thread for each open connection, up to `max`; threads stay for the
// next connection. Past the maximum the task is run at once on the
// accepting thread with `refusing` set, so that the connection is turned
// away without waiting.
thread_local bool refusing = false;

class ConnectionPool : public httplib::TaskQueue {
public:
    explicit ConnectionPool(std::size_t max) : max_(max) {}
    ~ConnectionPool() override { shutdown(); }

    void enqueue(std::function<void()> task) override {
        std::unique_lock lock(mutex_);
        if (open_ >= max_) {
            lock.unlock();
            refusing = true;
            task();
            refusing = false;
            return;
        }
        ++open_;
        jobs_.push_back(std::move(task));
        if (idle_ < jobs_.size() && threads_.size() < max_) {
            threads_.emplace_back([this] { Work(); });
        } else {
            ready_.notify_one();
        }
    }

    // Runs what was taken on, then ends the threads.
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_) {
            if (t.joinable()) t.join();
        }
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            --idle_;
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
            --open_;
        }
    }

    const std::size_t max_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t open_ = 0, idle_ = 0;
    bool stopping_ = false;
};

// What the routing handler tells the connection loop about a request.
struct RequestContext {
    LogEntry* log;
    bool handled = false;
    bool close = false;
};
thread_local RequestContext* current = nullptr;

std::string StatusReply(int status, const char* reason) {
    std::string reply("HTTP/1.1 ");
    reply.append(std::to_string(status)).append(" ").append(reason);
    reply.append("\r\nContent-Type: text/plain\r\nContent-Length: ");
    reply.append(std::to_string(std::strlen(reason) + 1));
    reply.append("\r\nConnection: close\r\n\r\n").append(reason).append("\n");
    return reply;
}

}  // namespace

class HttpFront::Server : public httplib::Server {
public:
    Server(FrontDesk& desk, ServerLimits limits) : desk_(desk), limits_(limits) {
        if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
        new_task_queue = [this] { return new ConnectionPool(limits_.maxConnections); };
        // The library's default is SO_REUSEPORT, which would let a second
        // server start on a port in use and share its clients; SO_REUSEADDR
        // only restarts on a port still in TIME_WAIT, and a port in use stays
        // an error.
        set_socket_options([](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        set_keep_alive_max_count(static_cast<std::size_t>(limits_.maxRequestsPerConnection));
        set_keep_alive_timeout(limits_.timeout.count());
        set_read_timeout(limits_.timeout.count());
        set_write_timeout(limits_.timeout.count());
        set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            RequestContext& context = *current;
            context.handled = true;
            DeskReply reply =
                desk_.Handle(req.method, req.target, context.log->client, *context.log);
            res.status = reply.status;
            res.set_content(std::move(reply.body), reply.contentType.c_str());
            for (const auto& [name, value] : reply.headers) res.set_header(name, value);
            if (reply.close) {
                context.close = true;
                res.set_header("Connection", "close");
            }
            return HandlerResponse::Handled;
        });
    }

    ~Server() override {
        for (int fd : stopPipe_) {
            if (fd >= 0) ::close(fd);
        }
    }

    // The listening socket waits for more connections than the library's
    // default of a handful, so that a crowd arriving at once is not turned
    // away by the kernel.
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    void Stop() {
        stopping_ = true;
        if (stopPipe_[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(stopPipe_[1], "x", 1);
        }
        stop();
    }

    bool stopping() const { return stopping_; }

private:
    bool process_and_close_socket(socket_t sock) override {
        if (refusing) {
            TurnAway(sock);
            return true;
        }
        int yes = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Connection connection(sock, stopPipe_[0], limits_);
        bool linger = false;
        for (int served = 0; served < limits_.maxRequestsPerConnection; ++served) {
            if (!connection.AwaitRequest()) break;
            if (!Serve(connection, served + 1 == limits_.maxRequestsPerConnection, &linger)) break;
        }
        if (linger) connection.LingeringClose();
        ::close(sock);
        return true;
    }

    // One request; false when the connection ends with it.
    bool Serve(Connection& connection, bool last, bool* linger) {
        const Steady::time_point start = Steady::now();
        LogEntry log;
        log.when = std::chrono::system_clock::now();
        log.client = connection.peer();
        RequestContext context{&log};
        current = &context;
        connection.BeginRequest();
        bool closedByClient = false;
        last = last || stopping_;
        const bool parsed = process_request(connection, last, closedByClient, nullptr);
        current = nullptr;

        switch (connection.problem()) {
            case Connection::Problem::kTooLarge:
                connection.ReplaceReply(StatusReply(431, "Request Header Fields Too Large"));
                context.close = true;
                break;
            case Connection::Problem::kTimedOut:
                connection.ReplaceReply(StatusReply(408, "Request Timeout"));
                context.close = true;
                break;
            case Connection::Problem::kPeerGone:
                connection.ReplaceReply({});
                context.close = true;
                break;
            case Connection::Problem::kNone:
                if (!context.handled) context.close = true;  // the parser refused it
                break;
        }
        if (!context.handled) log.status = connection.ReplyStatus();
        if (context.close) connection.DropHeader("Keep-Alive");
        const bool sent = connection.Flush();
        if (!sent) log.status = 0;
        log.duration = std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start);
        WriteLogLine(FormatLogLine(log));
        *linger = context.close && sent;
        return parsed && sent && !closedByClient && !last && !context.close;
    }

    void TurnAway(socket_t sock) {
        static const std::string reply = [] {
            std::string r = StatusReply(503, "Service Unavailable");
            return r.insert(r.find("\r\n") + 2, "Retry-After: 1\r\n");
        }();
        [[maybe_unused]] const ssize_t n =
            ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        LogEntry log;
        log.when = std::chrono::system_clock::now();
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int port = 0;
        if (::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            log.client = AddressText(address, &port);
        }
        log.status = 503;
        WriteLogLine(FormatLogLine(log));
        ::close(sock);
    }

    FrontDesk& desk_;
    const ServerLimits limits_;
    int stopPipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
};

HttpFront::HttpFront(FrontDesk& desk, ServerLimits limits)
    : server_(std::make_unique<Server>(desk, limits)) {}

HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& host, int port, std::string* error) {
    const int bound = port == 0                           ? server_->bind_to_any_port(host)
                      : server_->bind_to_port(host, port) ? port
                                                          : -1;
    if (bound > 0) {
        server_->WidenBacklog();
        return bound;
    }
    // The library does not say why; a bind of our own does.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        *error = gai_strerror(lookup);
        return -1;
    }
    *error = "cannot bind";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0) *error = std::strerror(errno);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return -1;
}

bool HttpFront::Run() {
    return server_->listen_after_bind();
}

void HttpFront::Stop() {
    server_->Stop();
}

}  // namespace lookupd
