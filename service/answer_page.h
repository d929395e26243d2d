#pragma once

// From a registry's answer to the page the service sends: the one pure path
// from RDAP bytes to page, shared by the service and the fuzz target.

#include <chrono>
#include <string>
#include <string_view>

#include "service/answer.h"
#include "service/owner_page.h"

namespace service {

// The page for `answer` about `address` (strict dotted decimal) from
// `registry`. `wait` is how long a registry that asks to slow down wants
// the service to hold off.
std::string RenderAnswerPage(const Answer& answer, std::string_view address,
                             const RegistryAsked& registry,
                             std::chrono::seconds wait = std::chrono::seconds{0});

// RenderAnswerPage(ReadAnswer(200, json, serviceDomain), ...): the page for
// a registry's RDAP bytes, without the network.
std::string RenderRdapPage(std::string_view json, std::string_view address,
                           const RegistryAsked& registry, std::string_view serviceDomain);

// "3 minutes", "1 hour and 5 minutes", "20 seconds".
std::string DescribeWait(std::chrono::seconds wait);

}  // namespace service
