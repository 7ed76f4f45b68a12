/*
 * Checks the random choice of passengers at a stop, their walks to a target and the doors that
 * open for the bus. The mix tests restart a small scene thousands of times, tally which characters
 * are shown under a joined name and compare the tallies with expected shares. The walk tests build
 * one walker and one named target and compare positions with speed times time. The remaining tests
 * open the real level, where names repeat between courses and only the chosen course's objects may
 * be found.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "../engine/EngineFixture.h"
#include "LevelFixture.h"
#include "engine/Animator.h"
#include "engine/physics/Collider.h"
#include "game/flow/Keys.h"
#include "game/level/Passengers.h"

namespace {

using engine::Object;
using engine::Vector3;

// A scene with one pick-up point and one selection, started again and again on one seeded
// engine, so that the draws over many starts are stable.
struct MixFixture : enginetest::EngineFixture {
    MixFixture() {
        engine.RegisterScene("Stop", [](engine::Engine& e) {
            Object& stop = e.CreateObject("Stop");
            // Both components make their choice as the scene starts; the characters not chosen are
            // hidden, and Find then passes over them.
            auto& pickup = stop.AddComponent<game::randompickup>();
            pickup.pickupChar11 = e.CreateObject("pickupChar11", &stop);
            pickup.pickupChar12 = e.CreateObject("pickupChar12", &stop);
            pickup.pickupChar21 = e.CreateObject("pickupChar21", &stop);
            pickup.pickupChar22 = e.CreateObject("pickupChar22", &stop);
            auto& selection = stop.AddComponent<game::randomselection>();
            selection.G1 = e.CreateObject("G1", &stop);
            selection.B1 = e.CreateObject("B1", &stop);
            selection.sitchar1 = e.CreateObject("sitchar1", &stop);
            selection.sitchar2 = e.CreateObject("sitchar2", &stop);
        });
    }
    // Starts the level `starts` times; counts each combination of shown characters.
    std::map<std::string, int> Count(int level, int starts, const std::array<const char*, 4>& of) {
        // The level is stored before the first load because the choice at scene start depends on
        // it.
        prefs.SetInt(game::keys::SelectLevel, level);
        std::map<std::string, int> seen;
        for (int i = 0; i < starts; ++i) {
            // Each load builds new characters, while the engine and its random sequence carry on,
            // so the starts are different draws.
            engine.LoadScene(0);
            engine.Tick(1.0f / 60);
            std::string shown;
            for (const char* name : of)
                if (engine.Find(name)) shown += std::string(shown.empty() ? "" : "+") + name;
            // The key follows the order of the name list, for example "G1+sitchar2", and is empty
            // if nobody is shown. Each combination that occurs gets its own entry, so the size of
            // the map reveals unexpected ones.
            ++seen[shown];
        }
        return seen;
    }
};

// ExpectShare computes with this number, so the counts given to it must come from exactly this
// many starts.
constexpr int kStarts = 4000;
constexpr std::array<const char*, 4> kPickup = {"pickupChar11", "pickupChar12", "pickupChar21",
                                                "pickupChar22"};
constexpr std::array<const char*, 4> kSelection = {"G1", "B1", "sitchar1", "sitchar2"};

// Five standard deviations of a share over kStarts draws: a sound draw stays inside.
void ExpectShare(int count, double share, const std::string& what) {
    // For a share of 0.4 this expects 1600 of 4000, with a spread of 5 * sqrt(960), about 155, so
    // 1445 to 1755 pass.
    const double expected = share * kStarts;
    const double spread = 5 * std::sqrt(kStarts * share * (1 - share));
    EXPECT_NEAR(count, expected, spread) << what;
}

TEST(PassengerMix, FirstFiveLevelsAlwaysShowTheFirstAlternativeFirst) {
    for (int level : {0, 2, 4}) {
        MixFixture f;
        const auto seen = f.Count(level, kStarts, kPickup);
        // Two combinations mean that pickupChar12 never appeared. Were an expected one missing,
        // at() below would throw and fail the test.
        EXPECT_EQ(seen.size(), 2u) << level;
        ExpectShare(seen.at("pickupChar11+pickupChar21"), 0.4, "11 with 21");
        ExpectShare(seen.at("pickupChar11+pickupChar22"), 0.6, "11 with 22");
    }
}

TEST(PassengerMix, LastFiveLevelsShowEachPairAtItsFrequency) {
    for (int level : {5, 7, 9}) {
        MixFixture f;
        const auto seen = f.Count(level, kStarts, kPickup);
        EXPECT_EQ(seen.size(), 4u) << level;  // always exactly two of the four
        // Each character is shown half the time, but the two choices are linked: beside
        // pickupChar11, pickupChar21 comes in 0.3 / 0.5 = 60 % of the starts, against 40 % in the
        // first five levels.
        ExpectShare(seen.at("pickupChar11+pickupChar21"), 0.3, "11 with 21");
        ExpectShare(seen.at("pickupChar11+pickupChar22"), 0.2, "11 with 22");
        ExpectShare(seen.at("pickupChar12+pickupChar21"), 0.2, "12 with 21");
        ExpectShare(seen.at("pickupChar12+pickupChar22"), 0.3, "12 with 22");
    }
}

TEST(PassengerMix, SelectionPairsAStandingWithASeatedCharacter) {
    MixFixture f;
    // Level 3 is one of the first five, where the pick-up choice is restricted, yet the selection
    // shows all four pairs.
    const auto seen = f.Count(3, kStarts, kSelection);
    EXPECT_EQ(seen.size(), 4u);
    ExpectShare(seen.at("G1+sitchar1"), 0.3, "G1 seated 1");
    ExpectShare(seen.at("B1+sitchar1"), 0.2, "B1 seated 1");
    ExpectShare(seen.at("G1+sitchar2"), 0.2, "G1 seated 2");
    ExpectShare(seen.at("B1+sitchar2"), 0.3, "B1 seated 2");
}

// Walkers on open ground, with their targets placed by the test.
struct WalkTest : enginetest::EngineFixture, ::testing::Test {
    // Both pointers stay null until Build has loaded the scene.
    Object* walker = nullptr;
    Object* target = nullptr;
    template <class Walk>
    void Build(const char* targetName) {
        engine.RegisterScene("Stop", [this, targetName](engine::Engine& e) {
            // The walker is not handed its target; it has to find it by this name, which therefore
            // must match the walking component.
            target = &e.CreateObject(targetName);
            target->transform().SetPosition({10, 0, 0});
            walker = &e.CreateObject("Passenger");
            walker->AddComponent<engine::Animator>();
            walker->AddComponent<Walk>();
        });
        engine.LoadScene(0);
        engine.Tick(1.0f / 60);
    }
    float X() const { return walker->transform().position().x; }
};

TEST_F(WalkTest, WaitingPassengerWalksToInPosAtTwoAndAHalfAndFollowsIt) {
    Build<game::personController>("InPos");
    // The walker already moves in Build's frame, so later distances include one extra frame of 2.5
    // / 60.
    EXPECT_NEAR(X(), 2.5 / 60, 1e-4);
    RunFor(1.0);
    EXPECT_NEAR(X(), 2.5 * (1 + 1.0 / 60), 1e-3);
    RunFor(4.0);
    // Ten metres at 2.5 take 4 s. A second later the walker stands exactly on the target, so it
    // stops there without overshooting.
    EXPECT_EQ(walker->transform().position(), (Vector3{10, 0, 0}));
    // The target is moved after arrival to show that the walker reads its position anew and does
    // not keep the first one.
    target->transform().SetPosition({10, 0, 5});
    RunFor(1.0);
    EXPECT_NEAR(walker->transform().position().z, 2.5, 1e-3);
    RunFor(2.0);
    EXPECT_EQ(walker->transform().position(), (Vector3{10, 0, 5}));
}

TEST_F(WalkTest, LevelCompleteLeavesTheDrivingPose) {
    Build<game::personController>("InPos");
    auto& animator = *walker->GetComponent<engine::Animator>();
    // The pose is set by hand, so that clearing it is a visible change.
    animator.SetBool("DriveCar", true);
    walker->GetComponent<game::personController>()->levelcomplete();
    EXPECT_FALSE(animator.GetBool("DriveCar"));
    EXPECT_TRUE(animator.GetBool("getDown"));
}

TEST_F(WalkTest, DroppedOffPassengerWaitsPointSevenThenWalksAtOnePointEightFacingOutPos) {
    Build<game::DropCharMove>("outPos");
    auto& drop = *walker->GetComponent<game::DropCharMove>();
    // With Build's frame this ends one frame short of 0.7 s; the three frames below carry it past
    // the wait.
    RunFor(0.7 - 2.0 / 60);
    EXPECT_FALSE(drop.movetoTarget);
    EXPECT_EQ(X(), 0);
    RunFor(3.0 / 60);
    EXPECT_TRUE(drop.movetoTarget);
    // The walk may already be a frame or so old, so the distance is measured from here and not
    // from 0.
    const float startX = X();
    RunFor(2.0);
    EXPECT_NEAR(X() - startX, 1.8 * 2.0, 1e-3);
    EXPECT_NEAR(walker->transform().forward().x, 1, 1e-5);  // facing outPos along +x
    // Ten metres at 1.8 take about 5.6 s, so after seven the walker has arrived.
    RunFor(5.0);
    EXPECT_EQ(walker->transform().position(), (Vector3{10, 0, 0}));
}

TEST(DoorOpenTest, OnlyThePlayersBusOpensTheDoorsAndTheyStayOpen) {
    leveltest::LevelFixture f;
    f.Open();
    engine::Animator& door1 = *f.Named("Door1").GetComponent<engine::Animator>();
    engine::Animator& door2 = *f.Named("Door2").GetComponent<engine::Animator>();
    // A disabled animator stands for a shut door; opening enables it and lets the animation play.
    EXPECT_FALSE(door1.enabled());
    EXPECT_FALSE(door2.enabled());

    // Another body through the trigger, 15 m before the gate, leaves them shut.
    const engine::Transform& gate = f.Named("DoorGate").transform();
    Object& crate = f.engine.CreateObject("Crate");
    // The crate goes as far before the gate as the bus will, but 4 m to the side and 1 m up.
    crate.transform().SetPosition(leveltest::LevelFixture::OnRoad(gate, {4, 1, -15}));
    crate.AddComponent<engine::Rigidbody>();
    crate.AddComponent<engine::BoxCollider>();
    f.RunFor(0.5);
    EXPECT_FALSE(door1.enabled());

    f.Place(leveltest::LevelFixture::OnRoad(gate, {0, 0, -15}), gate.rotation());
    f.Frames(3);
    EXPECT_TRUE(door1.enabled());
    EXPECT_TRUE(door2.enabled());
    // The bus leaves the trigger, which must neither shut the doors nor start their animation
    // again.
    f.PlaceOn("SpawnPoint1");
    f.RunFor(1.0);
    EXPECT_TRUE(door1.enabled());
    // Nearly the whole second has been played, so the animation ran on undisturbed.
    EXPECT_GT(door1.playingSeconds(), 0.9);
}

TEST(CoursePassengers, EachCourseHasItsOwnTargetsAndOnlyTheChosenOnesAreFound) {
    leveltest::LevelFixture f;
    // Levels count from 0 and course names from 1, so level 6 is "Level7".
    f.Open(6);
    engine::Object* inPos = f.engine.Find("InPos");
    engine::Object* outPos = f.engine.Find("outPos");
    ASSERT_TRUE(inPos && outPos);
    EXPECT_EQ(inPos->parent()->parent()->name(), "Level7");
    EXPECT_EQ(outPos->parent()->parent()->name(), "Level7");
    int shown = 0;
    for (const char* name : kPickup) shown += f.engine.Find(name) != nullptr;
    // One of each pair is shown; names shown by another course could push the number above two.
    EXPECT_EQ(shown, 2);
}

}  // namespace
