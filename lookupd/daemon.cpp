/*
 * Runs the daemon from start to stop: parses the command line, checks the bootstrap and upgrade
 * notice files before anything listens, builds the lookup service, the FrontDesk over it and the
 * HttpFront over that, binds, and serves until a stop signal. A watcher thread waits for SIGTERM
 * or SIGINT and keeps asking the server to stop. The main thread tells the watcher when Run has
 * returned, so each thread ends the other's wait.
 */
#include "lookupd/daemon.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "lookupd/access_log.h"
#include "lookupd/front_desk.h"
#include "lookupd/http_front.h"
#include "lookupd/options.h"
#include "service/bootstrap.h"
#include "service/lookup_service.h"

#ifndef BRINDLE_LOOKUP_HOST
#define BRINDLE_LOOKUP_HOST "www.abuse-lookup.example"
#endif
#ifndef BRINDLE_MAKER_HOST
#define BRINDLE_MAKER_HOST "www.fenwold.example"
#endif
#ifndef BRINDLE_VERSION
#define BRINDLE_VERSION "0"
#endif

namespace lookupd {

namespace {

constexpr const char* kName = "brindle-lookupd";
// An upgrade notice is a page, not a download.
constexpr std::streamoff kMaxNoticeBytes = 1 << 20;

// Every startup error ends the process with status 2 after one line on standard error.
int Fail(const std::string& message) {
    std::cerr << kName << ": " << message << std::endl;
    return 2;
}

// The whole file, or nothing with `*error` saying why.
std::optional<std::string> ReadFile(const std::string& path, std::streamoff limit,
                                    std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        *error = "cannot read " + path;
        return std::nullopt;
    }
    // The size is checked only after the whole file is read; the limit is printed in MiB, e.g. 1
    // << 20 is printed as 1.
    if (static_cast<std::streamoff>(bytes.tellp()) > limit) {
        *error = path + " is larger than " + std::to_string(limit >> 20) + " MiB";
        return std::nullopt;
    }
    return bytes.str();
}

}  // namespace

int RunDaemon(const std::vector<std::string>& args) {
    // The signals are taken by one thread of our own, so they must be
    // blocked before any other thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a peer that has closed its connection then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
        case CommandLine::Action::kHelp:
            std::cout << UsageText();
            return 0;
        case CommandLine::Action::kVersion:
            std::cout << kName << " " << BRINDLE_VERSION << "\n";
            return 0;
        case CommandLine::Action::kError:
            return Fail(line.error);
        case CommandLine::Action::kRun:
            break;
    }
    const Options& options = line.options;

    std::string error;
    if (!options.bootstrapFile.empty()) {
        // The service falls back to its built-in copy for a file it cannot
        // use; a file named here must be the one used.
        const auto text = ReadFile(options.bootstrapFile, std::streamoff(64) << 20, &error);
        if (!text) return Fail(error);
        if (!service::Bootstrap::Parse(*text)) {
            return Fail(options.bootstrapFile + " is no RDAP bootstrap file for IPv4");
        }
    }
    std::optional<std::string> notice;
    if (!options.upgradeNoticeFile.empty()) {
        notice = ReadFile(options.upgradeNoticeFile, kMaxNoticeBytes, &error);
        if (!notice) return Fail(error);
    }

    service::ServiceOptions serviceOptions;
    serviceOptions.bootstrapFile = options.bootstrapFile;
    serviceOptions.cacheEntries = options.cacheEntries;
    service::LookupService lookups(serviceOptions);
    // The lookup and maker hosts are fixed at build time; an unset macro falls back to the
    // defaults above.
    FrontDesk desk(lookups, Hosts{BRINDLE_LOOKUP_HOST, BRINDLE_MAKER_HOST}, std::move(notice),
                   options.ratePerMinute);
    ServerLimits limits;
    limits.maxConnections = options.maxConnections;
    limits.timeout = options.timeout;
    HttpFront front(desk, limits);

    const int port = front.Bind(options.host, options.port, &error);
    if (port < 0) {
        return Fail("cannot listen on " + FormatListen(options.host, options.port) + ": " + error);
    }
    WriteLogLine(std::string(kName) + " " + BRINDLE_VERSION + ": listening on " +
                 FormatListen(options.host, port));

    // Stop() has no effect until the server runs, so it is repeated until
    // the server has returned.
    std::atomic<bool> returned{false};
    std::atomic<bool> signalled{false};
    std::thread watcher([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        // The watcher was woken by the main thread's own SIGTERM after Run returned, so there is
        // nothing to stop or log.
        if (returned) return;
        signalled = true;
        WriteLogLine(std::string(kName) + ": " + (received == SIGINT ? "SIGINT" : "SIGTERM") +
                     ": finishing the requests under way");
        while (!returned) {
            front.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool listened = front.Run();
    returned = true;
    // Without a received signal the watcher is still in sigwait; this SIGTERM, blocked in every
    // thread, is taken by that sigwait and lets the watcher end.
    if (!signalled) pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    // A Run that fails after a signal still counts as a clean stop and exits with 0.
    if (!listened && !signalled) return Fail("listening failed");
    WriteLogLine(std::string(kName) + ": stopped");
    return 0;
}

}  // namespace lookupd
