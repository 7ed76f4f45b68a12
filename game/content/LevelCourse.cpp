#include "game/content/LevelCourse.h"

#include <cmath>
#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/CourseData.h"
#include "game/content/DoorSwing.h"
#include "game/content/DrivingLine.h"
#include "game/level/FallLanding.h"
#include "game/level/GameManager.h"
#include "game/level/Obstacles.h"
#include "game/level/Passengers.h"
#include "game/level/SavePoints.h"
#include "kit/WheelComponent.h"

namespace game::content {

namespace {

using engine::Vector3;

// The course's trigger volumes answer to the bus alone, so the moving obstacles that sweep
// through them are kept from pairing with them at all.
constexpr int kCourseTriggerLayer = 2;
constexpr int kObstacleLayer = 8;
// Passengers a bus carries from the pick-up to the drop-off, one seat each.
constexpr int kSeats = 2;
// The ground under a course: a slab this thick; under water its top lies this deep.
constexpr float kGroundThickness = 4;
constexpr float kWaterDepth = 1.2f;

// The pose is a world pose even though the object has a parent. Callers therefore add offsets to a
// world position themselves, and do not pass a position relative to the parent.
engine::Object& Place(engine::Engine& engine, const std::string& name, engine::Object& parent,
                      Vector3 position, float yaw = 0) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.transform().SetPositionAndRotation(position, engine::Quaternion::Euler(0, yaw, 0));
    return object;
}

engine::BoxCollider& AddBox(engine::Object& object, Vector3 center, Vector3 size, bool trigger) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = trigger;
    // The layer belongs to the whole object, not to the box. A solid box on the same object as a
    // trigger would end up on the trigger layer as well and stop meeting the obstacles.
    if (trigger) object.SetLayer(kCourseTriggerLayer);
    return box;
}

// A trigger box standing on a road mark.
engine::Object& MarkTrigger(engine::Engine& engine, const std::string& name, engine::Object& level,
                            const RoadMark& mark) {
    engine::Object& object = Place(engine, name, level, mark.position, mark.yaw);
    // The mark lies on the road, so the box is lifted by half its height to stand on it: a size of
    // 6 in y puts the centre at 3 and the box from 0 to 6.
    AddBox(object, {0, mark.size.y / 2, 0}, mark.size, true);
    return object;
}

engine::Color SurfaceColour(const std::string& surface) {
    if (surface == "Concrete") return {0.82f, 0.81f, 0.78f, 1};
    if (surface == "Grass") return {0.35f, 0.6f, 0.3f, 1};
    if (surface == "Sand") return {0.85f, 0.75f, 0.5f, 1};
    if (surface == "Ice") return {0.75f, 0.88f, 0.95f, 1};
    return {0.7f, 0.7f, 0.7f, 1};  // asphalt, and the colour of any unnamed surface
}

engine::Surface SurfaceLook(const std::string& surface) {
    if (surface == "Concrete") return engine::Surface::Concrete;
    if (surface == "Grass") return engine::Surface::Grass;
    if (surface == "Sand") return engine::Surface::Sand;
    if (surface == "Ice") return engine::Surface::Ice;
    return engine::Surface::Asphalt;
}

// A front-end's cue to draw an object as what it is.
engine::Renderer& Describe(engine::Object& object, engine::Look look) {
    auto* renderer = object.GetComponent<engine::Renderer>();
    if (!renderer) renderer = &object.AddComponent<engine::Renderer>();
    renderer->look = look;
    return *renderer;
}

void BuildDecks(engine::Engine& engine, engine::Object& level, const Course& course) {
    for (std::size_t i = 0; i < course.decks.size(); ++i) {
        const DeckPiece& piece = course.decks[i];
        engine::Object& deck = engine.CreateObject("Deck" + std::to_string(i + 1), &level);
        deck.transform().SetPositionAndRotation(piece.position,
                                                engine::Quaternion::Euler(piece.rotation));
        AddBox(deck, {}, piece.size, false);
        deck.AddComponent<kit::GroundMaterial>().surfaceName = piece.surface;
        auto& look = deck.AddComponent<engine::Renderer>();
        look.color = SurfaceColour(piece.surface);
        // A pitched deck is a ramp: up onto a bridge, or off into a jump.
        look.look = std::abs(piece.rotation.x) > 0.5f ? engine::Look::Ramp : engine::Look::Road;
        look.surface = SurfaceLook(piece.surface);
    }
}

// The dust or spray a bus throws up where it lands off the course, with its thud or splash.
engine::ParticleSystem& BuildPuff(engine::Engine& engine, engine::Object& fallZone,
                                  GroundKind kind) {
    const bool water = kind == GroundKind::Water;
    engine::Object& puff = engine.CreateObject(water ? "WaterSplash" : "GroundDust", &fallZone);
    auto& particles = puff.AddComponent<engine::ParticleSystem>();
    particles.duration = 0.35f;
    particles.rateOverTime = 260;
    particles.startLifetime = water ? 1.4f : 1.8f;
    particles.startSpeed = water ? 9 : 5;
    particles.gravityModifier = water ? 0.8f : 0.15f;
    particles.startColor =
        water ? engine::Color{0.85f, 0.93f, 1, 0.9f} : engine::Color{0.55f, 0.47f, 0.33f, 0.8f};
    particles.maxParticles = 96;
    particles.SetEmissionEnabled(true);
    auto& sound = puff.AddComponent<engine::AudioSource>();
    sound.playOnAwake = false;
    sound.minDistance = 10;
    sound.maxDistance = 300;
    return particles;
}

// The ground (or the water's bed) under the whole fall zone: a bus that falls off lands on it,
// with its impact, and stays there. It is named for its kind ("Ground" or "Water"), which is how
// the front-end tells what to draw there; it draws the ground itself, so the slab is not shown.
void BuildGround(engine::Engine& engine, engine::Object& level, engine::Object& fallZone,
                 const Course& course) {
    const FallZone& zone = course.fallZone;
    const bool water = course.ground == GroundKind::Water;
    const float top = zone.center.y - (water ? kWaterDepth : 0);
    engine::Object& ground = Place(engine, water ? "Water" : "Ground", level,
                                   {zone.center.x, top - kGroundThickness / 2, zone.center.z});
    AddBox(ground, {}, {zone.size.x, kGroundThickness, zone.size.z}, false);
    ground.AddComponent<kit::GroundMaterial>().surfaceName = water ? "Sand" : "Grass";
    ground.AddComponent<engine::Renderer>().SetEnabled(false);

    auto& landing = fallZone.AddComponent<FallLanding>();
    landing.kind = course.ground;
    landing.groundTop = zone.center.y;
    landing.puff = BuildPuff(engine, fallZone, course.ground);
    landing.clip = std::make_shared<engine::AudioClip>(
        engine::AudioClip{water ? "water splash crash" : "ground crash", 0.9f});
}

void BuildEnds(engine::Engine& engine, engine::Object& level, const Course& course) {
    engine::Object& finish = MarkTrigger(engine, "Finish", level, course.finish);
    finish.AddComponent<complete>();
    Describe(finish, engine::Look::FinishArch);
    engine::Object& fallZone = Place(engine, "FallZone", level, course.fallZone.center);
    AddBox(fallZone, {}, course.fallZone.size, true);
    fallZone.AddComponent<Fail>();
    BuildGround(engine, level, fallZone, course);
}

void BuildCheckpoints(engine::Engine& engine, engine::Object& level, const Course& course) {
    for (std::size_t i = 0; i < course.checkpoints.size(); ++i)
        Describe(
            MarkTrigger(engine, "SavePoint" + std::to_string(i + 1), level, course.checkpoints[i]),
            engine::Look::CheckpointGate)
            .gameObject()
            .AddComponent<SavePointSetter>();
}

// A shape a front-end draws for an object without a collider.
engine::Renderer& Show(engine::Object& object, engine::RenderShape shape, Vector3 size,
                       Vector3 center, engine::Color colour) {
    auto& renderer = object.AddComponent<engine::Renderer>();
    renderer.shape = shape;
    renderer.size = size;
    renderer.center = center;
    renderer.color = colour;
    return renderer;
}

// Passengers wear one of a few coats, picked by their name so that every run looks the same.
engine::Color CoatColour(const std::string& name) {
    static constexpr engine::Color kCoats[] = {{0.8f, 0.2f, 0.2f, 1},
                                               {0.2f, 0.4f, 0.8f, 1},
                                               {0.2f, 0.6f, 0.3f, 1},
                                               {0.7f, 0.5f, 0.8f, 1},
                                               {0.9f, 0.7f, 0.2f, 1}};
    std::size_t sum = 0;
    // The cast keeps bytes above 127 from counting as negative where char is signed. "G1" sums to
    // 71 + 49 = 120, and 120 % 5 = 0 picks the first coat. Names with the same characters in
    // another order, such as "pickupChar12" and "pickupChar21", get the same coat.
    for (char c : name) sum += static_cast<unsigned char>(c);
    return kCoats[sum % std::size(kCoats)];
}

// A character with its animator; presentation only, so it has no collider. A seated one is
// shorter.
engine::Object& Character(engine::Engine& engine, const std::string& name, engine::Object& parent,
                          Vector3 position, float height = 1.75f) {
    engine::Object& character = Place(engine, name, parent, position);
    character.AddComponent<engine::Animator>().controller = "passenger";
    Show(character, engine::RenderShape::Capsule, {0.5f, height, 0.5f}, {0, height / 2, 0},
         CoatColour(name))
        .look = engine::Look::Person;
    return character;
}

// A shelter open towards where its passengers walk to.
void DescribeShelter(engine::Object& shelter, const PassengerStop& stop) {
    const Vector3 towards = stop.target - stop.position;
    Describe(shelter, engine::Look::BusStop).facing = Vector3{towards.x, 0, towards.z}.normalized();
}

// A parking bay: the box on the road beside a stop where the bus stands to let passengers on or
// off, painted on the road.
ParkingBay& BuildBay(engine::Engine& engine, const std::string& name, engine::Object& stop,
                     const RoadMark& mark) {
    engine::Object& bay = engine.CreateObject(name, &stop);
    bay.transform().SetPositionAndRotation(mark.position,
                                           engine::Quaternion::Euler(0, mark.yaw, 0));
    Show(bay, engine::RenderShape::Box, {mark.size.x, 0.02f, mark.size.z}, {0, 0.01f, 0},
         {0.95f, 0.8f, 0.2f, 1});
    auto& parking = bay.AddComponent<ParkingBay>();
    parking.size = mark.size;
    return parking;
}

// Two of four waiting passengers walk to the boarding point, and on to the bus's door once it
// stands in the bay; a standing and a seated character are drawn from two alternatives each.
void BuildBusStop(engine::Engine& engine, engine::Object& level, const PassengerStop& stop) {
    engine::Object& shelter = Place(engine, "BusStop", level, stop.position);
    DescribeShelter(shelter, stop);
    engine::Object& inPos = Place(engine, "InPos", shelter, stop.target);
    auto& boarding = shelter.AddComponent<Boarding>();
    boarding.bay = BuildBay(engine, "PickupBay", shelter, stop.bay);
    boarding.InPos = inPos;
    const Vector3 at = stop.position;
    auto& pickup = shelter.AddComponent<randompickup>();
    engine::Object* waiting[4];
    const char* names[4] = {"pickupChar11", "pickupChar12", "pickupChar21", "pickupChar22"};
    for (int i = 0; i < 4; ++i) {
        waiting[i] = &Character(engine, names[i], shelter,
                                at + Vector3{1, 0, -2.0f + 1.5f * static_cast<float>(i)});
        waiting[i]->AddComponent<personController>();
        boarding.passengers.emplace_back(*waiting[i]);
    }
    pickup.pickupChar11 = waiting[0];
    pickup.pickupChar12 = waiting[1];
    pickup.pickupChar21 = waiting[2];
    pickup.pickupChar22 = waiting[3];

    auto& selection = shelter.AddComponent<randomselection>();
    selection.G1 = Character(engine, "G1", shelter, at + Vector3{1, 0, 3});
    selection.B1 = Character(engine, "B1", shelter, at + Vector3{1, 0, 3});
    selection.sitchar1 = Character(engine, "sitchar1", shelter, at + Vector3{1.3f, 0, 5}, 1.25f);
    selection.sitchar2 = Character(engine, "sitchar2", shelter, at + Vector3{1.3f, 0, 5}, 1.25f);
}

// The passengers who get off here stay hidden until the bus stands in the bay with them seated.
void BuildDropOff(engine::Engine& engine, engine::Object& level, const PassengerStop& stop) {
    engine::Object& dropOff = Place(engine, "DropOff", level, stop.position);
    DescribeShelter(dropOff, stop);
    Place(engine, "outPos", dropOff, stop.target);
    auto& alighting = dropOff.AddComponent<Alighting>();
    alighting.bay = BuildBay(engine, "DropOffBay", dropOff, stop.bay);
    for (int i = 0; i < kSeats; ++i) {
        engine::Object& passenger =
            Character(engine, "dropChar" + std::to_string(i + 1), dropOff, stop.position);
        passenger.AddComponent<DropCharMove>();
        passenger.SetActive(false);
        alighting.passengers.emplace_back(passenger);
    }
}

// A gate over the road whose two doors swing open, away from the bus, as it arrives. Each leaf
// hangs on a hinge at the road's edge and spans half the road.
void BuildDoor(engine::Engine& engine, engine::Object& level, const DoorGate& door) {
    engine::Object& gate = Place(engine, "DoorGate", level, door.position, door.yaw);
    AddBox(gate, door.triggerCenter, door.triggerSize, true);
    auto& doors = gate.AddComponent<DoorOpen>();
    // The trigger's width doubles as the road's width here, so changing it also moves the hinges
    // and resizes the leaves. A width of 12 gives hinges at x = -6 and 6 and leaves 6 wide.
    const float half = door.triggerSize.x / 2;
    engine::Object* leaf[2];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        leaf[i] = &engine.CreateObject("Door" + std::to_string(i + 1), &gate);
        // Local, unlike the poses set through Place, so that the hinges turn with the gate's yaw.
        leaf[i]->transform().SetLocalPosition({side * half, 0, 0});
        auto& animator = leaf[i]->AddComponent<engine::Animator>();
        animator.controller = "door";
        // DoorSwing follows the animator's playing time, so a leaf stays shut until its animator
        // is enabled. Leaving it enabled here would open the gate before the bus arrives.
        animator.SetEnabled(false);
        // The shape is shifted from the hinge towards the middle of the road. With a half of 6,
        // the left leaf hangs at -6 with its centre at +3 from there and covers -6 to 0; the right
        // one covers 0 to 6.
        Show(*leaf[i], engine::RenderShape::Box, {half, 4, 0.3f}, {-side * half / 2, 2, 0},
             {0.55f, 0.35f, 0.2f, 1});
        // The leaves reach in opposite directions from their hinges, so they need opposite angles,
        // -90 and 90, to swing to the same side of the gate.
        leaf[i]->AddComponent<DoorSwing>().openAngle = side * 90;
    }
    doors.door1 = leaf[0];
    doors.door2 = leaf[1];
}

// 0 is X and 1 is Y; any other value, not just 2, comes out as Z.
RotateObject::RotationAxis Axis(int axis) {
    return axis == 0   ? RotateObject::RotationAxis::X
           : axis == 1 ? RotateObject::RotationAxis::Y
                       : RotateObject::RotationAxis::Z;
}

const char* ObstacleName(ObstacleKind kind) {
    switch (kind) {
        case ObstacleKind::Spinner:
            return "Spinner";
        case ObstacleKind::Pendulum:
            return "Pendulum";
        case ObstacleKind::Slider:
            return "Slider";
        case ObstacleKind::Tumbler:
            break;
    }
    return "Tumbler";
}

// A moving hazard: a kinematic body whose box the bus can hit. A pendulum's object is its
// pivot, with the box hanging under it.
void BuildObstacle(engine::Engine& engine, engine::Object& level, const Obstacle& obstacle,
                   int number) {
    const std::string name =
        ObstacleName(obstacle.kind) + (number > 1 ? std::to_string(number) : std::string());
    engine::Object& hazard = Place(engine, name, level, obstacle.position, obstacle.yaw);
    hazard.SetLayer(kObstacleLayer);
    hazard.AddComponent<engine::Rigidbody>().isKinematic = true;
    const bool hangs = obstacle.kind == ObstacleKind::Pendulum;
    AddBox(hazard, {0, hangs ? -obstacle.armLength : 0, 0}, obstacle.size, false);
    auto& look = hazard.AddComponent<engine::Renderer>();
    look.color = {0.98f, 0.62f, 0.05f, 1};
    look.look = obstacle.kind == ObstacleKind::Spinner    ? engine::Look::Spinner
                : obstacle.kind == ObstacleKind::Pendulum ? engine::Look::Pendulum
                                                          : engine::Look::Tumbler;
    if (obstacle.kind == ObstacleKind::Slider) {
        auto& slide = hazard.AddComponent<SlideAcross>();
        slide.travel = obstacle.travel;
        slide.crossTime = obstacle.crossTime;
        slide.phase = obstacle.phase;
        return;
    }
    look.axis = obstacle.axis == 0   ? Vector3{1, 0, 0}
                : obstacle.axis == 1 ? Vector3{0, 1, 0}
                                     : Vector3{0, 0, 1};
    if (obstacle.kind == ObstacleKind::Tumbler) {
        auto& tumble = hazard.AddComponent<ObjectRotateTo>();
        tumble.xSpeed = obstacle.rates.x;
        tumble.ySpeed = obstacle.rates.y;
        tumble.zSpeed = obstacle.rates.z;
        return;
    }
    auto& motion = hazard.AddComponent<RotateObject>();
    motion.axis = Axis(obstacle.axis);
    if (hangs) {
        motion.r_type = RotateObject::Typee::Pendulum;
        motion.pendulum_dist = obstacle.amplitude;
        motion.pendumum_time = obstacle.swingTime;
    } else {
        motion.r_type = RotateObject::Typee::Rotation;
        motion.speed = obstacle.speed;
    }
}

void BuildObstacles(engine::Engine& engine, engine::Object& level, const Course& course) {
    int counts[4] = {0, 0, 0, 0};
    for (const Obstacle& obstacle : course.obstacles)
        BuildObstacle(engine, level, obstacle, ++counts[static_cast<int>(obstacle.kind)]);
}

}  // namespace

engine::Object& BuildCourse(engine::Engine& engine, const Course& course, int number) {
    engine::Object& level = engine.CreateObject("Level" + std::to_string(number));
    engine.physics().SetLayerCollision(kObstacleLayer, kCourseTriggerLayer, false);
    BuildDecks(engine, level, course);
    BuildEnds(engine, level, course);
    BuildCheckpoints(engine, level, course);
    BuildBusStop(engine, level, course.pickup);
    BuildDropOff(engine, level, course.dropOff);
    BuildDoor(engine, level, course.door);
    BuildObstacles(engine, level, course);
    auto& line = level.AddComponent<DrivingLine>();
    line.points = course.drivingLine;
    for (ParkingBay* bay : level.GetComponentsInChildren<ParkingBay>(true))
        line.bays.emplace_back(*bay);
    return level;
}

void BuildCabin(engine::Engine& engine, engine::Object& bus, Vector3 bodyCenter, Vector3 bodySize) {
    const Vector3 doorAt =
        bodyCenter + Vector3{bodySize.x / 2, -bodySize.y / 2, bodySize.z / 2 - kDoorFromFront};
    engine::Object& door = engine.CreateObject("BusDoor", &bus);
    door.transform().SetLocalPosition(doorAt);
    engine::Object& leaf = engine.CreateObject("DoorLeaf", &door);
    Show(leaf, engine::RenderShape::Box, {0.06f, 2.2f, kDoorWidth}, {0.04f, 1.3f, 0},
         {0.15f, 0.2f, 0.25f, 1});
    auto& busDoor = door.AddComponent<BusDoor>();
    busDoor.leaf = leaf;
    for (int i = 0; i < kSeats; ++i) {
        const float side = i % 2 == 0 ? 0.5f : -0.5f;
        engine::Object& seat =
            Character(engine, std::string(kSeatPrefix) + std::to_string(i + 1), bus, {}, 1.25f);
        seat.transform().SetLocalPosition(
            bodyCenter + Vector3{side * bodySize.x / 2, -bodySize.y / 2, -1.5f * float(i)});
        seat.SetActive(false);
    }
}

}  // namespace game::content
