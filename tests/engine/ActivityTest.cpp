/*
 * Checks that Current returns the same persistent Activity for an engine, that moving the task to
 * the back reports success only once, and that finish, even called twice, leaves a quit requested.
 */
#include <gtest/gtest.h>

#include "engine/Activity.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

TEST(ActivityTest, OneActivityThatGoesBackAndFinishesOnce) {
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    engine::Activity& activity = engine::Activity::Current(engine);
    EXPECT_EQ(&engine::Activity::Current(engine), &activity);
    EXPECT_TRUE(activity.gameObject().persistent());
    EXPECT_TRUE(activity.moveTaskToBack(true));
    EXPECT_FALSE(activity.moveTaskToBack(true));
    EXPECT_FALSE(engine.quitRequested());
    activity.finish();
    activity.finish();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
