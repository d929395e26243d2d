/*
 * Turns the arguments after the program's name into a CommandLine. An argument starting with "--"
 * is split at its first "=". --help and --version end the scan at once. Every other known option
 * takes its value from that split or from the next argument. Number and ParseListen check each
 * value, and the first bad one returns kError with a one-line message, keeping the options set
 * before it. UsageText and FormatListen give the help page and the printed listen address.
 */
#include "lookupd/options.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace lookupd {

namespace {

// A whole decimal number from `min` to `max`, nothing else.
std::optional<unsigned long long> Number(std::string_view text, unsigned long long min,
                                         unsigned long long max) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no sign or spaces. at != end refuses trailing text such as "80x". A value
    // too large for unsigned long long comes back as an error rather than wrapping.
    if (text.empty() || error != std::errc() || at != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// "ADDRESS:PORT" or "[IPV6]:PORT".
bool ParseListen(std::string_view text, Options& options) {
    // The last colon is the one before the port. "[::1]:8080" leaves host "[::1]". "::1:8080"
    // leaves host "::1", which is refused below for lacking brackets.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return false;  // an IPv6 address needs its brackets
    }
    // Port 0 is allowed here and means any free port.
    const auto port = Number(text.substr(colon + 1), 0, 65535);
    if (host.empty() || !port) return false;
    options.host = std::string(host);
    options.port = static_cast<int>(*port);
    return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    const auto fail = [&line](std::string message) {
        line.action = CommandLine::Action::kError;
        line.error = std::move(message);
        return line;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only a "--" option is split, so "-h=x" stays whole and is unknown. "--rate=" gives an
        // empty value, which is used as it is instead of the next argument.
        if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != name.npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h") {
            line.action = CommandLine::Action::kHelp;
            return line;
        }
        if (name == "--version") {
            line.action = CommandLine::Action::kVersion;
            return line;
        }
        // Since "=" was cut off above, "--help=x" still counts as help. Any other name without a
        // value slot fails here.
        const bool takesValue = name == "--listen" || name == "--bootstrap" ||
                                name == "--upgrade-notice" || name == "--cache-entries" ||
                                name == "--rate" || name == "--max-connections" ||
                                name == "--timeout";
        if (!takesValue) return fail("unknown option " + name + " (see --help)");
        if (!value) {
            // The next argument is taken even if it looks like an option. "--rate --timeout 5"
            // makes "--timeout" the rate, which then fails as a number.
            if (i + 1 == args.size()) return fail(name + " needs a value");
            value = args[++i];
        }
        Options& o = line.options;
        if (name == "--listen") {
            if (!ParseListen(*value, o)) {
                return fail("--listen wants ADDRESS:PORT ([ADDRESS]:PORT for IPv6), not '" +
                            *value + "'");
            }
        } else if (name == "--bootstrap" || name == "--upgrade-notice") {
            if (value->empty()) return fail(name + " needs a file name");
            (name == "--bootstrap" ? o.bootstrapFile : o.upgradeNoticeFile) = *value;
        } else if (name == "--cache-entries") {
            const auto n = Number(*value, 0, 10'000'000);
            if (!n) return fail("--cache-entries wants a number from 0 to 10000000");
            o.cacheEntries = *n;
        } else if (name == "--rate") {
            const auto n = Number(*value, 0, 1'000'000);
            if (!n) return fail("--rate wants requests per minute, 0 for no limit");
            // The cast cannot narrow, since the range ends at 1,000,000.
            o.ratePerMinute = static_cast<unsigned>(*n);
        } else if (name == "--max-connections") {
            // Each open connection has a thread of its own.
            const auto n = Number(*value, 1, 4096);
            if (!n) return fail("--max-connections wants a number from 1 to 4096");
            o.maxConnections = *n;
        } else {
            // Only --timeout reaches this branch, because takesValue admitted no other name.
            const auto n = Number(*value, 1, 3600);
            if (!n) return fail("--timeout wants seconds from 1 to 3600");
            o.timeout = std::chrono::seconds(*n);
        }
    }
    return line;
}

std::string UsageText() {
    return R"(Usage: brindle-lookupd [OPTION]...
Answers Brindle's owner lookups over HTTP for every client, with one cache and
one respect for the registries' rate limits.

  --listen ADDRESS:PORT     where to listen (default 127.0.0.1:8080; [::1]:8080
                            for IPv6; port 0 picks a free port)
  --bootstrap FILE          IANA's RDAP bootstrap file for IPv4 (default: the
                            built-in copy)
  --upgrade-notice FILE     the page served as /upgrade.htm (default: a page
                            that offers no upgrade)
  --cache-entries N         answers kept (default 10000)
  --rate PER-MINUTE         requests allowed per client address (default 120;
                            0: no limit)
  --max-connections N       connections open at once (default 256)
  --timeout SECONDS         longest wait for a request or a reader (default 10)
  --help                    show this help and exit
  --version                 show the version and exit

Clients name it as their HTTP proxy (http_proxy=http://HOST:PORT) or ask it
directly for /cgi-bin/checkdomain.pl?domain=ADDRESS. One line per request
goes to standard error. SIGTERM or SIGINT: finish the requests under way, exit.
)";
}

std::string FormatListen(const std::string& host, int port) {
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace lookupd
