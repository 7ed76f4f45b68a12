#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

// Counts what the engine asks of the store.
struct CountingPrefs : engine::MemoryPrefs {
    int flushes = 0;
    int ticks = 0;
    void Flush() override { ++flushes; }
    void Tick() override { ++ticks; }
};

TEST(StoreFlush, EngineFlushesAtSceneLoadsPauseAndQuitAndTicksEveryFrame) {
    CountingPrefs prefs;
    {
        engine::Engine engine(prefs);
        engine.RegisterScene("A", [](engine::Engine&) {});
        engine.RegisterScene("B", [](engine::Engine&) {});
        engine.LoadScene(0);
        engine.Tick(0.5f);
        EXPECT_EQ(prefs.flushes, 1);
        engine.time().timeScale = 0;  // a stopped game still gives the store its frames
        engine.Tick(0.25f);
        EXPECT_EQ(prefs.ticks, 2);
        engine.LoadScene("B");
        engine.Tick(0.25f);
        EXPECT_EQ(prefs.flushes, 2);
        engine.SetPaused(true);
        EXPECT_EQ(prefs.flushes, 3);
        engine.SetPaused(false);
        EXPECT_EQ(prefs.flushes, 3);
        engine.Quit();
        EXPECT_TRUE(engine.quitRequested());
        EXPECT_EQ(prefs.flushes, 4);
    }
    EXPECT_EQ(prefs.flushes, 5);  // and once more when the engine goes
}

}  // namespace
