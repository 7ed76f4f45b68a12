/*
 * Drives a physics world through small scenes and checks which trigger and collision events reach
 * the objects in them, and with what data. A test builds its objects, hangs EventLog components on
 * those it wants to observe, advances the world with Steps, then reads the logs. Logs have to be
 * attached before the stepping that produces the events. A step lasts 0.02 s, so 200 of them make
 * 4 s, and the expected times and positions follow from that. Trigger tests come first, then
 * collision tests, ending with layer filtering.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// The expected landing speed is computed from this value, so it has to agree with the gravity the
// world applies.
constexpr float kG = 9.81f;

// A bus stand-in: the root carries the body and the "MyPlayer" tag, its collider child the
// "Player" tag.
struct Bus {
    Rigidbody* body;
    BoxCollider* collider;
    EventLog* rootLog;
    EventLog* colliderLog;
};

class PhysicsEventsTest : public PhysicsTest {
  protected:
    // Builds a two-level object: the body sits on the root and the collider on a child without a
    // body of its own, so the collider attaches to the parent's body. Gravity is off to keep the
    // velocity constant, which lets tests compute crossing times by plain division. The returned
    // values follow the field order of Bus.
    Bus MakeBus(Vector3 position, Vector3 velocity) {
        Object& root = Make("Bus", position);
        root.SetTag("MyPlayer");
        Rigidbody& body = root.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetVelocity(velocity);
        Object& shell = Make("Shell", position, &root);
        shell.SetTag("Player");
        auto& box = shell.AddComponent<BoxCollider>();
        box.size = {2, 2, 4};
        return {&body, &box, &root.AddComponent<EventLog>(), &shell.AddComponent<EventLog>()};
    }
};

// ---------------------------------------------------------------------------------------------
// Triggers

TEST_F(PhysicsEventsTest, TriggerReportsEnterAndExitOnceWithTheOtherColliderAndTag) {
    // The gate is 1 thick around z = 10, so its faces are at 9.5 and 10.5. The bus is 4 long,
    // reaching 2 ahead and 2 behind its centre, which gives 9.5 - 2 = 7.5 on entry and 10.5 + 2 =
    // 12.5 on exit.
    BoxCollider& gate = Trigger("Gate", {0, 0, 10}, {6, 6, 1});
    auto& gateLog = gate.gameObject().AddComponent<EventLog>();
    const Bus bus = MakeBus({0, 0, 0}, {0, 0, 5});

    Steps(200);  // 4 s at 5 m/s: in at z = 7.5 (t = 1.5 s), out past z = 12.5 (t = 2.5 s)
    // A fatal check, because the lines below index the entries; exactly two also rules out
    // repeated enters while the bus is inside.
    ASSERT_EQ(gateLog.triggers.size(), 2u);
    EXPECT_TRUE(gateLog.triggers[0].enter);
    EXPECT_EQ(gateLog.triggers[0].other, bus.collider);
    EXPECT_EQ(gateLog.triggers[0].otherTag, "Player");
    // The event names the child collider, tagged "Player"; the root's tag is reached through the
    // attached body.
    EXPECT_EQ(gateLog.triggers[0].other->attachedRigidbody()->gameObject().tag(), "MyPlayer");
    EXPECT_NEAR(gateLog.triggers[0].time, 1.5, 2 * dt());
    EXPECT_FALSE(gateLog.triggers[1].enter);
    EXPECT_EQ(gateLog.triggers[1].other, bus.collider);
    EXPECT_NEAR(gateLog.triggers[1].time, 2.5, 3 * dt());

    // Both the body's object and the collider's own child object are told, and for them the other
    // side is the gate.
    for (const EventLog* log : {bus.rootLog, bus.colliderLog}) {
        ASSERT_EQ(log->triggers.size(), 2u);
        EXPECT_TRUE(log->triggers[0].enter);
        EXPECT_EQ(log->triggers[0].other, &gate);
        EXPECT_FALSE(log->triggers[1].enter);
        EXPECT_EQ(log->triggers[1].other, &gate);
    }
    EXPECT_TRUE(bus.rootLog->collisions.empty());
    EXPECT_TRUE(Near(bus.body->velocity(), {0, 0, 5}, 1e-5f));  // triggers do not push
}

TEST_F(PhysicsEventsTest, DisabledComponentsHearEventsToo) {
    BoxCollider& gate = Trigger("Gate", {0, 0, 10}, {6, 6, 1});
    auto& gateLog = gate.gameObject().AddComponent<EventLog>();
    gateLog.SetEnabled(false);
    MakeBus({0, 0, 0}, {0, 0, 5});
    Steps(200);
    EXPECT_EQ(gateLog.Enters(), 1);
    EXPECT_EQ(gateLog.Exits(), 1);
}

TEST_F(PhysicsEventsTest, BodyRestingInATriggerEntersOnlyOnce) {
    Deck({0, 0, 0});
    BoxCollider& zone = Trigger("Zone", {0, 1, 0}, {4, 2, 4});
    auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
    Rigidbody& box = Box("Box", {0, 3, 0});
    // Six seconds let the box fall through the zone's top at y = 2, settle on the deck and fall
    // asleep. Sleeping inside must not count as leaving, nor staying as a new enter.
    Steps(300);
    EXPECT_TRUE(box.IsSleeping());
    EXPECT_EQ(zoneLog.Enters(), 1);
    EXPECT_EQ(zoneLog.Exits(), 0);
}

TEST_F(PhysicsEventsTest, KinematicBodyMovedByCodeEntersATrigger) {
    BoxCollider& zone = Trigger("Zone", {5, 0, 0}, {2, 2, 2});
    auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
    Rigidbody& platform = Box("Platform", {0, 0, 0});
    platform.isKinematic = true;
    platform.gameObject().AddComponent<Mover>().velocity = {2, 0, 0};
    // The zone spans x = 4 to 6 and the platform reaches 0.5 to either side. At 2 units/s it
    // touches at x = 3.5 (1.75 s) and is clear at x = 6.5 (3.25 s), so the checks at 2 s and 4 s
    // fall inside and after the overlap.
    Steps(100);
    EXPECT_EQ(zoneLog.Enters(), 1);
    EXPECT_EQ(zoneLog.Exits(), 0);
    Steps(100);
    EXPECT_EQ(zoneLog.Exits(), 1);
}

TEST_F(PhysicsEventsTest, StaticCollidersNeverTriggerEachOther) {
    BoxCollider& zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
    // The rock lies inside the zone from the start and the drifter's centre travels from x = -5 to
    // 3, right through it. None of the three has a body, so neither overlap is reported.
    Object& rock = Make("Rock", {0, 0, 0});
    rock.AddComponent<BoxCollider>();
    Object& drifter = Make("Drifter", {-5, 0, 0});
    drifter.AddComponent<SphereCollider>();
    drifter.AddComponent<Mover>().velocity = {2, 0, 0};  // a static collider moved by code
    Steps(200);
    EXPECT_TRUE(zoneLog.triggers.empty());
}

TEST_F(PhysicsEventsTest, TriggerRidingOnABodyReportsStaticColliders) {
    Object& wall = Make("Wall", {3, 0, 10});
    wall.AddComponent<BoxCollider>().size = {1, 4, 1};
    auto& wallLog = wall.AddComponent<EventLog>();
    const Bus bus = MakeBus({0, 0, 0}, {0, 0, 5});
    // A child of the bus root, so it moves with the body and attaches to it. At x = 3 it lines up
    // with the wall, while the bus's own box ends at x = 1 and passes the wall's near side at x =
    // 2.5 without touching.
    Object& sensor = Make("Sensor", {3, 0, 0}, &bus.body->gameObject());
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.isTrigger = true;
    auto& sensorLog = sensor.AddComponent<EventLog>();

    Steps(200);
    EXPECT_EQ(sensorBox.attachedRigidbody(), bus.body);
    ASSERT_EQ(sensorLog.triggers.size(), 2u);
    EXPECT_EQ(sensorLog.triggers[0].other, wall.GetComponent<Collider>());
    EXPECT_EQ(wallLog.Enters(), 1);
    EXPECT_EQ(wallLog.Exits(), 1);
    EXPECT_EQ(wallLog.triggers[0].other, &sensorBox);
    EXPECT_EQ(bus.rootLog->Enters(), 1);  // the body's object hears its triggers too
    // The shell is neither the sensor's object nor the body's, so the sensor's events do not reach
    // it.
    EXPECT_TRUE(bus.colliderLog->triggers.empty());
    EXPECT_TRUE(Near(bus.body->velocity(), {0, 0, 5}, 1e-5f));
}

TEST_F(PhysicsEventsTest, TriggerThatLeavesMidOverlapSendsNoExitAndReentersWhenBack) {
    BoxCollider& zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.useGravity = false;
    auto& ballLog = ball.gameObject().AddComponent<EventLog>();
    // The ball starts inside the zone, and that initial overlap still counts as an enter.
    Steps(5);
    ASSERT_EQ(zoneLog.Enters(), 1);

    // Disabling the collider ends the overlap silently. Once enabled again the pair is treated as
    // new, so the enter count goes to 2 while exits stay at 0.
    zone.SetEnabled(false);
    Steps(5);
    zone.SetEnabled(true);
    Steps(5);
    EXPECT_EQ(zoneLog.Enters(), 2);
    EXPECT_EQ(zoneLog.Exits(), 0);
    EXPECT_EQ(ballLog.Enters(), 2);

    // The same holds when the other side goes away: deactivating the ball gives the zone no exit.
    ball.gameObject().SetActive(false);
    Steps(5);
    EXPECT_EQ(zoneLog.Exits(), 0);
}

// Deactivates the other side's body as soon as it enters.
class Catcher : public Component {
  public:
    // Goes through the attached body to switch off the whole object, since the collider itself may
    // sit on a child. A collider without a body is left alone.
    void OnTriggerEnter(Collider& other) override {
        if (Rigidbody* body = other.attachedRigidbody()) body->gameObject().SetActive(false);
    }
};

TEST_F(PhysicsEventsTest, CallbackThatRemovesTheOtherSideStopsItsEvents) {
    BoxCollider& zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
    // Must be added before the log: components hear the event in this order, and a log placed
    // first would record the enter before the bus is gone.
    zone.gameObject().AddComponent<Catcher>();
    auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
    const Bus bus = MakeBus({0, 0, -6}, {0, 0, 5});
    Steps(100);
    EXPECT_FALSE(bus.body->gameObject().activeSelf());
    EXPECT_EQ(zoneLog.Enters(), 0);  // the Catcher ran first and the event died with the bus
    EXPECT_TRUE(bus.rootLog->triggers.empty());
    EXPECT_TRUE(zoneLog.triggers.empty());
}

// ---------------------------------------------------------------------------------------------
// Collisions

TEST_F(PhysicsEventsTest, LandingReportsOneCollisionToEachSideWithContacts) {
    BoxCollider& deck = Deck({0, 0, 0});
    auto& deckLog = deck.gameObject().AddComponent<EventLog>();
    const float drop = 2;
    // The box is 1 high, so a centre at 0.5 + 2 leaves its underside exactly 2 above the deck's
    // top at y = 0.
    Rigidbody& box = Box("Box", {0, 0.5f + drop, 0});
    auto& boxLog = box.gameObject().AddComponent<EventLog>();
    Collider* boxCollider = box.GetComponent<Collider>();

    Steps(150);
    ASSERT_EQ(boxLog.collisions.size(), 1u);
    ASSERT_EQ(deckLog.collisions.size(), 1u);
    // Speed after falling 2 units from rest: sqrt(2 * 9.81 * 2), about 6.26. One step of gravity
    // adds about 0.2, so the 0.3 tolerance absorbs landing a step early or late.
    const float impact = std::sqrt(2 * kG * drop);

    const Collision& seenByBox = boxLog.collisions[0].collision;
    EXPECT_EQ(seenByBox.collider, &deck);
    // The deck has no body, so the collider and the object are what identify it.
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.gameObject, &deck.gameObject());
    // Relative velocity is the other side's minus one's own: 0 - (-6.26) is positive for the box,
    // and the deck sees the opposite sign.
    EXPECT_NEAR(seenByBox.relativeVelocity.y, impact, 0.3f);
    EXPECT_NEAR(seenByBox.relativeVelocity.x, 0, 1e-4f);
    ASSERT_GE(seenByBox.contactCount, 1);
    ASSERT_LE(seenByBox.contactCount, Collision::kMaxContacts);
    for (int i = 0; i < seenByBox.contactCount; ++i) {
        const engine::ContactPoint& c = seenByBox.GetContact(i);
        EXPECT_TRUE(Near(c.normal, {0, 1, 0}, 1e-3f));  // from the deck into the box
        EXPECT_EQ(c.thisCollider, boxCollider);
        EXPECT_EQ(c.otherCollider, &deck);
        EXPECT_LE(c.separation, 0.01f);
        EXPECT_NEAR(c.point.y, 0, 0.15f);
        EXPECT_LE(std::fabs(c.point.x), 0.51f);
    }

    const Collision& seenByDeck = deckLog.collisions[0].collision;
    EXPECT_EQ(seenByDeck.collider, boxCollider);
    EXPECT_EQ(seenByDeck.rigidbody, &box);
    EXPECT_EQ(seenByDeck.gameObject, &box.gameObject());
    EXPECT_NEAR(seenByDeck.relativeVelocity.y, -impact, 0.3f);
    // Both sides get the same contacts, mirrored: normal reversed, this and other swapped. Being
    // fatal, the check also guarantees that contact 0 exists below.
    ASSERT_EQ(seenByDeck.contactCount, seenByBox.contactCount);
    EXPECT_TRUE(Near(seenByDeck.GetContact(0).normal, {0, -1, 0}, 1e-3f));
    EXPECT_EQ(seenByDeck.GetContact(0).thisCollider, &deck);
}

TEST_F(PhysicsEventsTest, TwoBodiesMeetingHeadOnSeeEachOthersApproach) {
    Rigidbody& left = Ball("Left", {-3, 0, 0});
    Rigidbody& right = Box("Right", {3, 0, 0});
    for (Rigidbody* b : {&left, &right}) b->useGravity = false;
    left.SetVelocity({4, 0, 0});
    right.SetVelocity({-2, 0, 0});
    auto& leftLog = left.gameObject().AddComponent<EventLog>();
    auto& rightLog = right.gameObject().AddComponent<EventLog>();
    Steps(100);
    ASSERT_EQ(leftLog.collisions.size(), 1u);
    ASSERT_EQ(rightLog.collisions.size(), 1u);
    const Collision& seenByLeft = leftLog.collisions[0].collision;
    EXPECT_EQ(seenByLeft.rigidbody, &right);
    // Left sees -2 - 4 = -6, the approach speed before the impact changed either velocity. Gravity
    // is off, so the tolerance can be tight.
    EXPECT_TRUE(Near(seenByLeft.relativeVelocity, {-6, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(seenByLeft.GetContact(0).normal, {-1, 0, 0}, 1e-2f));
    const Collision& seenByRight = rightLog.collisions[0].collision;
    EXPECT_EQ(seenByRight.rigidbody, &left);
    EXPECT_TRUE(Near(seenByRight.relativeVelocity, {6, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(seenByRight.GetContact(0).normal, {1, 0, 0}, 1e-2f));
    EXPECT_LT(left.velocity().x, 4.0f);  // they did collide
}

TEST_F(PhysicsEventsTest, CompoundBodyReportsOneCollisionWithContactsOfEachChild) {
    BoxCollider& deck = Deck({0, 0, 0});
    Object& cart = Make("Cart", {0, 1, 0});
    cart.AddComponent<Rigidbody>();
    auto& log = cart.AddComponent<EventLog>();
    std::vector<Collider*> blocks;
    // Two separate blocks under one body, both landing on the deck. The collision is reported per
    // body, not per block, so the cart's log must hold one entry.
    for (float x : {-1.5f, 1.5f}) {
        Object& block = Make("Block", {x, 1, 0}, &cart);
        blocks.push_back(&block.AddComponent<BoxCollider>());
    }
    Steps(100);
    ASSERT_EQ(log.collisions.size(), 1u);
    const Collision& hit = log.collisions[0].collision;
    EXPECT_EQ(hit.collider, &deck);
    // Contacts may come in any order, so the loop only notes whether either block shows up among
    // them.
    bool touched[2] = {false, false};
    for (int i = 0; i < hit.contactCount; ++i)
        for (int b = 0; b < 2; ++b)
            touched[b] = touched[b] || hit.GetContact(i).thisCollider == blocks[b];
    EXPECT_TRUE(touched[0]);
    EXPECT_TRUE(touched[1]);
}

TEST_F(PhysicsEventsTest, KinematicAndStaticCollidersDoNotCollide) {
    Object& rock = Make("Rock", {0, 0, 0});
    rock.AddComponent<BoxCollider>();
    auto& rockLog = rock.AddComponent<EventLog>();
    Rigidbody& platform = Box("Platform", {-3, 0, 0});
    platform.isKinematic = true;
    platform.gameObject().AddComponent<Mover>().velocity = {2, 0, 0};
    Steps(150);
    EXPECT_TRUE(rockLog.collisions.empty());
    // From -3 at 2 units/s for 3 s gives x = 3, beyond the rock at the origin, which shows the
    // platform passed through rather than being stopped.
    EXPECT_NEAR(platform.transform().position().x, 3, 1e-3f);
}

TEST_F(PhysicsEventsTest, LayersThatDoNotCollideIgnoreEachOther) {
    BoxCollider& deck = Deck({0, 0, 0});
    deck.gameObject().SetLayer(9);
    auto& deckLog = deck.gameObject().AddComponent<EventLog>();
    Rigidbody& ghost = Box("Ghost", {0, 2, 0});
    ghost.gameObject().SetLayer(8);
    Rigidbody& solid = Box("Solid", {5, 2, 0});
    physics().SetLayerCollision(8, 9, false);
    // Set as (8, 9) and read as (9, 8): the setting is symmetric, and layer 8 still collides with
    // itself.
    EXPECT_FALSE(physics().GetLayerCollision(9, 8));
    EXPECT_TRUE(physics().GetLayerCollision(8, 8));
    Steps(100);
    // Two seconds of free fall take the ghost far below the deck, while the solid box, left on its
    // original layer, lands on the same deck and accounts for the single collision.
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(deckLog.collisions.size(), 1u);

    // Turning the pair back on applies to bodies already overlapping.
    Rigidbody& late = Box("Late", {-5, 0.5f, 0});
    late.gameObject().SetLayer(8);
    late.useGravity = false;
    Steps(2);
    physics().SetLayerCollision(8, 9, true);
    Steps(2);
    EXPECT_EQ(deckLog.collisions.size(), 2u);
}

}  // namespace
}  // namespace physics_test
