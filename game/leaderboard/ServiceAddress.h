#pragma once

#include <string>
#include <string_view>

namespace game {

// A leaderboard service's address as the settings keep it: "http://" or "https://", a host name,
// an IPv4 address or a bracketed IPv6 one, and a port from 1 to 65535 when not the scheme's own.
// Nothing else: no user, path, query or spaces, so that what the player is shown is where runs go.
// Returns why `address` is not one, or empty when it is.
std::string ServiceAddressProblem(std::string_view address);

// The address without the one "/" it may end with: "http://host:8080/" is "http://host:8080".
std::string WithoutEndSlash(std::string_view address);

}  // namespace game
