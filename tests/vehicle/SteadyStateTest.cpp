// Whole-vehicle properties over long runs: the same drive always ends in the same state, and a
// driving bus allocates nothing once warmed up (ours through operator new, Bullet's through its
// allocator hook).
#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "VehicleFixture.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/PhysicsTypes.h"

#include "support/CountingNew.h"

namespace vehicletest {

using kit::ScriptedAxis;

// FNV-1a over the bytes of the values that make up a vehicle's state.
class StateHash {
public:
    void Add(float value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
    }
    void Add(engine::Vector3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

struct Leg {
    float seconds, throttle, brake, steer;
};

// A fresh engine and a bus, driven along the legs; the hash of where everything ended up.
std::uint64_t DriveAndHash(const std::vector<Leg>& legs) {
    engine::MemoryPrefs prefs;
    engine::Engine e{prefs, 7};
    kit::InputSource& input = kit::InputSource::Of(e);
    kit::VehicleSettings::Of(e).controllerType = kit::ControllerType::Scripted;
    game::AiCar* bus = nullptr;
    game::DeckSpec pad;
    pad.width = 300;
    pad.length = 300;
    e.LoadScene(e.RegisterScene("Drive", [&](engine::Engine& builder) {
        game::BuildDeck(builder, pad);
        bus = &game::SetUpBus(NewBusRoot(builder, {0, kDeckTop, -100}));
    }));
    for (const Leg& leg : legs) {
        input.SetScripted(ScriptedAxis::Throttle, leg.throttle);
        input.SetScripted(ScriptedAxis::Brake, leg.brake);
        input.SetScripted(ScriptedAxis::Steer, leg.steer);
        for (int i = 0; i * kStep < leg.seconds; ++i) e.Tick(kStep);
    }
    StateHash hash;
    const engine::Transform& t = bus->transform();
    hash.Add(t.position());
    hash.Add(t.eulerAngles());
    hash.Add(bus->rigid->velocity());
    hash.Add(bus->rigid->angularVelocity());
    hash.Add(bus->engineRPM);
    hash.Add(bus->clutchInput);
    hash.Add(static_cast<float>(bus->currentGear * 3 + bus->direction));
    for (const kit::WheelComponent* w : bus->allWheelColliders) {
        hash.Add(w->wheelCollider().rpm());
        hash.Add(w->contact.forwardSlip);
        hash.Add(w->contact.sidewaysSlip);
    }
    input.Reset();
    return hash.value();
}

TEST(DeterminismTest, AFixed20SecondDriveEndsInTheSameStateEveryRun) {
    const std::vector<Leg> drive{{6, 1, 0, 0},     {3, 0.6f, 0, 0.5f}, {2, 0, 1, -0.3f},
                                 {4, 0.8f, 0, -1}, {3, 0, 0.5f, 0},    {2, 1, 0, 0.2f}};
    const std::uint64_t first = DriveAndHash(drive);
    EXPECT_EQ(DriveAndHash(drive), first);
    EXPECT_EQ(DriveAndHash(drive), first);
    std::vector<Leg> other = drive;
    other[1].steer = 0.49f;
    EXPECT_NE(DriveAndHash(other), first);  // the hash does see the drive
}

class AllocationTest : public DriveTest {
protected:
    void SetUp() override { btAlignedAllocSetCustom(&BulletAlloc, &BulletFree); }
    void TearDown() override { btAlignedAllocSetCustom(nullptr, nullptr); }
};

TEST_F(AllocationTest, ADrivingBusAllocatesNothingAfterWarmUp) {
    game::DeckSpec pad;
    pad.width = 300;
    pad.length = 300;
    LoadBus({}, pad, 0);
    Hold(ScriptedAxis::Throttle, 0.6f);
    Hold(ScriptedAxis::Steer, 0.4f);
    Seconds(45);
    const int gear = car->currentGear;
    ASSERT_GT(car->speed, 15);
    ASSERT_TRUE(car->isGrounded);
    allocations = 0;
    counting = true;
    Steps(1000);
    counting = false;
    EXPECT_EQ(allocations, 0);
    // The window was cruising in one gear (gear changes have a test of their own).
    EXPECT_EQ(car->currentGear, gear);
    EXPECT_GT(car->speed, 15);
}

// A gear change runs a routine and plays the shift's clunk, and the steering aid works through
// its markers: all of it reuses what set-up and the first shifts made, so a bus driven up through
// the gears and braked back down allocates nothing once it has shifted both ways.
TEST_F(AllocationTest, ABusShiftingUpAndDownAllocatesNothingOnceItHasShifted) {
    settings().gearShiftingClips = {
        std::make_shared<const engine::AudioClip>(engine::AudioClip{"Clunk", 0.3f}),
        std::make_shared<const engine::AudioClip>(engine::AudioClip{"Clack", 0.5f})};
    game::DeckSpec pad;
    pad.width = 400;
    pad.length = 400;
    game::BusSpec design;
    design.steeringHelper = true;
    LoadBus(design, pad, 0);
    int ups = 0, downs = 0;
    auto lap = [&] {
        Hold(ScriptedAxis::Brake, 0);
        Hold(ScriptedAxis::Throttle, 1);
        Hold(ScriptedAxis::Steer, 0.3f);
        for (int i = 0; i < 750; ++i) {
            const int gear = car->currentGear;
            Steps(1);
            ups += car->currentGear > gear ? 1 : 0;
        }
        Hold(ScriptedAxis::Throttle, 0);
        Hold(ScriptedAxis::Brake, 0.8f);  // short of the reverse the automatic box engages at 0.9
        for (int i = 0; i < 250; ++i) {
            const int gear = car->currentGear;
            Steps(1);
            downs += car->currentGear < gear ? 1 : 0;
        }
    };
    lap();
    ASSERT_GT(ups, 0);
    ASSERT_GT(downs, 0);
    ups = downs = 0;
    allocations = 0;
    counting = true;
    lap();
    counting = false;
    EXPECT_EQ(allocations, 0);
    // The measured lap did shift both ways, sounded every shift and kept the aid working.
    EXPECT_GE(ups, 2);
    EXPECT_GE(downs, 1);
    int shiftSources = 0;
    engine.ForEachObject([&](engine::Object& o) {
        shiftSources += o.name() == "Gear Shifting AudioSource" ? 1 : 0;
    });
    EXPECT_EQ(shiftSources, 1);
    EXPECT_TRUE(car->steeringDirection && car->velocityDirection);
}

// Repair frames rework every vertex of the body and its sparkles fly out, all in kept buffers.
TEST_F(AllocationTest, RepairFramesAndPlayingSparklesAllocateNothing) {
    LoadBus();
    Seconds(1);
    engine::Collision hit;
    hit.gameObject = &car->gameObject();
    hit.relativeVelocity = car->transform().TransformDirection({0, 0, -20});
    hit.contactCount = 1;
    hit.contacts[0].point = car->transform().TransformPoint({0, 1.6f, 6});
    hit.contacts[0].normal = car->transform().TransformDirection({0, 0, -1});
    car->OnCollisionEnter(hit);
    ASSERT_FALSE(car->repaired);
    car->repairNow = true;
    Steps(1);
    allocations = 0;
    counting = true;
    Steps(10);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(car->repaired) << "the measured frames were repairing";
    EXPECT_TRUE(car->contactSparkeList[0]->isPlaying());
}

}  // namespace vehicletest
