/*
 * Builds the lookup query URL by plain concatenation; only the partner page is escaped, and only
 * its colons and slashes.
 */
#include "lookup/query_url.h"

std::string BuildLookupUrl(std::string_view address, const LookupSite& site) {
    std::string url = "http://";
    url += site.host;
    url += "/cgi-bin/checkdomain.pl?domain=";
    url += address;
    url += "&linkname=";
    url += site.partnerName;
    url += "&linkurl=";
    for (const char c : site.partnerPage) {
        if (c == ':') {
            url += "%3A";
        } else if (c == '/') {
            url += "%2F";
        } else {
            url += c;
        }
    }
    return url;
}
