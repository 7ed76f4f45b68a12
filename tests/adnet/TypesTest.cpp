/*
 * Checks that network and kind names convert to their enum values and back, and that a text
 * differing from a name in case, spacing or length gives nullopt.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "adnet/Types.h"

namespace {

using adnet::Network;

TEST(TypesTest, EveryNetworkNameReadsBackToItsNetwork) {
    for (Network n : adnet::kAllNetworks) {
        SCOPED_TRACE(adnet::NetworkName(n));
        EXPECT_EQ(adnet::ParseNetwork(adnet::NetworkName(n)), n);
    }
    EXPECT_EQ(adnet::NetworkNames("|"), "admob|ironsource|facebook|luma");
}

TEST(TypesTest, ParseNetworkRefusesWhatIsNotANameExactly) {
    // Near misses on both sides: "lum" is a prefix of "luma" and "lumas" extends it, so a
    // comparison by prefix would fail here.
    const std::string_view refused[] = {"",    "AdMob", "Admob",        "admob ", " luma",
                                        "lum", "lumas", "interstitial", "?"};
    for (std::string_view text : refused)
        EXPECT_EQ(adnet::ParseNetwork(text), std::nullopt) << "'" << text << "'";
}

TEST(TypesTest, KindNamesReadBackAndOthersAreRefused) {
    for (adnet::AdKind k : adnet::kAllKinds) EXPECT_EQ(adnet::ParseKind(adnet::KindName(k)), k);
    EXPECT_EQ(adnet::ParseKind("Rewarded"), std::nullopt);
    EXPECT_EQ(adnet::ParseKind(""), std::nullopt);
}

}  // namespace
