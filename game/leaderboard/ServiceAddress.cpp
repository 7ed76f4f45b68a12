/*
 * Checks an address by cutting parts off it: the scheme, one end slash, then the port, until the
 * host is left. The first rule broken gives the returned reason. A bracketed IPv6 host takes its
 * own branch, since its colons would otherwise be read as the start of a port. The text alone is
 * judged; no name is looked up.
 */
#include "game/leaderboard/ServiceAddress.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

bool HostNameChar(char c) {
    // The cast matters: isalnum is undefined for a negative char other than EOF, and a byte above
    // 127 can be one.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool Ipv6Char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

// Why `port` (the text after the colon) is no port, or empty.
std::string PortProblem(std::string_view port) {
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return "the port must be a number from 1 to 65535";
    // At most five digits reach stoi, so it cannot throw: 99999 is the largest, and the range
    // check refuses it.
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return "the port must be a number from 1 to 65535";
    return {};
}

}  // namespace

std::string WithoutEndSlash(std::string_view address) {
    if (address.ends_with('/')) address.remove_suffix(1);
    return std::string(address);
}

std::string ServiceAddressProblem(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("http://"))
        rest = address.substr(7);
    else if (address.starts_with("https://"))
        rest = address.substr(8);
    else
        return "it must start with http:// or https://";
    if (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.find_first_of("/?#@ \t") != std::string_view::npos)
        return "it must be the service's scheme, host and port alone, with no user, path or query";
    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with('[')) {
        // For "[::1]:8080" close is 4, so host is "::1", after is ":8080" and port is "8080".
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return "its IPv6 address has no closing bracket";
        host = rest.substr(1, close - 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), Ipv6Char))
            return "its IPv6 address is not one";
        std::string_view after = rest.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return "only a port may follow the host";
        if (!after.empty()) port = after.substr(1);
        if (!after.empty()) return PortProblem(port);
        return {};
    }
    // The first colon splits, so "host:80:90" leaves the port "80:90", which PortProblem refuses.
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (std::string why = PortProblem(port); !why.empty()) return why;
    }
    if (host.empty()) return "it names no host";
    if (!std::all_of(host.begin(), host.end(), HostNameChar) || host.starts_with('.') ||
        host.starts_with('-'))
        return "its host may hold only letters, digits, '.' and '-'";
    return {};
}

}  // namespace game
