#pragma once

#include <optional>
#include <string>
#include <string_view>

// Players' secret tokens: made from the system's random source, kept on the server only as their
// SHA-256, and checked in constant time. A token is "PLAYER.SECRET": the player's id, so the
// server finds the stored hash without searching by the secret, and 64 hex digits of secret.
namespace server {

// SHA-256 of `text` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

// `bytes` random bytes from the system's source as hex digits.
std::string RandomHex(int bytes);

// True when `a` and `b` are equal; the time taken depends on their lengths only.
bool SameSecret(std::string_view a, std::string_view b);

// A new player's secret, given to the player once inside its token, and its hash, which the
// server keeps.
struct NewSecret {
    std::string secret;
    std::string hash;
};
NewSecret MakeSecret();
std::string MakeToken(long player, const std::string& secret);

struct TokenParts {
    long player = 0;
    std::string secret;
};
// The parts of a well-formed token, none for anything else.
std::optional<TokenParts> ParseToken(std::string_view token);
// The token of an "Authorization: Bearer TOKEN" header's value, none when it has another form.
std::optional<TokenParts> ParseBearer(std::string_view header);

// Whether `secret` is the one whose hash the server keeps.
bool SecretMatches(std::string_view secret, std::string_view tokenHash);

}  // namespace server
