// Detachable body parts loosen and break off by impact speed near them; a trailer hitched by a
// joint rolls free once detached; the settings' sparkle template makes a particle system.
#include "KitFixture.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "kit/DetachableBodyPart.h"
#include "kit/VehicleTrailer.h"

namespace kittest {
namespace {

using kit::DetachableBodyPart;
using State = DetachableBodyPart::State;

// Makes a one-contact collision that can be handed straight to OnCollision, without two bodies
// having to meet. Normal and relative velocity both point along -z, so the full speed lies along
// the normal.
engine::Collision HitAt(engine::Vector3 point, float speed) {
    engine::Collision hit;
    hit.relativeVelocity = {0, 0, -speed};
    hit.contactCount = 1;
    hit.contacts[0].point = point;
    hit.contacts[0].normal = {0, 0, -1};
    return hit;
}

// The two pointers lead into the scene of the latest Build; another Build replaces them.
class BodyPartTest : public KitTest {
protected:
    engine::Object* vehicle = nullptr;
    DetachableBodyPart* part = nullptr;

    // A body moving at 3 m/s along +z with a bumper 2 m ahead of its origin.
    void Build() {
        // Load also runs one tick after the builder, so the vehicle may already have moved on by
        // the time Build returns.
        Load([this](engine::Engine& e) {
            vehicle = &e.CreateObject("Vehicle");
            vehicle->transform().SetPosition({0, 5, 0});
            auto& body = vehicle->AddComponent<engine::Rigidbody>();
            // Without gravity the velocity keeps to the z axis, and the later check on z has
            // nothing else mixed in.
            body.useGravity = false;
            body.SetVelocity({0, 0, 3});
            vehicle->AddComponent<engine::BoxCollider>().size = {2, 1, 4};
            engine::Object& bumper = e.CreateObject("Bumper", vehicle);
            // Two metres is half the box's length of 4, so the bumper sits on the vehicle's front
            // face.
            bumper.transform().SetLocalPosition({0, 0, 2});
            part = &bumper.AddComponent<DetachableBodyPart>();
        });
    }
    // Read afresh in world space at each call, as the part travels with the vehicle and later on
    // its own.
    engine::Vector3 bumperPoint() const { return part->transform().position(); }
};

// Both thresholds are inclusive: 8 m/s loosens and 16 m/s detaches, while 7.9 and 15.9 still fall
// short. A contact 1 m away counts; at 1.6 m even 30 m/s does nothing.
TEST_F(BodyPartTest, ImpactSpeedNearThePartDecidesItsState) {
    struct Case {
        float speed;
        float distance;  // from the part to the contact point
        State after;
    };
    const Case cases[] = {
        {7.9f, 0, State::Attached}, {8, 0, State::Loose},        {15.9f, 1, State::Loose},
        {16, 0, State::Detached},   {30, 1.6f, State::Attached},  // out of reach: the hit is
                                                                  // elsewhere on the vehicle
    };
    for (const Case& c : cases) {
        // A part keeps its state from hit to hit, so each case needs a fresh one; otherwise the
        // second case would meet a part already hit.
        Build();
        part->OnCollision(HitAt(bumperPoint() + engine::Vector3{c.distance, 0, 0}, c.speed));
        EXPECT_EQ(part->state(), c.after) << c.speed << " m/s at " << c.distance << " m";
    }
}

// The second hit is only 9 m/s, which would merely loosen an attached part; being loose already is
// what makes it break off.
TEST_F(BodyPartTest, ALoosePartHangsOffAndASecondHitBreaksItOff) {
    Build();
    part->OnCollision(HitAt(bumperPoint(), 10));
    ASSERT_EQ(part->state(), State::Loose);
    EXPECT_NEAR(part->transform().localEulerAngles().x, part->looseAngle, 1e-3f);
    // A loose part is still the vehicle's child and moves with it; only detaching cuts that tie.
    EXPECT_EQ(part->gameObject().parent(), vehicle);
    part->OnCollision(HitAt(bumperPoint(), 9));
    EXPECT_EQ(part->state(), State::Detached);
}

TEST_F(BodyPartTest, ABrokenOffPartFliesOnAsItsOwnBodyWithTheVehiclesVelocity) {
    Build();
    Steps(1);
    // At 20 m/s the part goes from attached to detached in one hit, without a loose stage in
    // between.
    part->OnCollision(HitAt(bumperPoint(), 20));
    ASSERT_EQ(part->state(), State::Detached);
    engine::Object& bumper = part->gameObject();
    EXPECT_EQ(bumper.parent(), nullptr);
    auto* body = bumper.GetComponent<engine::Rigidbody>();
    // Build gives the bumper neither a body nor a collider, so both must come from the detaching.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, part->mass);
    ASSERT_NE(bumper.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NEAR(body->velocity().z, 3, 1e-3f);
    part->OnCollision(HitAt(bumperPoint(), 50));  // nothing more happens to a detached part
    // A second detachment would show up here as another body.
    EXPECT_EQ(bumper.GetComponentsInChildren<engine::Rigidbody>().size(), 1u);
}

// Sets up two equal boxes in line along z, the trailer behind the tractor, coupled before the test
// starts.
class TrailerTest : public KitTest {
protected:
    engine::Rigidbody* tractor = nullptr;
    kit::VehicleTrailer* trailer = nullptr;

    void Build() {
        Load([this](engine::Engine& e) {
            engine::Object& t = e.CreateObject("Tractor");
            t.transform().SetPosition({0, 5, 0});
            tractor = &t.AddComponent<engine::Rigidbody>();
            tractor->useGravity = false;
            t.AddComponent<engine::BoxCollider>().size = {2, 1, 4};
            engine::Object& towed = e.CreateObject("Trailer");
            // The hitch points meet exactly: 0 - 2.25 on the tractor and -4.5 + 2.25 on the
            // trailer are both -2.25. The boxes end at -2 and -2.5, so a gap of 0.5 m keeps them
            // from touching.
            towed.transform().SetPosition({0, 5, -4.5f});
            towed.AddComponent<engine::Rigidbody>().useGravity = false;
            towed.AddComponent<engine::BoxCollider>().size = {2, 1, 4};
            trailer = &towed.AddComponent<kit::VehicleTrailer>();
            trailer->hitch = {0, 0, 2.25f};
            trailer->towHitch = {0, 0, -2.25f};
        });
        // Attach has to wait until the builder has run, since that is what fills in both pointers.
        trailer->Attach(*tractor);
        Steps(1);
    }
    float trailerSpeed() const { return trailer->GetComponent<engine::Rigidbody>()->velocity().z; }
};

TEST_F(TrailerTest, AnAttachedTrailerIsPulledAndADetachedOneIsNot) {
    Build();
    ASSERT_TRUE(trailer->attached());
    auto* joint = trailer->GetComponent<engine::BallJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->joined());
    // The speed is given once and not held, so the tractor slows as it drags the trailer along;
    // after 0.2 s the test asks only for more than 1 m/s.
    tractor->SetVelocity({0, 0, 4});
    Steps(10);
    EXPECT_GT(trailerSpeed(), 1);

    trailer->Detach();
    EXPECT_FALSE(trailer->attached());
    // The joint may be read here because no tick has run since Detach. After the steps below the
    // component is gone and this pointer must not be used.
    EXPECT_FALSE(joint->joined());
    // Measured after the release, so that what follows compares the trailer with its own free
    // roll.
    const float speed = trailerSpeed();
    tractor->SetVelocity({0, 0, 8});  // pulls away hard: a hitched trailer would follow
    Steps(10);
    EXPECT_NEAR(trailerSpeed(), speed, 0.05f);
    EXPECT_EQ(trailer->GetComponent<engine::BallJoint>(), nullptr) << "the joint is gone";
    trailer->Detach();  // a second release changes nothing
    EXPECT_EQ(trailer->detachCount(), 1);
}

TEST_F(KitTest, TheDefaultContactSparkleIsAParticleSystem) {
    // The template is a callable that may be empty, so it is checked before it is called.
    const kit::ObjectTemplate& make = settings().contactParticles;
    ASSERT_TRUE(make);
    engine::Object& sparkle = make(engine);
    EXPECT_NE(sparkle.GetComponent<engine::ParticleSystem>(), nullptr);
}

}  // namespace
}  // namespace kittest
