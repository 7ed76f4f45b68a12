// Players' tokens: SHA-256 against published vectors, tokens that read back, and every other
// text refused as a token.
#include <gtest/gtest.h>

#include <set>

#include "server/Tokens.h"

namespace {

// The inputs cover the padding cases: an empty text, one short block, 56 bytes, where the end mark
// and the 8-byte length no longer fit the 64-byte block (56 + 1 + 8 = 65) and spill into a second,
// and a million bytes over many blocks.
TEST(TokensTest, Sha256MatchesKnownVectors) {
    EXPECT_EQ(server::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(server::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(server::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(server::Sha256Hex(std::string(1'000'000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(TokensTest, NewTokensReadBackAndMatchOnlyTheirOwnHash) {
    std::set<std::string> secrets;
    for (int i = 0; i < 20; ++i) {
        const server::NewSecret s = server::MakeSecret();
        EXPECT_EQ(s.secret.size(), 64u);
        EXPECT_NE(s.hash, s.secret) << "the server keeps the hash, not the secret";
        EXPECT_EQ(s.hash, server::Sha256Hex(s.secret));
        secrets.insert(s.secret);
        const std::string token = server::MakeToken(42, s.secret);
        const auto parts = server::ParseBearer("Bearer " + token);
        // Stops here on a failed parse, since the lines below dereference `parts`.
        ASSERT_TRUE(parts) << token;
        EXPECT_EQ(parts->player, 42);
        EXPECT_TRUE(server::SecretMatches(parts->secret, s.hash));
        // The hash of another fresh secret must not match, which a comparison that accepts
        // everything would fail.
        EXPECT_FALSE(server::SecretMatches(parts->secret, server::MakeSecret().hash));
    }
    // A set drops duplicates, so 20 entries remain only if all 20 secrets differ.
    EXPECT_EQ(secrets.size(), 20u) << "secrets repeat";
}

TEST(TokensTest, EveryOtherTextIsNoToken) {
    const std::string hex(64, 'a');
    // The well-formed token the list below departs from, mostly by one detail each, so that a
    // refusal can be put down to that detail.
    EXPECT_TRUE(server::ParseToken("7." + hex));
    for (const std::string& bad : {
             std::string(),
             hex,                                // no player
             "." + hex,                          // an empty player
             "0." + hex,                         // no player 0
             "07." + hex,                        // leading zero
             "-7." + hex,                        // sign
             "7." + hex.substr(1),               // short secret
             "7." + hex + "a",                   // long secret
             "7." + std::string(64, 'A'),        // upper case
             "7." + std::string(63, 'a') + "g",  // not hex
             "7." + hex + "\n", "7 ." + hex,
             "9999999999999999999." + hex,  // past the ids
         })
        EXPECT_FALSE(server::ParseToken(bad)) << bad;
    // The scheme must be exactly "Bearer" with one space, case included. The last header leaves an
    // empty token; it is wrapped in std::string because the braced list needs one element type.
    for (const std::string& header : {"bearer 7." + hex, "Bearer  7." + hex, "Basic 7." + hex,
                                      "7." + hex, std::string("Bearer ")})
        EXPECT_FALSE(server::ParseBearer(header)) << header;
}

TEST(TokensTest, SameSecretComparesWholeTexts) {
    EXPECT_TRUE(server::SameSecret("abc", "abc"));
    EXPECT_TRUE(server::SameSecret("", ""));
    // The pairs differ in the last character, then in length alone, so neither a shared beginning
    // nor an empty text may count as a match.
    EXPECT_FALSE(server::SameSecret("abc", "abd"));
    EXPECT_FALSE(server::SameSecret("abc", "ab"));
    EXPECT_FALSE(server::SameSecret("abc", ""));
}

}  // namespace
