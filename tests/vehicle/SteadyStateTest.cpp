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
    kit::VehicleSettings::Reset();
    kit::InputSource& input = kit::InputSource::Instance();
    input.Reset();
    kit::VehicleSettings::Instance().controllerType = kit::ControllerType::Scripted;
    engine::MemoryPrefs prefs;
    engine::Engine e{prefs, 7};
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
    Seconds(30);
    const int gear = car->currentGear;
    ASSERT_GT(car->speed, 15);
    ASSERT_TRUE(car->isGrounded);
    allocations = 0;
    counting = true;
    Steps(1000);
    counting = false;
    EXPECT_EQ(allocations, 0);
    // The window held no gear change: that starts a routine, which does allocate its frame.
    EXPECT_EQ(car->currentGear, gear);
    EXPECT_GT(car->speed, 15);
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
