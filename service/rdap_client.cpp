/*
 * Performs one bounded RDAP GET through a libcurl easy handle. FetchRdap sets limits and
 * callbacks, runs the transfer and sorts the libcurl result into an outcome. OnBody and OnHeader
 * share one Transfer record: OnBody appends to the result body until the size limit is hit, and
 * OnHeader captures Retry-After. Redirects are reported through location instead of followed.
 * Global libcurl setup runs once for the process, before any handle is made.
 */
#include "service/rdap_client.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>

#include "text/ascii.h"

namespace service {

namespace {

// Passed as user data to both callbacks: where to write, the byte limit, and whether OnBody
// stopped the transfer for size.
struct Transfer {
    FetchResult* result;
    std::size_t maxBodyBytes;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string& body = transfer->result->body;
    // The body never grows past maxBodyBytes, so the subtraction is the room left; a chunk that
    // does not fit stops the transfer rather than being partly kept.
    if (bytes > transfer->maxBodyBytes - body.size()) {
        // Returning short aborts the transfer at once.
        transfer->tooLarge = true;
        return 0;
    }
    body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    // A new status line (after an interim 1xx answer) starts a new set.
    if (line.substr(0, 5) == "HTTP/") transfer->result->retryAfter.clear();
    constexpr std::string_view kName = "retry-after:";
    if (text::ascii::StartsWithNoCase(line, kName)) {
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' ||
                                 line.back() == '\t'))
            line.remove_suffix(1);
        // The value is trimmed of surrounding blanks and line ends and capped at 100 bytes.
        transfer->result->retryAfter = std::string(line.substr(0, 100));
    }
    return bytes;
}

// curl_global_init must run once before other libcurl use and is not thread-safe itself; call_once
// serialises the first callers.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

FetchResult FetchRdap(const std::string& url, const FetchLimits& limits) {
    InitCurlOnce();
    FetchResult result;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        result.error = "could not start a transfer";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer{&result, limits.maxBodyBytes};
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/rdap+json");

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // Stops libcurl from using signals, which timeouts would otherwise need and which misbehave in
    // a multithreaded process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects are left to the caller, which checks the target with RedirectRefusal before asking
    // it.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.requestTimeout.count()));
    // A declared length past the limit fails before any byte is read; the
    // write callback catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    // An empty string accepts every encoding libcurl supports; decoding happens before OnBody, so
    // the limit counts decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brindle-lookup-service/1.4");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

    const CURLcode code = curl_easy_perform(easy);
    if (code == CURLE_OK) {
        result.outcome = FetchResult::Outcome::kAnswered;
        // The status is read only on success; failed transfers keep status 0.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        const char* location = nullptr;
        // CURLINFO_REDIRECT_URL gives the absolute target libcurl would have gone to, even though
        // it was not followed.
        if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
            location != nullptr) {
            result.location = location;
        }
    } else {
        // tooLarge is checked first because OnBody's short return surfaces as a write error code,
        // not CURLE_FILESIZE_EXCEEDED.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.outcome = FetchResult::Outcome::kTooLarge;
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result.outcome = FetchResult::Outcome::kTimedOut;
        } else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
                   code == CURLE_COULDNT_CONNECT) {
            result.outcome = FetchResult::Outcome::kUnreachable;
        }
        // The body is cleared so a part-read answer is never taken as an answer.
        result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        result.body.clear();
    }
    // The header list is freed only after the transfer, as libcurl reads it during
    // curl_easy_perform.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return result;
}

}  // namespace service
