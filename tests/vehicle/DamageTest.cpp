// The damage unit: set-up of the deformable meshes and the sparkle pool, the collision handler's
// force and layer tests, dents, crash sounds, repair, the overturn reset and the steering-wheel
// model. Collisions are handed to the handler as records, so every case is exact; one drive
// into a wall shows the physics side.
#include <algorithm>
#include <cmath>
#include <memory>

#include "VehicleFixture.h"
#include "engine/Mesh.h"
#include "engine/ParticleSystem.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/vehicle/VehicleReadout.h"
#include "kit/DetachableBodyPart.h"
#include "kit/VehicleTrailer.h"

namespace vehicletest {
namespace {

using engine::Vector3;
using game::AiCar;

// The wall gets a layer of its own so that one Remove on the bus's damage filter shuts out the
// wall and nothing else the tests hit.
constexpr int kWallLayer = 8;

// LoadDamageBus comes first in a test: it fills in car, wall and bodyMesh, and the other helpers
// read through them unchecked. A test may call it again for a fresh bus, which points all three at
// the new objects. Hits are built with Hit or HeadOn and passed straight to OnCollisionEnter, so
// their effects can be read before another frame runs.
class DamageTest : public DriveTest {
protected:
    engine::Object* wall = nullptr;
    engine::Object* bodyMesh = nullptr;

    // A bus standing on the deck and a wall far off (the handler only reads its name and layer).
    void LoadDamageBus(const std::function<void(engine::Engine&, engine::Object&)>& extra = {}) {
        Load([this, extra](engine::Engine& e) {
            game::BuildDeck(e);
            engine::Object& root = NewBusRoot(e, {0, kDeckTop, -150});
            car = &game::SetUpBus(root);
            wall = &e.CreateObject("Wall");
            wall->SetLayer(kWallLayer);
            // The wall has no collider, so the physics cannot report a hit on it by itself; what
            // the handler sees of it comes from the records built by Hit.
            wall->transform().SetPosition({0, 100, 0});
            // Runs after the bus is set up but before the damage unit gathers its meshes and
            // parts. The set-up tests rely on that order: meshes, parts or a ready-made list added
            // here are what the unit finds.
            if (extra) extra(e, root);
        });
        bodyMesh = car->gameObject().FindChild("Body");
        Seconds(1);  // settles on its wheels; the landing's sparkle has died out
    }

    engine::MeshFilter& filter() const { return *bodyMesh->GetComponent<engine::MeshFilter>(); }
    // World point of the body mesh's front face, at its middle unless told otherwise.
    Vector3 Front(Vector3 offset = {}) const {
        // The offset is added in the body's own space before the transform, so Front({0, 0.4f, 0})
        // stays on the front face even when the bus tilts on its springs.
        const Vector3 center = bodyMesh->GetComponent<engine::BoxCollider>()->center;
        return bodyMesh->transform().TransformPoint(center + Vector3{0, 0, 6} + offset);
    }

    // The wall seen from the bus: `velocity` is the wall's minus the bus's.
    engine::Collision Hit(Vector3 velocity, Vector3 point, Vector3 normal = {0, 0, -1}) const {
        engine::Collision hit;
        hit.gameObject = wall;
        hit.relativeVelocity = velocity;
        hit.contactCount = 1;
        hit.contacts[0].point = point;
        hit.contacts[0].normal = normal;
        // The bus's side of the contact. The crash-sound test swaps this for a collider on the
        // bus's parent, which silences the hit without weakening it.
        hit.contacts[0].thisCollider =
            car->gameObject().FindChild("Body")->GetComponent<engine::BoxCollider>();
        return hit;
    }
    // Velocity and normal both point along -z, against the bus's nose, so practically the whole
    // speed counts as impact; the bus's slight tilt takes off a trace.
    engine::Collision HeadOn(float speed) const { return Hit({0, 0, -speed}, Front()); }

    int PlayingSparkles() const {
        return static_cast<int>(std::count_if(
            car->contactSparkeList.begin(), car->contactSparkeList.end(),
            [](const engine::Ref<engine::ParticleSystem>& p) { return p && p->isPlaying(); }));
    }
    // The handler logs "Col" followed by the name of the object hit, hence ColWall here and
    // ColBarrier in the drive at the end. This counts the whole log, so a test that needs the
    // lines of one hit subtracts the count taken before it.
    int ColLines() const {
        return static_cast<int>(
            std::count_if(logged.lines().begin(), logged.lines().end(),
                          [](const engine::LogLine& l) { return l.text == "ColWall"; }));
    }
    // Looked up afresh at each call because the sound's object removes itself after playing; null
    // means that no sound was made or that it has finished.
    engine::Object* CrashSound() const {
        return car->gameObject().FindChild("All Audio Sources/Crash Sound AudioSource");
    }
    float Dent() const { return game::BodyDent(*car); }
};

// ---------------------------------------------------------------------------------------------
// Set-up

TEST_F(DamageTest, SetUpCollectsTheBodyMeshTheSparklePoolAndTheUndamagedShape) {
    LoadDamageBus();
    ASSERT_EQ(car->deformableMeshFilters.size(), 1u);
    EXPECT_EQ(car->deformableMeshFilters[0].get(), &filter());
    EXPECT_GE(filter().sharedMesh->vertexCount(), game::kMinBodyMeshVertices);
    ASSERT_TRUE(car->originalMeshData);
    ASSERT_EQ(car->originalMeshData->size(), 1u);
    EXPECT_EQ(static_cast<int>((*car->originalMeshData)[0].meshVerts.size()),
              filter().sharedMesh->vertexCount());
    EXPECT_EQ(Dent(), 0);
    // Undented, the bus shows the shared body mesh and keeps that as its undamaged shape.
    EXPECT_FALSE(filter().hasOwnMesh());
    // Equal data pointers show that the storage itself is shared; comparing the vertices would
    // also pass for a copy.
    EXPECT_EQ((*car->originalMeshData)[0].meshVerts.view().data(),
              filter().sharedMesh->vertexView().data());

    // The pool is filled at set-up to its full size, before any contact asks for a sparkle.
    ASSERT_EQ(static_cast<int>(car->contactSparkeList.size()), car->maximumContactSparkle);
    for (const auto& sparkle : car->contactSparkeList) {
        ASSERT_TRUE(sparkle);
        EXPECT_EQ(sparkle->gameObject().parent(), car->allContactParticles.get());
        // Emission stays off until a contact uses the sparkle; the pool test below sees it
        // switched on.
        EXPECT_FALSE(sparkle->emissionEnabled());
    }
}

TEST_F(DamageTest, SetUpSkipsWheelModelsAndReportsUnreadableMeshes) {
    engine::MeshFilter* hubcap = nullptr;
    engine::MeshFilter* mirror = nullptr;
    engine::MeshFilter* bumper = nullptr;
    LoadDamageBus([&](engine::Engine& e, engine::Object& root) {
        auto box = std::make_shared<engine::Mesh>(engine::Mesh::Box({1, 1, 1}, 1, 1, 1));
        // The unreadable mesh is a separate copy. Clearing isReadable on the box itself would also
        // shut out the bumper, which shares it.
        auto sealed = std::make_shared<engine::Mesh>(*box);
        sealed->isReadable = false;
        // The hubcap's mesh is the same readable box as the bumper's, so its place beneath a wheel
        // model is the one thing that can keep it out of the list.
        engine::Object& hub = e.CreateObject("Hubcap", root.FindChild("FrontLeftWheelModel"));
        (hubcap = &hub.AddComponent<engine::MeshFilter>())->sharedMesh = box;
        engine::Object& m = e.CreateObject("Mirror", &root);
        (mirror = &m.AddComponent<engine::MeshFilter>())->sharedMesh = sealed;
        engine::Object& b = e.CreateObject("Bumper", &root);
        (bumper = &b.AddComponent<engine::MeshFilter>())->sharedMesh = box;
    });
    ASSERT_EQ(car->deformableMeshFilters.size(), 2u);
    EXPECT_EQ(car->deformableMeshFilters[0].get(), &filter());
    EXPECT_EQ(car->deformableMeshFilters[1].get(), bumper);
    EXPECT_TRUE(
        logged.Contains("Not deformable mesh detected. Mesh of the Mirror isReadable is "
                        "false; Read/Write must be enabled in import settings for this "
                        "model!"));
}

TEST_F(DamageTest, AListSetInTheSceneIsKeptAndPartsAreCollected) {
    kit::DetachableBodyPart* part = nullptr;
    LoadDamageBus([&](engine::Engine& e, engine::Object& root) {
        AiCar& bus = *root.GetComponent<AiCar>();
        // A list that already has an entry turns the search for meshes off. The Extra box below
        // would otherwise be collected, as the Bumper was in the test before.
        bus.deformableMeshFilters.emplace_back(
            root.FindChild("Body")->GetComponent<engine::MeshFilter>());
        engine::Object& extra = e.CreateObject("Extra", &root);
        extra.AddComponent<engine::MeshFilter>().sharedMesh =
            std::make_shared<engine::Mesh>(engine::Mesh::Box({1, 1, 1}, 1, 1, 1));
        part = &e.CreateObject("Bumper", &root).AddComponent<kit::DetachableBodyPart>();
    });
    EXPECT_EQ(car->deformableMeshFilters.size(), 1u);
    // Detachable parts are gathered even though the mesh list was given by hand.
    ASSERT_EQ(car->detachableParts.size(), 1u);
    EXPECT_EQ(car->detachableParts[0].get(), part);
}

// ---------------------------------------------------------------------------------------------
// The collision handler

TEST_F(DamageTest, TheForceAndLayerTestsDecideWhatAHitDoes) {
    enum class Dents { No, Yes, Either };
    // The outcomes have separate conditions. The contact itself gives one sparkle at any speed. A
    // total speed of 5 or more logs the hit, and with the layer in the filter it adds the second
    // sparkle. A dent also needs 5 across the up axis and into the surface. The grazing row has a
    // total speed of about 30 but just 0.5 into the wall, so it logs and sparkles without denting;
    // the floor row's speed is all along up, which leaves about 0.
    struct Case {
        const char* what;
        Vector3 velocity;
        Vector3 normal;
        bool wallOutsideFilter;
        int sparkles;
        bool logged;
        Dents dents;
    };
    // At exactly the minimum the second test sits on its edge too, where the bus's slight tilt
    // on its springs decides; only the first test's edge is exact.
    const Case cases[] = {
        {"just too slow", {0, 0, -4.99f}, {0, 0, -1}, false, 1, false, Dents::No},
        {"exactly the minimum", {0, 0, -5}, {0, 0, -1}, false, 2, true, Dents::Either},
        {"fast, layer outside the filter", {0, 0, -20}, {0, 0, -1}, true, 1, true, Dents::No},
        {"grazing along the surface", {-30, 0, -0.5f}, {0, 0, -1}, false, 2, true, Dents::No},
        {"onto the floor", {0, -30, 0}, {0, 1, 0}, false, 2, true, Dents::No},
        {"head on", {0, 0, -20}, {0, 0, -1}, false, 2, true, Dents::Yes},
    };
    for (const Case& c : cases) {
        // A fresh bus for each row, since a dent, a playing sparkle or a changed filter would
        // carry over into the next.
        LoadDamageBus();
        const int linesBefore = ColLines();
        if (c.wallOutsideFilter) car->damageFilter.Remove(kWallLayer);
        car->OnCollisionEnter(Hit(c.velocity, Front(), c.normal));
        EXPECT_EQ(PlayingSparkles(), c.sparkles) << c.what;
        EXPECT_EQ(ColLines() - linesBefore, c.logged ? 1 : 0) << c.what;
        if (c.dents == Dents::Either) continue;
        const bool dents = c.dents == Dents::Yes;
        EXPECT_EQ(Dent() > 0, dents) << c.what;
        // A dent clears repaired, which is what lets a later repair run; hits that leave the body
        // alone must leave the flag set.
        EXPECT_EQ(car->repaired, !dents) << c.what;
        EXPECT_EQ(CrashSound() != nullptr, dents) << c.what;
    }
}

TEST_F(DamageTest, AHitWithoutContactPointsIsIgnored) {
    LoadDamageBus();
    engine::Collision empty = HeadOn(20);
    // contacts[0] is still filled in and the speed is well above the minimum, so the handler has
    // to go by the count and not by the contents of the array.
    empty.contactCount = 0;
    car->OnCollisionEnter(empty);
    EXPECT_EQ(PlayingSparkles(), 0);
    EXPECT_EQ(ColLines(), 0);
}

TEST_F(DamageTest, ThePlayersUndamageableBusStopsAfterTheSpeedTestWhileSomeoneListens) {
    LoadDamageBus();
    car->useDamage = false;
    // The event is static and so shared by all buses. The subscription has to be removed again, or
    // the listener would still be there for later hits and tests.
    const auto subscription =
        AiCar::OnTorkPlayerCollision.Add([](AiCar&, const engine::Collision&) {});
    kit::VehicleRegistry::Of(engine).SetActivePlayerVehicle(car);
    car->OnCollisionEnter(HeadOn(20));
    // The sparkle of the contact itself has already played by the time the handler stops, but the
    // log line, the second sparkle and the dent come later and are skipped.
    EXPECT_EQ(PlayingSparkles(), 1);
    EXPECT_EQ(ColLines(), 0);
    EXPECT_EQ(Dent(), 0);

    // Without a listener the same bus dents, though it never repairs.
    AiCar::OnTorkPlayerCollision.Remove(subscription);
    car->OnCollisionEnter(HeadOn(20));
    EXPECT_GT(Dent(), 0);
    // With useDamage off the request is ignored. The exact comparison after a second would show
    // even a single frame of repair.
    car->repairNow = true;
    const float dent = Dent();
    Seconds(1);
    EXPECT_EQ(Dent(), dent);
}

TEST_F(DamageTest, TheSparklePoolServesFiveContactsAtATime) {
    LoadDamageBus();
    // Speed 1 is below the minimum, so each hit asks for one sparkle. The seven contacts lie 0.1
    // apart in height, which lets a sparkle's position tell which contact it served.
    for (int i = 0; i < 7; ++i) car->OnCollisionEnter(Hit({0, 0, -1}, Front({0, 0.1f * i, 0})));
    EXPECT_EQ(PlayingSparkles(), 5);
    // The fifth contact, at 4 * 0.1 = 0.4, still holds the last sparkle: the sixth and seventh got
    // none and did not take over one that was playing.
    EXPECT_EQ(car->contactSparkeList[4]->transform().position(), Front({0, 0.4f, 0}));
    for (const auto& sparkle : car->contactSparkeList) EXPECT_TRUE(sparkle->emissionEnabled());
    Seconds(1);
    EXPECT_EQ(PlayingSparkles(), 0);
    car->OnCollisionEnter(Hit({0, 0, -1}, Front()));
    EXPECT_TRUE(car->contactSparkeList[0]->isPlaying()) << "the first free one plays";
}

TEST_F(DamageTest, ADamagingHitPlaysACrashSoundThatRemovesItself) {
    LoadDamageBus();
    car->OnCollisionEnter(HeadOn(20));
    engine::Object* holder = CrashSound();
    ASSERT_NE(holder, nullptr);
    const auto* source = holder->GetComponent<engine::AudioSource>();
    EXPECT_EQ(car->crashSound.get(), source);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->loop);
    EXPECT_EQ(source->minDistance, 5);
    EXPECT_EQ(source->maxDistance, 20);
    EXPECT_EQ(source->volume, settings().maxCrashSoundVolume);
    const auto& clips = settings().crashClips;
    // Which clip is chosen is left open; it just has to come from the settings' list.
    EXPECT_NE(std::find(clips.begin(), clips.end(), source->clip), clips.end());
    EXPECT_EQ(holder->transform().localPosition(), Vector3::zero());
    // The wait outlasts the sound, after which its object is gone and the car's reference reads
    // empty. holder and source must not be used past this point.
    Seconds(1.5f);
    EXPECT_EQ(CrashSound(), nullptr);
    EXPECT_FALSE(car->crashSound);
}

TEST_F(DamageTest, NoCrashSoundWithoutClipsOrForAHitOnTheParentsOwnCollider) {
    LoadDamageBus();
    settings().crashClips.clear();
    car->OnCollisionEnter(HeadOn(20));
    EXPECT_EQ(CrashSound(), nullptr);
    // The dent shows that the hit passed all the tests, so the silence comes from the empty clip
    // list alone.
    EXPECT_GT(Dent(), 0);

    // The bus becomes the child of an object with its own collider, so that a contact can name a
    // collider that belongs to the parent and not to the bus.
    LoadDamageBus([](engine::Engine& e, engine::Object& root) {
        engine::Object& carrier = e.CreateObject("Carrier");
        carrier.AddComponent<engine::BoxCollider>();
        root.SetParent(&carrier, true);
    });
    engine::Collision hit = HeadOn(20);
    hit.contacts[0].thisCollider = car->gameObject().parent()->GetComponent<engine::BoxCollider>();
    car->OnCollisionEnter(hit);
    EXPECT_EQ(CrashSound(), nullptr);
    EXPECT_GT(Dent(), 0);
}

TEST_F(DamageTest, WheelsNearTheFirstContactAreKnockedOutOfAlignment) {
    LoadDamageBus();
    car->useWheelDamage = true;
    kit::WheelComponent* near = car->FrontRightWheelCollider;
    // Half a unit out to the right of the wheel: near enough to knock it, while the other wheels
    // are out of reach. The hit then comes from that side, along -x.
    const Vector3 atWheel = near->transform().TransformPoint({0.5f, 0, 0});
    car->OnCollisionEnter(Hit({-20, 0, 0}, atWheel, {-1, 0, 0}));
    const float limit = 20 * 1 * car->wheelDamageMultiplier;  // c x |v| x multiplier, c = 1
    // Toe is the one angle required to change; camber and caster are held to the limit but may
    // stay at zero.
    EXPECT_NE(near->damagedToe, 0);
    for (float value : {near->damagedToe, near->damagedCamber, near->damagedCaster})
        EXPECT_LE(std::fabs(value), limit);
    for (kit::WheelComponent* other : car->allWheelColliders) {
        if (other == near) continue;
        EXPECT_EQ(other->damagedToe, 0);
        EXPECT_EQ(other->damagedCamber, 0);
        EXPECT_EQ(other->damagedCaster, 0);
    }
}

TEST_F(DamageTest, DetachablePartsReceiveTheDamagingHit) {
    kit::DetachableBodyPart* part = nullptr;
    LoadDamageBus([&](engine::Engine& e, engine::Object& root) {
        engine::Object& bumper = e.CreateObject("Bumper", &root);
        // Placed at the front of the bus, where HeadOn lands. A speed of 10 is enough to loosen
        // the part but does not take it further than Loose.
        bumper.transform().SetLocalPosition({0, 1.6f, 6});
        part = &bumper.AddComponent<kit::DetachableBodyPart>();
    });
    car->OnCollisionEnter(HeadOn(10));
    EXPECT_EQ(part->state(), kit::DetachableBodyPart::State::Loose);
}

// ---------------------------------------------------------------------------------------------
// Dents

TEST_F(DamageTest, ADentMovesTheBodyInwardsAroundTheContactOnly) {
    LoadDamageBus();
    car->OnCollisionEnter(HeadOn(20));
    // The impact is turned into the bus's axes and divided by 50, so a head-on 20 gives a vector
    // about 0.4 long pointing towards the rear.
    const Vector3 expected = car->transform().InverseTransformDirection({0, 0, -20}) / 50;
    EXPECT_LT(engine::Distance(car->localVector, expected), 1e-4f);
    const auto now = filter().sharedMesh->vertexView();
    const auto& before = (*car->originalMeshData)[0].meshVerts;
    const Vector3 contact = bodyMesh->transform().InverseTransformPoint(Front());
    for (std::size_t i = 0; i < now.size(); ++i) {
        const float moved = engine::Distance(now[i], before[i]);
        // Reach is measured from the undamaged vertex, which is where it stood when this first hit
        // landed. Vertices out of reach must be untouched to the last bit; those within it get
        // less push the nearer they are to the radius, hence the small allowance.
        if (engine::Distance(before[i], contact) >= car->damageRadius)
            ASSERT_EQ(moved, 0) << "vertex " << i << " is out of reach";
        else
            ASSERT_LT(now[i].z, before[i].z + 1e-3f) << "vertex " << i << " dents inwards";
    }
    EXPECT_GT(Dent(), 0.1f);
}

// Each hit lands where the last one left the front face, so the dents pile up.
TEST_F(DamageTest, MaximumDamageBoundsTheAccumulatedDentAndZeroMeansUnbounded) {
    for (float maximum : {0.5f, 0.0f}) {
        LoadDamageBus();
        car->maximumDamage = maximum;
        std::vector<float> dents;
        for (int i = 0; i < 4; ++i) {
            // The reach of a hit is measured from where the vertices are now. With a push of about
            // 0.4 and a radius of 0.5, a second hit on the original face would find the dented
            // vertex 0.4 away and add just 0.4 * (1 - 0.4 / 0.5) = 0.08. Moving the contact back
            // by the last dent keeps each hit near full strength.
            car->OnCollisionEnter(
                Hit({0, 0, -20}, Front({0, 0, -(dents.empty() ? 0 : dents.back())})));
            dents.push_back(Dent());
        }
        if (maximum > 0) {
            EXPECT_GT(dents[0], 0.1f);
            EXPECT_LE(dents.back(), maximum + 1e-5f);
            // Two hits of about 0.4 already exceed 0.5, so four leave the deepest vertex on the
            // bound itself and not merely below it.
            EXPECT_GT(dents.back(), maximum - 1e-3f) << "the bound is reached";
        } else {
            for (std::size_t i = 1; i < dents.size(); ++i) EXPECT_GT(dents[i], dents[i - 1]);
            EXPECT_GT(dents.back(), 0.5f);
        }
    }
}

TEST_F(DamageTest, EachBusDentsItsOwnCopyOfTheSharedBodyMesh) {
    AiCar* other = nullptr;
    LoadDamageBus([&](engine::Engine& e, engine::Object&) {
        other = &game::SetUpBus(NewBusRoot(e, {20, kDeckTop, -150}));
    });
    const auto asset = other->deformableMeshFilters[0]->sharedMesh;
    ASSERT_EQ(filter().sharedMesh, asset) << "both buses show the one asset before a dent";
    // Copied before the hit, so that the shared asset can be compared with its own earlier state
    // afterwards.
    const std::vector<Vector3> undamaged = asset->vertices();
    car->OnCollisionEnter(HeadOn(20));
    EXPECT_TRUE(filter().hasOwnMesh());
    // The first dent gives the bus a mesh of its own. If it wrote to the asset instead, the other
    // bus would show the same dent.
    EXPECT_NE(filter().sharedMesh, asset);
    EXPECT_EQ(asset->vertices(), undamaged);
    EXPECT_EQ(game::BodyDent(*other), 0);
}

// DeformMesh on a hand-made mesh: the radius, the jitter and the rotation, exactly.
class DeformTest : public DamageTest {
protected:
    engine::Mesh mesh;
    engine::VertexArray original;
    engine::Object* holder = nullptr;

    void Make(std::vector<Vector3> vertices) {
        LoadDamageBus();
        // The holder keeps its default place and rotation, so mesh space and world space agree and
        // the contact at zero is the vertex at zero.
        holder = &engine.CreateObject("Holder");
        mesh = engine::Mesh{};
        mesh.SetVertices(vertices);
        // Taken before any deformation: this is the undamaged shape that DeformMesh receives
        // beside the mesh it changes.
        original = mesh.vertexArray();
        // Set directly instead of through a collision, so a vertex at the contact moves by exactly
        // 1 along -z.
        car->localVector = {0, 0, -1};
        car->randomizeVertices = 0;
        car->maximumDamage = 0;
    }
    void Deform(engine::Quaternion rot = engine::Quaternion::identity()) {
        // The record's velocity is left at zero because the push comes from localVector; the
        // record supplies the contact point. The 1 is the full share of a head-on blow.
        car->DeformMesh(mesh, original, Hit({}, Vector3::zero()), 1, holder->transform(), rot);
    }
};

TEST_F(DeformTest, AVertexExactlyAtTheRadiusStaysAndOneInsideMoves) {
    // A vertex moves by 1 - distance / radius of the push. With a radius of 0.5 that is 0 for the
    // first two, 0.5 for the one at 0.25 and 1 at the contact.
    Make({{0.5f, 0, 0}, {0, 0.5f, 0}, {0.25f, 0, 0}, {0, 0, 0}});
    Deform();
    const auto v = mesh.vertexView();
    EXPECT_EQ(v[0], original[0]);
    EXPECT_EQ(v[1], original[1]);
    EXPECT_NEAR(v[2].z, -0.5f, 1e-6f);  // half way out: half of localVector
    EXPECT_NEAR(v[3].z, -1.0f, 1e-6f);
}

TEST_F(DeformTest, TheOffsetIsTurnedByRot) {
    Make({{0, 0, 0}});
    Deform(engine::Quaternion::AngleAxis(90, Vector3::up()));
    EXPECT_NEAR(mesh.vertexView()[0].x, -1, 1e-5f);
    EXPECT_NEAR(mesh.vertexView()[0].z, 0, 1e-5f);
}

TEST_F(DeformTest, TheJitterDependsOnlyOnTheVertexPosition) {
    const std::vector<Vector3> shape{{0.1f, 0.2f, 0.05f}, {-0.2f, 0.1f, 0.3f}, {0, 0.3f, -0.1f}};
    Make(shape);
    car->randomizeVertices = 1;
    // No push at all, so whatever movement is left is the jitter.
    car->localVector = {};
    Deform();
    const std::vector<Vector3> first = mesh.vertices();
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // The direction comes from sines of the vertex's own coordinates and the length is 1/500,
        // or 0.002, at a strength of 1. Unlike the push, it does not fade with the distance from
        // the contact.
        const Vector3 expected = Vector3{std::sin(shape[i].y * 1000), std::sin(shape[i].z * 1000),
                                         std::sin(shape[i].x * 100)}
                                     .normalized() /
                                 500;
        EXPECT_NEAR(engine::Distance(first[i] - shape[i], expected), 0, 1e-6f) << i;
    }
    engine.random().SetSeed(99);  // the game's random numbers play no part
    // The shape has to be put back first, because Deform adds to the vertices where they stand.
    mesh.SetVertices(shape);
    Deform();
    EXPECT_EQ(mesh.vertices(), first);
}

// ---------------------------------------------------------------------------------------------
// Repair

TEST_F(DamageTest, RepairClosesTwiceTheFrameTimeOfTheGapEachFrameAndStopsItself) {
    LoadDamageBus();
    car->OnCollisionEnter(HeadOn(20));
    const std::vector<Vector3> dented = filter().sharedMesh->vertices();
    const auto& undamaged = (*car->originalMeshData)[0].meshVerts;
    Seconds(0.2f);
    EXPECT_EQ(filter().sharedMesh->vertices(), dented) << "no repair until asked";

    car->repairNow = true;
    Steps(1);
    const auto repaired = filter().sharedMesh->vertexView();
    for (std::size_t i = 0; i < dented.size(); ++i) {
        // Each frame closes a share of the gap that is left, twice the frame time: a frame of 0.02
        // s closes 4 %, so a gap of 0.4 becomes 0.384.
        const Vector3 expected = dented[i] + (undamaged[i] - dented[i]) * (2 * kStep);
        ASSERT_NEAR(engine::Distance(repaired[i], expected), 0, 1e-5f) << i;
    }
    EXPECT_FALSE(car->repaired);

    // A share of the remaining gap shrinks it without ever quite closing it, so the repair ends
    // once the vertices are within the minimum distance. That is why the dent is checked against
    // that distance and not against zero.
    const float seconds = SecondsUntil([&] { return car->repaired; }, 10);
    ASSERT_GT(seconds, 0);
    EXPECT_FALSE(car->repairNow);
    EXPECT_LT(Dent(), car->minimumVertDistanceForDamagedMesh);
    const std::vector<Vector3> rest = filter().sharedMesh->vertices();
    Seconds(0.2f);
    EXPECT_EQ(filter().sharedMesh->vertices(), rest) << "a repaired body is left alone";
}

TEST_F(DamageTest, ALongRepairFrameMovesEveryVertexOntoItsUndamagedPlace) {
    LoadDamageBus();
    car->OnCollisionEnter(HeadOn(20));
    car->repairNow = true;
    // Repair is called directly, so no frame runs to replace this time. Twice 0.5 is 1, the whole
    // gap in one call, and the dent is exactly zero.
    engine.time().deltaTime = 0.5f;
    car->Repair();
    EXPECT_EQ(Dent(), 0);
    EXPECT_TRUE(car->repaired);
    EXPECT_FALSE(car->repairNow);
}

TEST_F(DamageTest, WheelAlignmentWithinFiveHundredthsIsSnappedToZero) {
    struct Case {
        float start;
        bool snapped;
    };
    for (const Case c : {Case{0.052f, true}, Case{-0.052f, true}, Case{0.06f, false}}) {
        LoadDamageBus();
        kit::WheelComponent& wheel = *car->RearLeftWheelCollider;
        wheel.damagedCamber = c.start;
        // Already well within 0.05 by itself. It shows that the angles snap together or not at
        // all: with camber at 0.0576 it stays at 0.0096.
        wheel.damagedToe = 0.01f;
        // No hit has cleared this flag, so it is cleared by hand; otherwise the bus would count as
        // repaired with nothing left to do.
        car->repaired = false;
        car->repairNow = true;
        engine.time().deltaTime = 0.02f;
        car->Repair();  // lerp by 0.04: 0.052 becomes 0.04992, 0.06 becomes 0.0576
        if (c.snapped) {
            EXPECT_EQ(wheel.damagedCamber, 0) << c.start;
            EXPECT_EQ(wheel.damagedToe, 0) << c.start;
        } else {
            EXPECT_NEAR(wheel.damagedCamber, 0.0576f, 1e-6f);
            EXPECT_NEAR(wheel.damagedToe, 0.0096f, 1e-6f) << "not snapped alongside";
        }
        // The body has no dent here, so the wheel alone decides whether the repair is finished.
        EXPECT_EQ(car->repaired, c.snapped) << c.start;
        EXPECT_EQ(car->repairNow, !c.snapped) << c.start;
    }
}

// ---------------------------------------------------------------------------------------------
// Overturn reset

class ResetTest : public DamageTest {
protected:
    // Rolls the bus so that its roll reads back as exactly `degrees`, stepping through nearby
    // floats where the conversion rounds; at heading 30 where one reads back so, else another
    // (kept in `heading`: which one does depends on the last bits of the conversion).
    void Roll(float degrees) {
        for (float tried : {30.0f, 0.0f, 15.0f, 45.0f, 90.0f, 135.0f}) {
            heading = tried;
            for (float direction : {400.0f, -400.0f}) {
                // Each direction starts again from the roll asked for, so the search covers the
                // floats on both sides of it.
                float asked = degrees;
                for (int i = 0; i < 2000; ++i) {
                    car->transform().SetRotation(engine::Quaternion::Euler(0, heading, asked));
                    if (car->transform().eulerAngles().z == degrees) return;
                    asked = std::nextafter(asked, direction);
                }
            }
        }
        // FAIL leaves this function but not the test that called it, so the checks after a failed
        // Roll still run and may fail as well.
        FAIL() << "no rotation reads back as a roll of " << degrees;
    }
    // One call of the reset with the frame time given.
    void Frame(float dt) {
        // ResetCar is called without running a frame, so the physics cannot change the roll or the
        // speed that the test has set.
        engine.time().deltaTime = dt;
        car->ResetCar();
    }
    bool WasReset() const { return car->transform().eulerAngles().z < 1e-3f; }
    float heading = 0;  // degrees, of the last Roll
};

TEST_F(ResetTest, AnOverturnedSlowBusIsSetBackOnItsWheelsAfterMoreThanThreeSeconds) {
    LoadDamageBus();
    car->speed = 4.9f;
    Roll(90);
    const Vector3 before = car->transform().position();
    // Three frames of 1 s add up to exactly 3 in floating point, so this stands right on the
    // limit; the next 0.01 s takes the count past it.
    for (int i = 0; i < 3; ++i) Frame(1);
    EXPECT_FALSE(WasReset()) << "exactly 3 s is not more than 3 s";
    EXPECT_EQ(car->resetTime, 3);
    Frame(0.01f);
    EXPECT_TRUE(WasReset());
    EXPECT_NEAR(car->transform().eulerAngles().y, heading, 1e-3f) << "the heading is kept";
    EXPECT_NEAR(car->transform().eulerAngles().x, 0, 1e-3f);
    // The bus is lifted by 3 as well as turned upright.
    EXPECT_NEAR(car->transform().position().y, before.y + 3, 1e-4f);
    EXPECT_EQ(car->resetTime, 0);
}

TEST_F(ResetTest, StuckTimeAddsUpOverSeparateEpisodes) {
    LoadDamageBus();
    car->speed = 0;
    Roll(200);
    Frame(2);
    Roll(0);
    // These 5 s would pass the limit of 3 by themselves if they were counted.
    Frame(5);  // upright: the count neither grows nor clears
    EXPECT_EQ(car->resetTime, 2);
    Roll(120);
    // 2 + 1.5 = 3.5 s, past the limit only because the earlier episode still counts.
    Frame(1.5f);
    EXPECT_TRUE(WasReset());
}

TEST_F(ResetTest, TheBusIsNotStuckAtTheRollLimitsWhenFastKinematicOrWithAutoResetOff) {
    struct Case {
        const char* what;
        float roll, speed;
        bool kinematic, autoReset;
    };
    const Case cases[] = {
        {"roll exactly 60", 60, 0, false, true}, {"roll exactly 300", 300, 0, false, true},
        {"5 km/h", 90, 5, false, true},          {"kinematic", 90, 0, true, true},
        {"auto reset off", 90, 0, false, false},
    };
    for (const Case& c : cases) {
        LoadDamageBus();
        settings().autoReset = c.autoReset;
        car->speed = c.speed;
        // Switching the smoke preview on is what makes the bus kinematic here.
        if (c.kinematic) car->PreviewSmokeParticle(true);
        Roll(c.roll);
        for (int i = 0; i < 5; ++i) Frame(1);
        // The count must not even start: five seconds is well past the limit, so a wrongly stuck
        // bus would already have been set back.
        EXPECT_EQ(car->resetTime, 0) << c.what;
        EXPECT_FALSE(WasReset()) << c.what;
    }
    // Just inside the two limits the same bus does count as overturned, so the range is 60 to 300
    // with both ends left out.
    for (float roll : {60.01f, 299.99f}) {
        LoadDamageBus();
        settings().autoReset = true;
        car->speed = 0;
        Roll(roll);
        Frame(3.5f);
        EXPECT_TRUE(WasReset()) << roll;
    }
}

// ---------------------------------------------------------------------------------------------
// Steering-wheel model and trailer

class SteeringWheelTest : public DamageTest {
protected:
    engine::Object* model = nullptr;

    void Make(engine::Quaternion rest) {
        LoadDamageBus();
        model = &engine.CreateObject("SteeringWheel", &car->gameObject());
        model->transform().SetLocalRotation(rest);
        car->SteeringWheel = model;
        // The model turns by steering input * steerAngle * 11, so full input gives 40 * 11 = 440
        // degrees.
        car->steerAngle = 40;
    }
    void Frame(float steer) {
        // OtherVisuals is called directly, so no frame can replace the input between these two
        // lines.
        car->steerInput = steer;
        car->OtherVisuals();
    }
    float AngleFrom(engine::Quaternion q) const {
        return engine::Angle(model->transform().localRotation(), q);
    }
};

TEST_F(SteeringWheelTest, TheModelTurnsElevenTimesTheSteeringAboutItsAxis) {
    const engine::Quaternion rest = engine::Quaternion::Euler(20, 0, 0);
    Make(rest);
    Frame(1);
    // Positive steering turns the model the negative way about its axis, X unless changed. The
    // turn is multiplied on the right of the rest rotation, so it is made about the model's own
    // tilted axis.
    EXPECT_LT(AngleFrom(rest * engine::Quaternion::AngleAxis(-440, Vector3::right())), 0.05f);
    Frame(0);
    EXPECT_LT(AngleFrom(rest), 0.05f) << "the rest rotation was captured once";
    car->steeringWheelRotateAround = AiCar::SteeringWheelRotateAround::ZAxis;
    Frame(-0.25f);
    // -0.25 * 440 = -110, and the reversed sign makes it +110, now about Z from the same rest.
    EXPECT_LT(AngleFrom(rest * engine::Quaternion::AngleAxis(110, Vector3::forward())), 0.05f);
}

TEST_F(SteeringWheelTest, AnIdentityRestIsCapturedAgainUntilTheFirstSteeringInput) {
    Make(engine::Quaternion::identity());
    // An identity rest cannot be told from one not captured yet, so this call captures identity
    // and leaves the next one to capture again.
    Frame(0);
    Frame(0.5f);  // turns by -220 from identity
    const engine::Quaternion turned = engine::Quaternion::AngleAxis(-220, Vector3::right());
    EXPECT_LT(AngleFrom(turned), 0.05f);
    Frame(0);  // captures the turned rotation as the rest
    EXPECT_LT(AngleFrom(turned), 0.05f);
    // The rest is no longer identity, so it is not captured again, and zero input now stands for
    // the turned position.
    Frame(0);
    EXPECT_LT(AngleFrom(turned), 0.05f) << "the first input's offset is kept";
}

TEST_F(SteeringWheelTest, AnUnknownAxisLeavesTheModelAlone) {
    const engine::Quaternion rest = engine::Quaternion::Euler(10, 0, 0);
    Make(rest);
    car->steeringWheelRotateAround = static_cast<AiCar::SteeringWheelRotateAround>(3);
    // Full input, so that a turn about any axis would show clearly.
    Frame(1);
    EXPECT_LT(AngleFrom(rest), 1e-3f);
}

TEST_F(DamageTest, DetachTrailerReleasesTheAttachedTrailerOnly) {
    kit::VehicleTrailer* trailer = nullptr;
    LoadDamageBus([&](engine::Engine& e, engine::Object&) {
        engine::Object& towed = e.CreateObject("Trailer");
        towed.transform().SetPosition({0, kDeckTop + 1, -160});
        towed.AddComponent<engine::Rigidbody>();
        towed.AddComponent<engine::BoxCollider>().size = {2.4f, 2, 6};
        trailer = &towed.AddComponent<kit::VehicleTrailer>();
    });
    car->DetachTrailer();  // none attached: nothing happens
    // The link is made by hand on both sides: the trailer to the bus's rigid body here, and the
    // bus to the trailer on the next line.
    trailer->Attach(*car->rigid);
    car->attachedTrailer = trailer;
    Steps(1);
    car->DetachTrailer();
    EXPECT_FALSE(trailer->attached());
    // A count of one also shows that the first call, with nothing attached, released nothing.
    EXPECT_EQ(trailer->detachCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Through the physics: a bus driven into a wall

TEST_F(DamageTest, ABusDrivenIntoAWallDentsSparksAndLogsTheHit) {
    LoadDamageBus([](engine::Engine& e, engine::Object&) {
        engine::Object& w = e.CreateObject("Barrier");
        // 40 ahead of the bus's starting point, which leaves it room to gather the speed that a
        // logged hit needs. At 3 high and centred 1.5 above the deck, the barrier stands on it.
        w.transform().SetPosition({0, kDeckTop + 1.5f, -110});
        w.AddComponent<engine::BoxCollider>().size = {8, 3, 1};
    });
    Hold(kit::ScriptedAxis::Throttle, 1);
    // The hit is logged once it passes the speed test, and the wait ends there, while the sparkles
    // and the crash sound are still playing.
    const float seconds = SecondsUntil([&] { return logged.Contains("ColBarrier"); }, 20);
    ASSERT_GT(seconds, 0);
    EXPECT_GT(PlayingSparkles(), 0);
    EXPECT_GT(Dent(), 0.01f);
    EXPECT_NE(CrashSound(), nullptr);
}

}  // namespace
}  // namespace vehicletest
