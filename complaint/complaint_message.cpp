/*
 * Builds the fixed text of the complaint around the contact domain: the head as six pieces that
 * can be written one at a time or joined, and the tail as the shared separator.
 */
#include "complaint/complaint_message.h"

#include "lookup/contact_domain.h"

namespace {

// 69 "=" and two CR LF pairs. The same text closes the head and forms the whole tail.
constexpr std::string_view kSeparator =
    "====================================================================="
    "\r\n\r\n";

}  // namespace

std::array<std::string, 6> ComplaintHeadPieces(std::string_view contact) {
    // Only the contact up to its first line break is used, so the contact cannot start a new
    // header line.
    const std::string domain(ContactDomainLine(contact));
    return {
        "To: abuse" + domain + "\r\n",
        "CC: postmaster" + domain + "\r\n",
        "Subject: One of your users is sending SPAM!\r\n",
        "Mime-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n",
        "\r\nOne of your users is sending SPAM. Take appropriate measures, please.\r\n\r\n\r\n",
        std::string(kSeparator),
    };
}

std::string ComplaintHead(std::string_view contact) {
    std::string head;
    // Joined in the same order as the pieces, so the joined head matches the piecewise writes byte
    // for byte.
    for (const std::string& piece : ComplaintHeadPieces(contact)) head += piece;
    return head;
}

std::string_view ComplaintTail() {
    return kSeparator;
}
