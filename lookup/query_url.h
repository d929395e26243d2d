#pragma once

#include <string>
#include <string_view>

#include "lookup/web_addresses.h"

// Where a query goes and which partner site it names.
struct LookupSite {
    std::string_view host = web::kLookupHost;
    std::string_view partnerName = web::kPartnerName;
    std::string_view partnerPage = web::kPartnerPage;
};

// The lookup service's query URL for `address`: "http://" host
// "/cgi-bin/checkdomain.pl?domain=" address "&linkname=" partner name
// "&linkurl=" partner page, with every ":" of the partner page written "%3A"
// and every "/" written "%2F". The address goes in byte for byte.
std::string BuildLookupUrl(std::string_view address, const LookupSite& site = {});
