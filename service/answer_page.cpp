/*
 * Turns a read Answer into the page the service sends, one page per kind: a record goes to
 * RenderRecordPage, and each other kind goes to RenderProblemPage with its own heading, message
 * and advice. RenderRdapPage reads raw bytes as a 200 answer and renders them with no wait.
 */
#include "service/answer_page.h"

namespace service {

std::string DescribeWait(std::chrono::seconds wait) {
    // A wait under one second counts as one second, and minutes round up: 61 seconds gives "2
    // minutes", and 3900 seconds gives 65 minutes, shown as "1 hour and 5 minutes".
    const long long total = wait.count() < 1 ? 1 : wait.count();
    const auto unit = [](long long n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    if (total < 60) return unit(total, "second");
    const long long minutes = (total + 59) / 60;
    if (minutes < 60) return unit(minutes, "minute");
    const long long hours = minutes / 60, rest = minutes % 60;
    return unit(hours, "hour") + (rest == 0 ? "" : " and " + unit(rest, "minute"));
}

std::string RenderAnswerPage(const Answer& answer, std::string_view address,
                             const RegistryAsked& registry, std::chrono::seconds wait) {
    // This suffix goes only on the no-record and slow-down pages; the error page puts the detail
    // in parentheses, where ReadAnswer has already led it with "error" and the code.
    const std::string detail =
        answer.detail.empty() ? std::string() : " The registry said: " + answer.detail;
    switch (answer.kind) {
        case Answer::Kind::kRecord:
            return RenderRecordPage(answer.record, address, registry);
        case Answer::Kind::kNoRecord:
            return RenderProblemPage(
                address, "No owner record for", registry,
                registry.name + " holds no record for this address." + detail,
                "Choose another entry of the message route, or try again later.");
        case Answer::Kind::kSlowDown:
            return RenderProblemPage(
                address, "Too many lookups for", registry,
                registry.name + " asks for fewer lookups and answers none for now." + detail,
                "Try again in " + DescribeWait(wait) +
                    ". Until then no lookup is sent to this registry.");
        case Answer::Kind::kMalformed:
            return RenderProblemPage(
                address, "Unreadable answer for", registry,
                registry.name + " sent an answer that is not a readable owner record.",
                "Try again later.");
        case Answer::Kind::kError:
            return RenderProblemPage(address, "Lookup failed for", registry,
                                     registry.name + " reported a fault (" + answer.detail + ").",
                                     "Try again later.");
    }
    // Reached only for a kind value outside the listed enumerators.
    return {};
}

std::string RenderRdapPage(std::string_view json, std::string_view address,
                           const RegistryAsked& registry, std::string_view serviceDomain) {
    return RenderAnswerPage(ReadAnswer(200, json, serviceDomain), address, registry);
}

}  // namespace service
