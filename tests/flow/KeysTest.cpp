/*
 * Checks that a zero-based bus index becomes a one-based decimal key, 9 giving BusStatus10, and
 * that counting a launch returns the count from before its own increment.
 */
#include <gtest/gtest.h>

#include "engine/prefs/MemoryPrefs.h"
#include "game/flow/Keys.h"

namespace {

TEST(Keys, BusOwnershipKeyUsesOneBasedDecimalIndex) {
    EXPECT_EQ(game::keys::BusStatus(0), "BusStatus1");
    EXPECT_EQ(game::keys::BusStatus(9), "BusStatus10");
    EXPECT_EQ(game::keys::BusStatus(11), "BusStatus12");
}

TEST(Keys, LaunchCountStartsFromAbsent) {
    engine::MemoryPrefs prefs;
    EXPECT_EQ(game::keys::CountLaunch(prefs), 0);
    EXPECT_EQ(game::keys::CountLaunch(prefs), 1);
    EXPECT_EQ(prefs.GetInt(game::keys::SessionCount), 2);
}

}  // namespace
