#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../engine/EngineFixture.h"
#include "runner/Progress.h"

namespace {

// A level scene and a menu scene, each with its pages hidden at first, watched after every
// frame as a run watches them; the lines go to a memory file.
struct ProgressTest : enginetest::EngineFixture, ::testing::Test {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    runner::Progress progress{out, false};

    ProgressTest() {
        engine.RegisterScene("InGame", [](engine::Engine& e) {
            for (const char* name : {"LevelCompletePage", "PreLfPage", "LevelFailPage"})
                e.CreateObject(name).SetActive(false);
        });
        engine.RegisterScene("Menu", [](engine::Engine& e) {
            e.CreateObject("MainPage");
            e.CreateObject("UpgradePage").SetActive(false);
        });
    }
    ~ProgressTest() override {
        std::fclose(out);
        std::free(text);
    }

    void Frame() {
        engine.Tick(1.0f / 60);
        progress.AfterFrame(engine);
    }
    void Show(const char* page, bool shown) {
        engine.FindIncludingInactive(page)->SetActive(shown);
    }
    std::string Lines() {
        std::fflush(out);
        return std::string(text, size);
    }
};

TEST_F(ProgressTest, LevelPagesAreReportedEachTimeTheyOpen) {
    engine.LoadScene("InGame");
    Frame();
    Frame();
    Show("PreLfPage", true);
    Frame();
    Frame();  // still open: no second line
    Show("PreLfPage", false);
    Frame();
    Show("PreLfPage", true);
    Show("LevelFailPage", true);
    Frame();
    EXPECT_EQ(Lines(),
              "attempt 1: level 1, bus 1\n"
              "attempt 1: second chance offered after 0.03 s\n"
              "attempt 1: second chance offered after 0.08 s\n"
              "attempt 1: level failed after 0.08 s\n");
}

// The pages are looked up per scene; a scene loaded again under its own name has new ones.
TEST_F(ProgressTest, PagesOfASceneLoadedAgainAreWatched) {
    engine.LoadScene("InGame");
    Frame();
    engine.LoadScene("InGame");
    Frame();
    Show("LevelCompletePage", true);
    Frame();
    EXPECT_EQ(Lines(),
              "attempt 1: level 1, bus 1\n"
              "attempt 1: level complete after 0.03 s\n");
}

TEST_F(ProgressTest, MenuPagesAreReportedAsTheyOpen) {
    engine.LoadScene("Menu");
    Frame();
    Show("MainPage", false);
    Show("UpgradePage", true);
    Frame();
    EXPECT_EQ(Lines(),
              "menu: 0 coins, level 1 open, 0 of 12 buses owned\n"
              "menu: main page\n"
              "menu: garage, level 1 chosen\n");
}

}  // namespace
