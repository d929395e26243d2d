// A registry's RDAP answer of any bytes, drawn as an owner page. The page
// holds at most one "mailto:", first of all outside text, to a mailbox that
// appears in the input; "</HTML>" only on its last line; and no marker of
// the program's reader formed by input text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/check.h"
#include "service/answer_page.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t Count(std::string_view text, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// True when some string in the JSON `input` holds "@" `domain` (in any
// case). Bytes past ASCII become "?" first, so that a text which is not
// UTF-8 still parses; a mailbox domain is ASCII anyway.
bool InputHasMailboxDomain(std::string_view input, const std::string& domain) {
    std::string ascii(input);
    for (char& c : ascii) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    const nlohmann::json document = nlohmann::json::parse(ascii, nullptr, false);
    if (document.is_discarded()) return false;
    std::vector<const nlohmann::json*> stack{&document};
    while (!stack.empty()) {
        const nlohmann::json* value = stack.back();
        stack.pop_back();
        if (value->is_string() && Lower(value->get<std::string>()).find("@" + domain) != npos)
            return true;
        if (value->is_structured()) {
            for (const auto& child : *value) stack.push_back(&child);
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string page = service::RenderRdapPage(
        input, "20.0.0.1", {"TEST", "https://rdap.test/ip/20.0.0.1"}, "abuse-lookup.example");

    // The page ends in "</HTML>" on a line of its own, and holds it nowhere else.
    FUZZ_CHECK(page.size() >= 8 && page.compare(page.size() - 8, 8, "</HTML>\n") == 0);
    FUZZ_CHECK(Count(page, "</HTML>") == 1);
    FUZZ_CHECK(page[page.size() - 9] == '\n');
    // No byte that would end the results file early.
    FUZZ_CHECK(page.find('\0') == npos);

    // The reader's markers, each exactly as many times as the page's own
    // layout writes it.
    FUZZ_CHECK(Count(page, "<FONT SIZE=") == 1);
    FUZZ_CHECK(Count(page, "<DL>") == 1);
    FUZZ_CHECK(Count(page, "</DL>") == 1);
    FUZZ_CHECK(Count(page, "</PRE>") == 0);
    FUZZ_CHECK(Count(page, "Name Servers:") == 0);
    FUZZ_CHECK(Count(page, "Information Source:") == 0);
    FUZZ_CHECK(page.find("<DL>") > page.find("<FONT SIZE="));

    // At most one mailto, on the page's second line, before the title.
    const std::size_t mailto = page.find("mailto:");
    FUZZ_CHECK(Count(page, "mailto:") <= 1);
    if (mailto != npos) {
        FUZZ_CHECK(mailto < page.find("<FONT SIZE="));
        FUZZ_CHECK(mailto > page.find('\n'));
        const std::size_t quote = page.find('"', mailto);
        FUZZ_CHECK(quote != npos);
        const std::string mailbox = page.substr(mailto + 7, quote - mailto - 7);
        const std::size_t at = mailbox.find('@');
        FUZZ_CHECK(at != std::string::npos && at > 0);
        const std::string domain = mailbox.substr(at + 1);
        // Its domain comes from the input (the service lower-cases it), has
        // a dot, and is not the service's own.
        FUZZ_CHECK(domain.find('.') != std::string::npos);
        FUZZ_CHECK(InputHasMailboxDomain(input, domain));
        FUZZ_CHECK(domain.find("abuse-lookup.example") == std::string::npos);
        for (const char c : mailbox) {
            FUZZ_CHECK(c > ' ' && c != '"' && c != '<' && c != '>' && c != '&');
        }
    }

    // Every "<" in the page starts one of the page's own tags.
    for (std::size_t lt = page.find('<'); lt != npos; lt = page.find('<', lt + 1)) {
        const std::string_view rest = std::string_view(page).substr(lt);
        bool known = false;
        for (const std::string_view tag :
             {"<HTML>", "<HEAD>", "<TITLE>", "</TITLE>", "</HEAD>", "<BODY>", "<P>", "</P>",
              "<A HREF=\"mailto:", "</A>", "<FONT SIZE=\"+1\">", "</FONT>", "<DL>", "<DT>", "</DL>",
              "</BODY>", "</HTML>"}) {
            known = known || rest.substr(0, tag.size()) == tag;
        }
        FUZZ_CHECK(known);
    }
    return 0;
}
