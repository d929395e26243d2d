/*
 * Turns a registry's HTTP status and RDAP JSON body into an Answer. ReadAnswer settles the kind in
 * a fixed order: rate limiting first, then an error object, a bare 404, any other non-200 status,
 * a body with neither startAddress nor handle, and last a network record. ReadNetwork fills the
 * record from the JSON through StringAt and the small readers above it. A record that covers the
 * whole address space is then turned back into no record.
 */
#include "service/answer.h"

#include <algorithm>

#include "service/address.h"
#include "service/json_read.h"

namespace service {

namespace {

using nlohmann::json;

// A missing key, or a value of another type, reads as empty; integers are written in decimal, so
// an errorCode of 404 and one of "404" compare alike.
std::string StringAt(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return {};
}

// "2014-10-17T18:32:20-04:00" -> "2014-10-17"; anything else as it is.
std::string Day(std::string date) {
    // A date of exactly ten characters fails the size check and is returned unchanged.
    if (date.size() > 10 && date[4] == '-' && date[7] == '-' && date[10] == 'T') date.resize(10);
    return date;
}

bool HasRateLimitNotice(const json& document) {
    const auto notices = document.find("notices");
    if (notices == document.end() || !notices->is_array()) return false;
    // One notice with exactly this title is enough; entries that are not objects are skipped.
    return std::any_of(notices->begin(), notices->end(), [](const json& notice) {
        return notice.is_object() && StringAt(notice, "title") == "Rate Limit Notice";
    });
}

// The error object's own words: title and description.
std::string ErrorWords(const json& document) {
    std::string words = StringAt(document, "title");
    const auto description = document.find("description");
    if (description != document.end() && description->is_array()) {
        for (const json& line : *description) {
            if (!line.is_string()) continue;
            // Lines join with ". ", or with a single space after a period: title "Not Found" and
            // line "No match." give "Not Found. No match.".
            if (!words.empty()) words += words.back() == '.' ? " " : ". ";
            words += line.get_ref<const std::string&>();
        }
    }
    return words;
}

std::string RegistrantName(const json& network) {
    const auto entities = network.find("entities");
    if (entities == network.end() || !entities->is_array()) return {};
    for (const json& entity : *entities) {
        if (!entity.is_object()) continue;
        const auto roles = entity.find("roles");
        // Only entities whose roles include "registrant" are read; the first of them with an "fn"
        // property gives the name, and the rest are not looked at.
        if (roles == entity.end() || !roles->is_array() ||
            std::find(roles->begin(), roles->end(), json("registrant")) == roles->end()) {
            continue;
        }
        const auto card = entity.find("vcardArray");
        if (card == entity.end() || !card->is_array() || card->size() < 2 ||
            !(*card)[1].is_array()) {
            continue;
        }
        // A jCard keeps its properties in the second element, each as [name, parameters, type,
        // value], so the name is at index 3.
        for (const json& property : (*card)[1]) {
            if (property.is_array() && property.size() >= 4 && property[0] == "fn" &&
                property[3].is_string()) {
                return property[3].get<std::string>();
            }
        }
    }
    return {};
}

bool IsWholeSpace(const NetworkRecord& record) {
    if (record.first == 0u && record.last == 0xFFFFFFFFu) return true;
    if (record.handle == "0.0.0.0 - 255.255.255.255") return true;
    return std::find(record.cidrs.begin(), record.cidrs.end(), "0.0.0.0/0") != record.cidrs.end();
}

NetworkRecord ReadNetwork(const json& network, std::string_view serviceDomain) {
    NetworkRecord record;
    record.handle = StringAt(network, "handle");
    record.name = StringAt(network, "name");
    record.startAddress = StringAt(network, "startAddress");
    record.endAddress = StringAt(network, "endAddress");
    record.first = ParseRecordIpv4(record.startAddress);
    record.last = ParseRecordIpv4(record.endAddress);
    // A start above the end leaves `first` unset, so the range counts as unknown while `last` is
    // kept.
    if (record.first && record.last && *record.first > *record.last) record.first.reset();
    record.country = StringAt(network, "country");
    if (const auto cidrs = network.find("cidr0_cidrs");
        cidrs != network.end() && cidrs->is_array()) {
        for (const json& cidr : *cidrs) {
            if (!cidr.is_object()) continue;
            const std::string prefix = StringAt(cidr, "v4prefix");
            const std::string length = StringAt(cidr, "length");
            if (!prefix.empty() && !length.empty()) record.cidrs.push_back(prefix + "/" + length);
        }
    }
    if (const auto events = network.find("events"); events != network.end() && events->is_array()) {
        for (const json& event : *events) {
            if (!event.is_object()) continue;
            const std::string action = StringAt(event, "eventAction");
            // Later events with the same action overwrite earlier ones, so the last one listed is
            // kept.
            if (action == "registration") record.registered = Day(StringAt(event, "eventDate"));
            if (action == "last changed") record.lastChanged = Day(StringAt(event, "eventDate"));
        }
    }
    record.owner = RegistrantName(network);
    record.contact = ChooseContact(network, serviceDomain);
    return record;
}

}  // namespace

Answer ReadAnswer(long status, std::string_view body, std::string_view serviceDomain) {
    Answer answer;
    const std::optional<json> document = ReadJson(body);
    const bool object = document && document->is_object();

    // Rate limiting is tested before the error object, so a 403 or 429 carrying an error object
    // still reads as slow down.
    if (status == 429 || status == 403 || (object && HasRateLimitNotice(*document))) {
        answer.kind = Answer::Kind::kSlowDown;
        if (object) answer.detail = ErrorWords(*document);
        return answer;
    }
    if (object && document->contains("errorCode")) {
        const std::string code = StringAt(*document, "errorCode");
        answer.detail = ErrorWords(*document);
        // A status of 404 gives no record even when the code differs; code "500" with status 200
        // gives kError and detail "error 500", followed by ": " and the registry's words when it
        // gave any.
        answer.kind = code == "404" || status == 404 ? Answer::Kind::kNoRecord
                      : code == "429"                ? Answer::Kind::kSlowDown
                                                     : Answer::Kind::kError;
        if (answer.kind == Answer::Kind::kError) {
            answer.detail = "error " + code + (answer.detail.empty() ? "" : ": " + answer.detail);
        }
        return answer;
    }
    if (status == 404) {
        answer.kind = Answer::Kind::kNoRecord;
        return answer;
    }
    if (status != 200) {
        answer.kind = Answer::Kind::kError;
        answer.detail = "HTTP status " + std::to_string(status);
        return answer;
    }
    // Even a 200 answer is read as a network only when it has startAddress or handle; otherwise it
    // is malformed.
    if (!object || (!document->contains("startAddress") && !document->contains("handle"))) {
        answer.kind = Answer::Kind::kMalformed;
        return answer;
    }
    answer.record = ReadNetwork(*document, serviceDomain);
    answer.kind = IsWholeSpace(answer.record) ? Answer::Kind::kNoRecord : Answer::Kind::kRecord;
    if (answer.kind == Answer::Kind::kNoRecord) {
        answer.detail = "The registry answered with its placeholder for the whole address space.";
    }
    return answer;
}

}  // namespace service
