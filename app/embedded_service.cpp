/*
 * Makes the lookup host and the maker's host both answer from one in-process lookup service.
 */
#include "app/embedded_service.h"

#include <string>

#include "lookup/web_addresses.h"

EmbeddedService::EmbeddedService(platform::Env& base, service::ServiceOptions options)
    : lookup_(std::move(options)), hosts_(base) {
    // Only the page body is served. The lambda reaches lookup_ through this, which holds because
    // lookup_ is declared before hosts_, so it is built first and destroyed last.
    const auto answer = [this](const std::string& target) { return lookup_.Answer(target).body; };
    hosts_.Serve(std::string(web::kLookupHost), answer);
    hosts_.Serve(std::string(web::kMakerHost), answer);
}
