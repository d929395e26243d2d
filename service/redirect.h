#pragma once

// Which redirects an RDAP lookup follows. A registry redirects a query for
// space another registry holds; the target is outside text and could point
// anywhere, including into the service's own network.

#include <optional>
#include <string>
#include <string_view>

#include "service/bootstrap.h"

namespace service {

// Redirects followed at most for one lookup.
inline constexpr int kMaxRedirects = 3;

// Why the service does not follow a redirect to `url`, in a user's words,
// or nothing when it does. It follows a URL under a base URL `bootstrap`
// names, and otherwise only an https URL whose host is a name (not
// "localhost") or a literal IPv4 address outside the non-global
// special-purpose blocks. IPv6 literals are refused: there is no table of
// their special blocks here.
std::optional<std::string> RedirectRefusal(std::string_view url, const Bootstrap& bootstrap);

}  // namespace service
