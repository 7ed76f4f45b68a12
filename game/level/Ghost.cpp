/*
 * Replays a recorded run as a pale, see-through copy of the player's bus. AddGhost copies the
 * drawable parts under a new object, registers the copied wheels and hands over the path with its
 * frame time. From then on Update turns the attempt's clock into a place on the path, takes a
 * heading from the frames around it, rolls the wheels and moves the object. PassCheckpoint looks
 * the other way, from a place to a time, and shows the difference until Update clears it.
 */
#include "game/level/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/PortableMath.h"
#include "engine/Renderer.h"
#include "engine/VehicleLook.h"
#include "engine/wheel/WheelCollider.h"
#include "game/level/GameManager.h"

namespace game {

engine::Ref<Ghost> Ghost::Instance;

namespace {

// Frames either side of the ghost's own that give its heading, and the least distance between
// them that turns it: a run standing still keeps facing where it went last.
constexpr long kHeadingFrames = 6;
constexpr float kHeadingMetres = 0.05f;
constexpr engine::Color kGhostColour{0.6f, 0.85f, 1.0f, 0.4f};
constexpr engine::Color kTyreColour{0.12f, 0.12f, 0.12f, 1};
constexpr float kTyreWidthPerRadius = 0.6f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr engine::Color kAheadColour{0.35f, 0.9f, 0.45f, 1};
constexpr engine::Color kBehindColour{1.0f, 0.4f, 0.35f, 1};

// The colour of one of the ghost's parts: the bus's own, washed towards the ghost's pale blue
// and see-through.
engine::Color GhostColour(engine::Color colour) {
    // The weight of 0.7 leaves 30% of the part's own colour: a tyre's red of 0.12 becomes 0.12 +
    // 0.7 * (0.6 - 0.12) = 0.456. Alpha is replaced, not blended.
    return {engine::Lerp(colour.r, kGhostColour.r, 0.7f),
            engine::Lerp(colour.g, kGhostColour.g, 0.7f),
            engine::Lerp(colour.b, kGhostColour.b, 0.7f), kGhostColour.a};
}

// Whether a front-end draws something of the part or of those below it.
bool Drawn(const engine::Object& part) {
    if (!part.activeSelf()) return false;
    if (part.GetComponent<engine::Renderer>() || part.GetComponent<engine::MeshFilter>() ||
        part.GetComponent<engine::WheelCollider>())
        return true;
    // A part that draws nothing itself still counts when something below it does, because the copy
    // needs it to carry that child's local transform.
    for (int i = 0; i < part.childCount(); ++i)
        if (Drawn(part.child(i))) return true;
    return false;
}

void CopyRenderer(const engine::Renderer& from, engine::Object& to) {
    auto& renderer = to.AddComponent<engine::Renderer>();
    renderer.color = GhostColour(from.color);
    renderer.shape = from.shape;
    renderer.size = from.size;
    renderer.center = from.center;
    renderer.look = from.look;
    renderer.surface = from.surface;
    renderer.facing = from.facing;
    renderer.axis = from.axis;
}

// The body mesh as built, before any dent, dressed as the bus's is; its front door stays shut.
void CopyBody(const engine::MeshFilter& filter, engine::Object& to) {
    const auto* look = filter.GetComponent<engine::VehicleLook>();
    auto& copy = to.AddComponent<engine::MeshFilter>();
    copy.sharedMesh = filter.sharedMesh;
    if (!look) return;
    // The ghost gets its own Mesh object made from the rest shape, so changes to the bus's current
    // mesh do not reach it.
    if (look->restBody) copy.sharedMesh = std::make_shared<engine::Mesh>(*look->restBody);
    auto& dress = to.AddComponent<engine::VehicleLook>();
    dress.livery = GhostColour(look->livery);
    dress.windowBottom = look->windowBottom;
    dress.windowTop = look->windowTop;
    dress.stripeBottom = look->stripeBottom;
    dress.stripeTop = look->stripeTop;
    dress.frontDoor = look->frontDoor;
    dress.rearDoor = look->rearDoor;
    dress.doorWidth = look->doorWidth;
    dress.restBody = look->restBody;
}

// A wheel drawn where the bus's rides at rest, without its collider.
void CopyWheel(const engine::WheelCollider& wheel, engine::Object& to) {
    auto& renderer = to.AddComponent<engine::Renderer>();
    renderer.look = engine::Look::Wheel;
    renderer.color = GhostColour(kTyreColour);
    const float r = wheel.radius;
    renderer.size = {kTyreWidthPerRadius * r, 2 * r, 2 * r};
    engine::Transform& t = to.transform();
    // A target position of 1 gives no droop and 0 the full travel: with a suspension distance of
    // 0.3 and a target of 0.5 the wheel hangs 0.15 below its mount.
    const float droop = wheel.suspensionDistance * (1 - wheel.targetPosition);
    // This builds on the local position and rotation already on the copy, so the caller must set
    // both first.
    t.SetLocalPosition(t.localPosition() + t.localRotation() * engine::Vector3{0, -droop, 0});
}

// Copies what a front-end draws of the bus's active parts below `from` onto `to`, each part at
// its place: meshes, renderers' shapes and looks, and the wheels. Nothing else comes along: no
// collider, body, sound or behaviour.
void CopyDrawnParts(const engine::Object& from, engine::Object& to) {
    for (int i = 0; i < from.childCount(); ++i) {
        const engine::Object& part = from.child(i);
        if (!Drawn(part)) continue;
        engine::Object& copy = to.engine().CreateObject("Ghost " + part.name(), &to);
        const engine::Transform& t = part.transform();
        copy.transform().SetLocalPosition(t.localPosition());
        copy.transform().SetLocalRotation(t.localRotation());
        copy.transform().SetLocalScale(t.localScale());
        if (const auto* renderer = part.GetComponent<engine::Renderer>())
            CopyRenderer(*renderer, copy);
        if (const auto* filter = part.GetComponent<engine::MeshFilter>()) CopyBody(*filter, copy);
        if (const auto* wheel = part.GetComponent<engine::WheelCollider>()) CopyWheel(*wheel, copy);
        CopyDrawnParts(part, copy);
    }
}

}  // namespace

void Ghost::Awake() {
    Instance = this;
}

engine::Vector3 Ghost::PositionAt(float seconds) const {
    if (path.empty()) return {};
    const long last = static_cast<long>(path.size()) - 1;
    // Rounding picks the nearest frame: at 1/60 s per frame, 0.02 s is 1.2 frames and gives frame
    // 1. Negative times count as 0, which Update relies on when it looks back from the start.
    const long frame = std::lround(std::max(seconds, 0.0f) / frameTime);
    return path[static_cast<std::size_t>(std::clamp(frame, 0L, last))];
}

float Ghost::SecondsNearest(engine::Vector3 point) const {
    std::size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float d = (path[i] - point).sqrMagnitude();
        // The strict comparison keeps the earliest frame on a tie, such as where the run stood
        // still. An empty path yields 0.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return static_cast<float>(nearest) * frameTime;
}

void Ghost::Update() {
    const GameManager* manager = GameManager::Instance.get();
    if (!manager || path.empty()) return;
    const float seconds = manager->attemptSeconds();
    const engine::Vector3 here = PositionAt(seconds);
    const float span = static_cast<float>(kHeadingFrames) * frameTime;
    // Both samples are clamped to the path: at the start only the frames ahead count, and well
    // past the end both are the last frame, leaving a zero vector that keeps the old heading.
    engine::Vector3 along = PositionAt(seconds + span) - PositionAt(seconds - span);
    along.y = 0;
    if (along.magnitude() > kHeadingMetres) heading_ = along.normalized();
    // Must come before the move: the distance rolled is measured from where the ghost still stands
    // to where it is about to be.
    Roll(engine::Dot(here - transform().position(), heading_));
    transform().SetPositionAndRotation(here, engine::Quaternion::LookRotation(heading_));
    if (deltaText && deltaShownAt_ >= 0 &&
        engine().time().time - deltaShownAt_ > static_cast<double>(deltaSeconds)) {
        deltaText->text.clear();
        deltaShownAt_ = -1;
    }
}

void Ghost::AddWheel(engine::Object& wheel, float radius) {
    // The current rotation becomes the rest pose that each roll is applied to, so add a wheel
    // before anything has turned it.
    wheels_.push_back({&wheel, wheel.transform().localRotation(), radius});
}

// The wheels turn by as far as the ghost moved along its heading.
void Ghost::Roll(float metres) {
    for (Wheel& wheel : wheels_) {
        if (!wheel.object || !(wheel.radius > 0)) continue;
        // Distance over radius is the angle in radians: 0.5 m on a wheel of radius 0.5 m is 1
        // radian, about 57.3 degrees. Taking the remainder keeps the sum small, so float precision
        // does not fade over a long run.
        wheel.degrees = engine::portable::Fmod(
            wheel.degrees + metres / wheel.radius * kDegreesPerRadian, 360.0f);
        wheel.object->transform().SetLocalRotation(wheel.rest *
                                                   engine::Quaternion::Euler(wheel.degrees, 0, 0));
    }
}

void Ghost::PassCheckpoint(engine::Vector3 bus, float seconds) {
    if (!deltaText || path.empty()) return;
    const float delta = seconds - SecondsNearest(bus);
    deltaText->text = DeltaText(delta);
    deltaText->color = delta <= 0 ? kAheadColour : kBehindColour;
    deltaShownAt_ = engine().time().time;
}

std::string Ghost::DeltaText(float seconds) {
    const float hundredths = std::round(seconds * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%c%.2f s", hundredths <= 0 ? '-' : '+',
                  static_cast<double>(std::fabs(hundredths)));
    return text;
}

Ghost* AddGhost(engine::Engine& engine, std::vector<engine::Vector3> path, float frameTime) {
    const GameManager* manager = GameManager::Instance.get();
    // Two points are the least that give a direction, and the frame time is a divisor in
    // PositionAt; the negated test also turns away NaN.
    if (path.size() < 2 || !(frameTime > 0) || !manager || !manager->myCar) return nullptr;
    engine::Object& object = engine.CreateObject("Ghost");
    CopyDrawnParts(*manager->myCar, object);
    auto& ghost = object.AddComponent<Ghost>();
    for (engine::Renderer* part : object.GetComponentsInChildren<engine::Renderer>())
        if (part->look == engine::Look::Wheel) ghost.AddWheel(part->gameObject(), part->size.y / 2);
    ghost.path = std::move(path);
    ghost.frameTime = frameTime;
    if (engine::Object* text = engine.FindIncludingInactive("GhostDelta"))
        ghost.deltaText = text->GetComponent<engine::Text>();
    // Starting on the path keeps the first Update from rolling the wheels by the distance from the
    // origin.
    object.transform().SetPosition(ghost.path.front());
    return &ghost;
}

}  // namespace game
