/*
 * Drives a level's bus into the pick-up and drop-off bays and checks who boards, who gets off and
 * what the door does. Each test opens a level, teleports the bus so that its door lands on a
 * chosen point of a bay, then ticks the engine and reads the outcome from the scene: the bay's
 * standing flag, the shown passengers and seats, and the door leaf's position. Positions to
 * compare with later are read before the bus is moved, because boarding shifts them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "game/level/Passengers.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The real courses' stops: the bus stopped in a bay lets passengers on at the pick-up and off
// at the drop-off.
struct BoardingTest : leveltest::LevelFixture, ::testing::Test {
    engine::Object& door() { return *bus().FindChild("BusDoor"); }
    engine::Object& seat(int n) { return *bus().FindChild("Seat" + std::to_string(n)); }
    engine::Object& leaf() { return *door().FindChild("DoorLeaf"); }
    game::ParkingBay& bay(const std::string& name) {
        return *Named(name).GetComponent<game::ParkingBay>();
    }
    // Stops the bus with its door on a point of the bay's frame, heading `yaw` degrees off the
    // bay's way.
    void StopInBay(const std::string& name, Vector3 local = {}, float yaw = 0) {
        const engine::Transform& mark = Named(name).transform();
        const Quaternion rotation = mark.rotation() * Quaternion::Euler(0, yaw, 0);
        // Turned before the offset is measured: the door's offset is a world-space vector, so one
        // taken at the old heading would put the door beside the point.
        bus().transform().SetRotation(rotation);
        const Vector3 doorOffset = door().transform().position() - bus().transform().position();
        Place(mark.TransformPoint(local) - doorOffset + Vector3{0, 0.05f, 0}, rotation);
    }
    std::vector<engine::Object*> Waiting() {
        std::vector<engine::Object*> shown;
        for (const char* name : {"pickupChar11", "pickupChar12", "pickupChar21", "pickupChar22"})
            if (engine::Object* passenger = engine.Find(name)) shown.push_back(passenger);
        return shown;
    }
    // Tests the condition before each tick, so one that already holds costs no frame. The limit is
    // in game seconds, counted from the call.
    template <class Condition>
    bool RunUntil(Condition condition, double limit) {
        const double end = engine.time().time + limit;
        while (!condition()) {
            if (engine.time().time > end) return false;
            engine.Tick(kDt);
        }
        return true;
    }
    // Adds two flags, so the result runs from 0 to 2.
    int SeatsTaken() { return seat(1).activeSelf() + seat(2).activeSelf(); }
    Vector3 InPos() { return Named("InPos").transform().position(); }
};

TEST_F(BoardingTest, TheWaitingPassengersWalkToTheDoorOfABusStandingInTheBayAndBoard) {
    Open();
    const Vector3 kerb = InPos();
    ASSERT_EQ(Waiting().size(), 2u);
    EXPECT_EQ(SeatsTaken(), 0);
    StopInBay("PickupBay");
    // The bus settles on its springs; it stands once it has been below 3 km/h for a second.
    double slowSince = -1;
    // Any frame at 3 km/h or more clears slowSince, so it ends as the start of the last unbroken
    // slow spell: 0.8 m/s is 2.88 km/h and keeps it, 0.9 m/s is 3.24 and clears it.
    while (!bay("PickupBay").busStanding() && engine.time().time < 5) {
        const bool slow = body().velocity().magnitude() * 3.6f < 3;
        if (!slow) slowSince = -1;
        if (slow && slowSince < 0) slowSince = engine.time().time;
        EXPECT_EQ(InPos(), kerb);
        EXPECT_FALSE(door().GetComponent<game::BusDoor>()->open);
        engine.Tick(kDt);
    }
    ASSERT_TRUE(bay("PickupBay").busStanding());
    // Two ticks of slack, as both moments are only sampled once a frame.
    EXPECT_NEAR(engine.time().time - slowSince, 1.0, 2 * kDt);
    EXPECT_TRUE(door().GetComponent<game::BusDoor>()->open);
    Frames(1);
    // InPos itself has moved from the kerb to the door, which gives the passengers their target.
    EXPECT_LT(engine::Distance(InPos(), door().transform().position()), 1e-3);
    RunFor(5.0);
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(SeatsTaken(), 2);
}

TEST_F(BoardingTest, ABusThatDoesNotStandWithItsDoorInTheBayTakesNobody) {
    // The first two cases move the door off the bay's mark, 4 units sideways or 7 along; the last
    // two keep it on the mark, so only the heading can rule them out.
    const struct {
        const char* what;
        Vector3 door;  // in the bay's frame
        float yaw;
    } cases[] = {
        {"door on the far side of the road", {-4, 0, 0}, 0},
        {"past the bay", {0, 0, 7}, 0},
        {"facing the wrong way", {0, 0, 0}, 180},
        {"across the bay", {0, 0, 0}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        const Vector3 kerb = InPos();
        StopInBay("PickupBay", c.door, c.yaw);
        // Well beyond the one second of standing a bay asks for, so a refusal isn't just a check
        // made too early.
        RunFor(4.0);
        EXPECT_FALSE(bay("PickupBay").busStanding());
        EXPECT_EQ(Waiting().size(), 2u);
        EXPECT_EQ(SeatsTaken(), 0);
        EXPECT_EQ(InPos(), kerb);
    }
}

TEST_F(BoardingTest, TheDoorOpensWhileTheBusStandsAndShutsWhenItDrivesOff) {
    Open();
    const Vector3 shut = leaf().transform().localPosition();
    StopInBay("PickupBay");
    RunFor(2.0);
    EXPECT_NEAR(leaf().transform().localPosition().z, shut.z - game::BusDoor::Travel, 1e-4);
    // Driven off to the next checkpoint: the door shuts again.
    PlaceOn("SavePoint1");
    RunFor(1.0);
    EXPECT_FALSE(bay("PickupBay").busStanding());
    EXPECT_EQ(leaf().transform().localPosition(), shut);
}

TEST_F(BoardingTest, AtTheDropOffTheSeatedPassengersGetOffAtTheDoorAndWalkToOutPos) {
    Open();
    StopInBay("PickupBay");
    // Long enough to stand, walk and board; the drop-off needs both seats taken first.
    RunFor(6.0);
    ASSERT_EQ(SeatsTaken(), 2);
    EXPECT_FALSE(Shown("dropChar1"));

    StopInBay("DropOffBay");
    // Stops at the first standing frame, so the passenger is still caught beside the door before
    // the walk to outPos.
    ASSERT_TRUE(RunUntil([&] { return bay("DropOffBay").busStanding(); }, 3.0));
    Frames(1);
    EXPECT_EQ(SeatsTaken(), 0);
    ASSERT_TRUE(Shown("dropChar1") && Shown("dropChar2"));
    const Vector3 outPos = Named("outPos").transform().position();
    engine::Object& first = Named("dropChar1");
    EXPECT_LT(engine::Distance(first.transform().position(), door().transform().position()), 0.1);
    RunFor(8.0);
    EXPECT_LT(engine::Distance(first.transform().position(), outPos), 1e-3);
    EXPECT_LT(engine::Distance(Named("dropChar2").transform().position(), outPos), 1e-3);
}

TEST_F(BoardingTest, NobodyGetsOffABusThatPickedNobodyUp) {
    Open();
    StopInBay("DropOffBay");
    RunFor(3.0);
    // Shows that the bay did accept the bus, so the empty seats are what keeps the drop-off
    // passengers hidden.
    EXPECT_TRUE(bay("DropOffBay").busStanding());
    EXPECT_FALSE(Shown("dropChar1"));
    EXPECT_FALSE(Shown("dropChar2"));
}

}  // namespace
