/*
 * Formats and writes the access log: FormatLogLine renders one LogEntry as a UTC time stamp
 * followed by key=value fields, passing each text field through Field, and WriteLogLine puts the
 * finished line on standard error.
 */
#include "lookupd/access_log.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace lookupd {

namespace {

constexpr std::size_t kMaxAddressShown = 64;

// `text` with spaces, controls, '%', '"', '=' and bytes above 126 as %XX.
std::string Field(const std::string& text) {
    // An empty field is shown as two double quotes, so the line still has a value after the '='.
    if (text.empty()) return "\"\"";
    std::string out;
    // Every text field, not only the address, is cut at 64 bytes, with "..." added when it is
    // longer; an escaped byte takes three characters, e.g. a space becomes %20.
    for (std::size_t i = 0; i < text.size() && i < kMaxAddressShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c >= 127 || c == '%' || c == '"' || c == '=' || c == '\\') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMaxAddressShown) out += "...";
    return out;
}

}  // namespace

std::string FormatLogLine(const LogEntry& entry) {
    using namespace std::chrono;
    const auto since = entry.when.time_since_epoch();
    const time_t seconds = duration_cast<std::chrono::seconds>(since).count();
    const auto millis = duration_cast<milliseconds>(since).count() % 1000;
    tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    char ms[32];
    // Microseconds become milliseconds with one decimal: 12345 becomes "12.3".
    std::snprintf(ms, sizeof ms, "%.1f", static_cast<double>(entry.duration.count()) / 1000);
    return std::string(stamp) + " client=" + Field(entry.client) +
           " method=" + Field(entry.method) +
           " status=" + (entry.status == 0 ? std::string("-") : std::to_string(entry.status)) +
           " page=" + Field(entry.page) + " address=" + Field(entry.address) +
           " cache=" + Field(entry.cache) + " ms=" + ms;
}

void WriteLogLine(const std::string& line) {
    const std::string whole = line + "\n";
    std::size_t done = 0;
    // Loops because write may take only part of the line; a failed or zero-byte write drops the
    // rest.
    while (done < whole.size()) {
        const ssize_t n = ::write(STDERR_FILENO, whole.data() + done, whole.size() - done);
        if (n <= 0) return;  // nowhere to log: serving goes on
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace lookupd
