#pragma once

#include <array>
#include <string>

// The route table: the relay addresses of the message, one per slot.
inline constexpr int MAX_ROUTES = 20;

using RouteTable = std::array<std::string, MAX_ROUTES>;
