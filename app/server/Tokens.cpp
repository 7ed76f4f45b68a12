/*
 * Makes, splits and checks players' tokens on top of OpenSSL. MakeSecret draws the secret and its
 * hash together and MakeToken joins the secret to the player's id; on the way back ParseBearer
 * strips the scheme, ParseToken splits the rest, and SecretMatches hashes the secret again to
 * compare it with the stored hash.
 */
#include "server/Tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "server/Validation.h"

namespace server {

namespace {

constexpr int kSecretBytes = 32;

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

bool IsLowerHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, length);
}

std::string RandomHex(int bytes) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
    if (RAND_bytes(buffer.data(), bytes) != 1)
        throw std::runtime_error("the system's random source failed");
    return Hex(buffer.data(), buffer.size());
}

bool SameSecret(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same count from both, so the sizes must be found equal first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

NewSecret MakeSecret() {
    std::string secret = RandomHex(kSecretBytes);
    // The hash covers the hex text, not the raw bytes; SecretMatches hashes the same text, so both
    // must change together.
    std::string hash = Sha256Hex(secret);
    return {std::move(secret), std::move(hash)};
}

std::string MakeToken(long player, const std::string& secret) {
    return std::to_string(player) + "." + secret;
}

std::optional<TokenParts> ParseToken(std::string_view token) {
    // Splits at the first dot; a second one lands in the secret, where IsLowerHex refuses it.
    const std::size_t dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::optional<long> player = ParseId(token.substr(0, dot));
    const std::string_view secret = token.substr(dot + 1);
    if (!player || secret.size() != 2 * kSecretBytes || !IsLowerHex(secret)) return std::nullopt;
    return TokenParts{*player, std::string(secret)};
}

std::optional<TokenParts> ParseBearer(std::string_view header) {
    constexpr std::string_view kScheme = "Bearer ";
    // A header shorter than the scheme fails here, which keeps the substr below within range. The
    // match is case-sensitive.
    if (header.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    return ParseToken(header.substr(kScheme.size()));
}

bool SecretMatches(std::string_view secret, std::string_view tokenHash) {
    return SameSecret(Sha256Hex(secret), tokenHash);
}

}  // namespace server
