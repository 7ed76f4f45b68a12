// Two engines in one process share nothing by accident: each has its own listener and its own
// names and tags, and one gone leaves the other's as they were.
#include <gtest/gtest.h>

#include <optional>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

TEST(TwoEngines, EachHearsThroughItsOwnListener) {
    engine::MemoryPrefs prefs;
    engine::Engine muted{prefs}, other{prefs};
    muted.audioListener().volume = 0;
    muted.SetPaused(true);
    EXPECT_TRUE(muted.audioListener().pause);
    EXPECT_FLOAT_EQ(other.audioListener().volume, 1);
    EXPECT_FALSE(other.audioListener().pause);

    // A paused engine that goes leaves the next one made unpaused and at full volume.
    std::optional<engine::Engine> gone{std::in_place, prefs};
    gone->audioListener().volume = 0.5f;
    gone->SetPaused(true);
    gone.reset();
    engine::Engine next{prefs};
    EXPECT_FALSE(next.audioListener().pause);
    EXPECT_FLOAT_EQ(next.audioListener().volume, 1);
}

TEST(TwoEngines, EachKeepsItsOwnNamesAndTagsPastTheOthersEnd) {
    engine::MemoryPrefs prefs;
    engine::Engine kept{prefs};
    engine::Object& bus = kept.CreateObject("Bus");
    bus.SetTag("Player");
    {
        engine::Engine gone{prefs};
        engine::Object& twin = gone.CreateObject("Bus");
        twin.SetTag("Player");
        EXPECT_EQ(twin.name(), bus.name());
        EXPECT_NE(&twin.name(), &bus.name());  // a text of each engine's own
        EXPECT_NE(&twin.tag(), &bus.tag());
        twin.SetName("Renamed");
    }
    EXPECT_EQ(bus.name(), "Bus");
    EXPECT_EQ(bus.tag(), "Player");
    EXPECT_EQ(kept.Find("Bus"), &bus);
    EXPECT_EQ(kept.CreateObject("Plain").tag(), engine::kUntagged);
}

}  // namespace
