/*
 * Checks the table behind game::AdNetworks(): that its numberings and names agree in both
 * directions, that its rows stand in fall-back order, and that each network's interstitial and
 * rewarded entries are filled in. The row count and the sets of requestable networks are compared
 * exactly, so adding a network means extending the cases here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdController.h"
#include "game/ads/AdNetworkTable.h"

namespace {

using adnet::AdKind;
using game::AdType;

TEST(NetworkTableTest, OneNumberingMapsEveryNetworkBothWays) {
    // The enum value and the rotation code are separate numberings, and one cannot be computed
    // from the other: Facebook has value 2 and code 4, Luma has 3 for both.
    struct Case {
        AdType type;
        int value;
        adnet::Network network;
        int rotationCode;
        std::string_view name;
    };
    const Case cases[] = {
        {AdType::Admob, 0, adnet::Network::AdMob, 1, "Admob"},
        {AdType::IronSource, 1, adnet::Network::IronSource, 2, "IronSource"},
        {AdType::Facebook, 2, adnet::Network::Facebook, 4, "Facebook"},
        {AdType::Luma, 3, adnet::Network::Luma, 3, "Luma"},
    };
    // Without this, a network added to the table but not to the cases would go unchecked by the
    // loop.
    ASSERT_EQ(game::AdNetworks().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::Index(c.type), c.value);
        EXPECT_EQ(game::NetworkOf(c.type), c.network);
        EXPECT_EQ(game::AdTypeOf(c.network), c.type);
        EXPECT_EQ(game::AdTypeName(c.type), c.name);
        EXPECT_EQ(game::AdNetworkOf(c.type).type, c.type);
        const game::AdNetworkRow* row = game::AdNetworkOfCode(c.rotationCode);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, c.type);
    }
    for (int code : {0, 5, -1, 100}) EXPECT_EQ(game::AdNetworkOfCode(code), nullptr) << code;
}

// The fall-back chains walk the table in order; it must be AdMob, ironSource, Facebook, Luma.
TEST(NetworkTableTest, RowsAreInTheFallBackOrder) {
    // This order is not that of the rotation codes, which read 1, 2, 4, 3 down the table.
    std::vector<AdType> order;
    for (const game::AdNetworkRow& row : game::AdNetworks()) order.push_back(row.type);
    EXPECT_EQ(order, (std::vector<AdType>{AdType::Admob, AdType::IronSource, AdType::Facebook,
                                          AdType::Luma}));
}

TEST(NetworkTableTest, EveryKindOfEveryNetworkIsComplete) {
    struct Case {
        AdKind kind;
        // The networks whose ads of this kind must be asked for. Luma is in neither set, and
        // ironSource only in the one for interstitials.
        std::set<AdType> requestable;
    };
    const Case cases[] = {
        {AdKind::Interstitial, {AdType::Admob, AdType::IronSource, AdType::Facebook}},
        {AdKind::Rewarded, {AdType::Admob, AdType::Facebook}},
    };
    // Declared outside both loops so that a flag shared between the two kinds is caught as well:
    // four networks with two kinds need eight different members.
    std::vector<bool game::AdController::*> flags;  // member pointers compare only for equality
    for (const Case& c : cases) {
        std::set<AdType> requestable;
        for (const game::AdNetworkRow& network : game::AdNetworks()) {
            const game::AdKindRow& row = network.of(c.kind);
            SCOPED_TRACE(std::string(network.name) + " " + std::string(adnet::KindName(c.kind)));
            ASSERT_NE(row.enabled, nullptr);
            EXPECT_EQ(std::find(flags.begin(), flags.end(), row.enabled), flags.end())
                << "a rotation flag of its own";
            flags.push_back(row.enabled);
            EXPECT_NE(row.ready, nullptr);
            EXPECT_NE(row.show, nullptr);
            EXPECT_FALSE(row.managerShowLine.empty());
            EXPECT_FALSE(row.showLine.empty());
            EXPECT_FALSE(row.notReadyLine.empty());
            if (row.requestable()) {
                requestable.insert(network.type);
                EXPECT_FALSE(row.requestLine.empty());
                EXPECT_TRUE(row.standBys.empty()) << "it loads its own";
            } else {
                EXPECT_FALSE(row.standBys.empty()) << "a network that loads by itself";
                // A stand-by must itself be requestable, or asking it for an ad in place of a
                // self-loading network would lead nowhere.
                for (AdType standBy : row.standBys)
                    EXPECT_TRUE(game::AdNetworkOf(standBy).of(c.kind).requestable());
            }
        }
        EXPECT_EQ(requestable, c.requestable);
    }
}

}  // namespace
