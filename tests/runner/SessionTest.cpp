// A session starts the same way for every way of playing: it refuses, with the reason, what it
// cannot play before anything is played, skips the start-up wait when asked, and keeps all it
// plays with (data, time, scenes) to itself.
#include <gtest/gtest.h>

#include <string>

#include "../engine/PrefsTestSupport.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"
#include "game/flow/Scenes.h"
#include "runner/Session.h"

namespace {

using engine::TempFolder;

// What standard error said while `start` ran, and what it returned.
struct Said {
    bool ok = false;
    std::string err;
};

// Runs `start` with standard error captured. gtest keeps a single capture for the whole process,
// so calls must not nest, and the text is fetched only after `start` has returned. The capture
// ends even when `start` gives false, which is the result most callers want to examine.
template <class Start>
Said Saying(Start start) {
    testing::internal::CaptureStderr();
    Said said;
    said.ok = start();
    said.err = testing::internal::GetCapturedStderr();
    return said;
}

TEST(SessionTest, ReadDataRefusesFilesThatCannotBeUsed) {
    TempFolder folder;
    // The value after the colon is missing, so this file opens but fails to parse, unlike the two
    // cases whose paths were never created.
    engine::WriteBytes(folder.File("ads.json"), "{\"AdDelay\": }");
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the folder
        // comes in as a parameter.
        void (*set)(runner::SessionSetup&, const TempFolder&);
        std::string said;  // relative to the folder
    };
    const Case cases[] = {
        {"a courses folder that is not there",
         [](runner::SessionSetup& s, const TempFolder& f) {
             s.data.coursesFolder = f.File("none");
         },
         "none/level01.json: "},
        {"a bus file that is not there",
         [](runner::SessionSetup& s, const TempFolder& f) { s.data.busesFile = f.File("b.json"); },
         "b.json: "},
        {"ad settings that are not JSON",
         [](runner::SessionSetup& s, const TempFolder& f) {
             s.adsSettingsPath = f.File("ads.json");
         },
         "ads.json: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner::SessionSetup setup;
        c.set(setup, folder);
        game::content::ContentSettings content;
        const Said said = Saying([&] { return runner::ReadData(setup, content); });
        EXPECT_FALSE(said.ok);
        // `rfind(text, 0) == 0` means "starts with": the message must open with the program name
        // and the full path of the spoilt file, while the reason after the colon stays free.
        EXPECT_EQ(said.err.rfind("busgame: " + folder.File(c.said), 0), 0u) << said.err;
    }
    // The counterpart to the refusals: an untouched setup loads, so each failure above comes from
    // the one path its case changed.
    game::content::ContentSettings shipped;
    EXPECT_TRUE(runner::ReadData({}, shipped));
    EXPECT_TRUE(shipped.data);
}

TEST(SessionTest, StartRefusesWhatItCannotPlayBeforeAnyScene) {
    TempFolder folder;
    // An ordinary empty file, named below where a replay folder is expected.
    engine::WriteBytes(folder.File("file"), "");
    struct Case {
        const char* name;
        void (*set)(runner::SessionSetup&, const TempFolder&);
        std::string said;  // after "busgame: "; {folder} stands for the scratch folder
    };
    const Case cases[] = {
        {"an unknown scene", [](runner::SessionSetup& s, const TempFolder&) { s.scene = "Moon"; },
         "unknown scene 'Moon'\n"},
        {"a log file in a folder that is not there",
         [](runner::SessionSetup& s, const TempFolder& f) { s.logPath = f.File("none/game.log"); },
         "cannot write the log file {folder}/none/game.log ("},
        {"replays into a file",
         [](runner::SessionSetup& s, const TempFolder& f) { s.recordDir = f.File("file"); },
         "cannot write replays into {folder}/file ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner::SessionSetup setup;
        c.set(setup, folder);
        std::string said = c.said;
        // The scratch path is known only at run time, so it replaces the 8 characters of
        // `{folder}`. The unknown scene case has no such mark and passes through unchanged.
        if (const auto at = said.find("{folder}"); at != std::string::npos)
            said.replace(at, 8, folder.path());
        game::content::ContentSettings content;
        // Reading the data must succeed here, so that the refusal checked below can only be
        // Start's.
        ASSERT_TRUE(runner::ReadData(setup, content));
        engine::MemoryPrefs prefs;
        runner::Session session(setup, content, prefs, nullptr);
        const Said started = Saying([&] { return session.Start(); });
        EXPECT_FALSE(started.ok);
        EXPECT_EQ(started.err.rfind("busgame: " + said, 0), 0u) << started.err;
        // The scene is looked at after a frame, not straight after Start, so one that begins only
        // on a tick is caught too.
        session.engine().Tick(setup.frameDt);
        EXPECT_EQ(session.engine().activeScene().name, "") << "a refused session played";
    }
}

// Two sessions alive in one process, each set up its own way, as tests and tools run them.
TEST(SessionTest, TwoSessionsInOneProcessShareNothing) {
    runner::SessionSetup skipping;
    // A step unlike the default lets the limits checked below tell the two sessions apart.
    skipping.frameDt = 0.5f;
    skipping.scene = std::string(game::scenes::Menu);
    const runner::SessionSetup plain;

    game::content::ContentSettings skippingContent, plainContent;
    ASSERT_TRUE(runner::ReadData(skipping, skippingContent));
    ASSERT_TRUE(runner::ReadData(plain, plainContent));
    engine::MemoryPrefs skippingPrefs, plainPrefs;
    runner::Session a(skipping, skippingContent, skippingPrefs, nullptr);
    runner::Session b(plain, plainContent, plainPrefs, nullptr);
    // Both sessions start before either limit is read; were the clock shared, b's start could
    // overwrite a's 0.5.
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    EXPECT_FLOAT_EQ(a.engine().time().maximumDeltaTime, 0.5f);
    EXPECT_FLOAT_EQ(b.engine().time().maximumDeltaTime, engine::Time{}.maximumDeltaTime);

    // Ticks alternate, so a shared scene or clock would show. Session a advances 3 x 0.5 = 1.5
    // seconds in its menu while b must still be in the start-up scene.
    for (int frame = 0; frame < 3; ++frame) {
        a.Tick(skipping.frameDt);
        b.Tick(plain.frameDt);
    }
    EXPECT_EQ(a.engine().activeScene().name, game::scenes::Menu);
    EXPECT_EQ(b.engine().activeScene().name, game::scenes::Startup);
    EXPECT_EQ(a.Finish(), "");
    EXPECT_EQ(b.Finish(), "");
}

}  // namespace
