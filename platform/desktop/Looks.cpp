// Objects drawn as what they stand for: decks, gates, the finish arch, bus stops, the moving
// hazards and the passengers.
#include <algorithm>
#include <cmath>

#include "desktop/Shapes.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"

namespace desktop {

namespace {

using engine::Color;
using engine::Look;
using engine::Vector3;

constexpr Color kHazardYellow{0.98f, 0.72f, 0.05f, 1};
constexpr Color kHazardBlack{0.05f, 0.05f, 0.05f, 1};
constexpr Color kSteel{0.62f, 0.64f, 0.66f, 1};
constexpr Color kDarkSteel{0.22f, 0.23f, 0.25f, 1};
constexpr Color kWhite{0.92f, 0.92f, 0.9f, 1};

// Callers test the result for null and draw nothing for an object without a box.
const engine::BoxCollider* BoxOf(const engine::Object& object) {
    return object.GetComponent<engine::BoxCollider>();
}

// A box of `size` centred at `at` in the frame `frame`, in one material.
Shape Part(const Matrix4& frame, Vector3 at, Vector3 size, Color colour, int material,
           Color second = {}) {
    // Scaling is applied before the move, so `size` does not stretch `at`. The size is also kept
    // on its own, since the model matrix mixes it with the rotation.
    Shape shape{ShapeKind::Box, frame * Matrix4::Translation(at) * Matrix4::Scaling(size), colour};
    shape.material = material;
    shape.second = second;
    shape.size = size;
    return shape;
}

// Grows the list's bounds along with the shape; a shape added straight to the list must do this
// itself.
void Push(DrawList& list, Shape shape) {
    AddCorners(list.bounds, shape.model);
    list.shapes.push_back(shape);
}

// Without a default case the compiler can warn about a new surface; a value that matches no case
// is drawn as asphalt.
int SurfaceCode(engine::Surface s) {
    switch (s) {
        case engine::Surface::Concrete:
            return surface::kConcrete;
        case engine::Surface::Grass:
            return surface::kGrass;
        case engine::Surface::Sand:
            return surface::kSand;
        case engine::Surface::Ice:
            return surface::kIce;
        case engine::Surface::Asphalt:
            break;
    }
    return surface::kAsphalt;
}

void AddDeck(const engine::Object& object, const engine::Renderer& renderer, DrawList& list) {
    const engine::BoxCollider* box = BoxOf(object);
    if (!box) return;
    const engine::Transform& t = object.transform();
    // The pose is kept free of scale, which goes into the centre and size instead. RoadBelow
    // depends on this: it takes the pose's axes as unit vectors and measures distances along them.
    const Matrix4 pose = Matrix4::Pose(t.position(), t.rotation()) *
                         Matrix4::Translation(engine::Scale(box->center, t.localScale()));
    const Vector3 size = engine::Scale(box->size, t.localScale());
    int code = SurfaceCode(renderer.surface);
    // The flag is added on top of the surface code, so a ramp still carries its surface.
    if (renderer.look == Look::Ramp) code += surface::kRampFlag;
    // A mirrored object has a negative scale. A negative size here would make RoadBelow's
    // half-width tests fail for every point, so the deck stores absolute values.
    list.decks.push_back({pose, {std::abs(size.x), std::abs(size.y), std::abs(size.z)}, code});
    list.solids.push_back(pose * Matrix4::Scaling(size));
    AddCorners(list.bounds, pose * Matrix4::Scaling(size));
}

// The highest deck top under a point, if any.
bool RoadBelow(const DrawList& list, Vector3 point, float& top, const DeckShape** deck = nullptr) {
    // Sees just the decks already in the list, so roads have to be added before whatever looks for
    // them. When none is found, `top` and `deck` are left untouched. The deck pointer points into
    // list.decks and must not be used after another deck is pushed.
    bool found = false;
    for (const DeckShape& d : list.decks) {
        const Vector3 origin = d.pose.TransformPoint({0, 0, 0});
        const Vector3 x = d.pose.TransformPoint({1, 0, 0}) - origin;
        const Vector3 z = d.pose.TransformPoint({0, 0, 1}) - origin;
        const Vector3 y = d.pose.TransformPoint({0, 1, 0}) - origin;
        const Vector3 rel = point - origin;
        // Compares in the deck's own axes, so a turned or sloping deck is tested against its real
        // footprint.
        if (std::abs(engine::Dot(rel, x)) > d.size.x / 2 ||
            std::abs(engine::Dot(rel, z)) > d.size.z / 2)
            continue;
        // The point moved along the deck's normal onto its top face; on a slope this is not
        // exactly straight below.
        const Vector3 onTop =
            origin + y * (d.size.y / 2) + x * engine::Dot(rel, x) + z * engine::Dot(rel, z);
        // Tops more than 0.5 above the point count as overhead. For a point at height 5 with tops
        // at 0, 3, 5.4 and 6, the 6 is skipped and 5.4 wins.
        if (onTop.y > point.y + 0.5f || (found && onTop.y < top)) continue;
        top = onTop.y;
        if (deck) *deck = &d;
        found = true;
    }
    return found;
}

// Posts at both sides of the road and a beam over it, standing on the road mark's trigger box.
void AddGate(const engine::Object& object, bool finish, DrawList& list) {
    const engine::BoxCollider* box = BoxOf(object);
    if (!box) return;
    const engine::Transform& t = object.transform();
    // The object's scale is left out, so the box's size is used as it stands. The posts rise from
    // the object's origin, which has to lie at road level.
    const Matrix4 frame = Matrix4::Pose(t.position(), t.rotation());
    list.triggers.push_back(frame * Matrix4::Translation(box->center) *
                            Matrix4::Scaling(box->size));
    const float w = box->size.x, h = std::max(box->size.y, 4.5f);
    const float post = finish ? 0.7f : 0.45f;
    const Color tone = finish ? kHazardBlack : Color{0.1f, 0.35f, 0.95f, 1};
    // The posts' inner faces stand 0.2 outside the trigger box. With a width of 10 and posts of
    // 0.7, the centres are at 5.55 and the outer faces at 5.9; the beam's length of 11.8 ends
    // flush with them.
    for (float side : {-1.0f, 1.0f})
        Push(list, Part(frame, {side * (w / 2 + post / 2 + 0.2f), h / 2, 0}, {post, h, post}, tone,
                        material::kStripes, kWhite));
    if (finish) {
        Push(list, Part(frame, {0, h - 0.8f, 0}, {w + 2 * post + 0.4f, 1.6f, 0.3f}, kWhite,
                        material::kChecker));
        return;
    }
    Push(list,
         Part(frame, {0, h - 0.35f, 0}, {w + 2 * post + 0.4f, 0.7f, 0.4f}, tone, material::kPaint));
    // A glowing strip under the beam: the beam ends at h - 0.7 and the strip reaches up to h -
    // 0.68, so the two overlap and no gap shows.
    Push(list, Part(frame, {0, h - 0.72f, 0}, {w, 0.08f, 0.25f}, {0.3f, 1.0f, 1.2f, 1},
                    material::kEmissive));
}

// A shelter with a glass back, a roof, a bench and a sign, on a raised kerb; open to the road.
void AddBusStop(const engine::Object& object, const engine::Renderer& renderer, DrawList& list) {
    const engine::Transform& t = object.transform();
    // The height is dropped so that the shelter stands upright. A direction with no horizontal
    // part left cannot be turned into a heading, so +Z stands in for it.
    Vector3 facing{renderer.facing.x, 0, renderer.facing.z};
    if (facing.magnitude() < 1e-3f) facing = {0, 0, 1};
    const Matrix4 frame = Matrix4::Pose(t.position(), engine::Quaternion::LookRotation(facing));
    const Color roof{0.15f, 0.4f, 0.75f, 1};
    // In this frame +Z is the road side: the kerb edge lies at positive z and the glass back at
    // negative z.
    Push(list, Part(frame, {0, 0.08f, -0.2f}, {7.0f, 0.16f, 2.6f}, {0.7f, 0.7f, 0.68f, 1},
                    material::kConcrete));
    Push(list, Part(frame, {0, 0.12f, 1.05f}, {7.0f, 0.24f, 0.3f}, kWhite, material::kConcrete));
    Push(list, Part(frame, {0, 2.65f, -0.6f}, {4.2f, 0.14f, 1.9f}, roof, material::kPaint));
    Push(list, Part(frame, {0, 1.4f, -1.45f}, {4.0f, 2.4f, 0.05f}, kWhite, material::kGlass));
    // Four posts from 0.08 to 2.58: they start inside the slab, whose top is at 0.16, and end at
    // the underside of the roof.
    for (float x : {-2.0f, 2.0f})
        for (float z : {-1.45f, 0.25f})
            Push(list, Part(frame, {x, 1.33f, z}, {0.08f, 2.5f, 0.08f}, kSteel, material::kMetal));
    Push(list, Part(frame, {0, 0.55f, -1.1f}, {2.8f, 0.07f, 0.45f}, {0.55f, 0.35f, 0.18f, 1},
                    material::kPaint));
    Push(list, Part(frame, {2.9f, 1.5f, 0.8f}, {0.09f, 3.0f, 0.09f}, kSteel, material::kMetal));
    Push(list, Part(frame, {2.9f, 2.8f, 0.8f}, {0.7f, 0.7f, 0.06f}, roof, material::kPaint));
    // Shares its centre with the blue plate but is 0.02 thicker, so it stands out 0.01 on both
    // faces instead of flickering against them.
    Push(list, Part(frame, {2.9f, 2.8f, 0.8f}, {0.45f, 0.45f, 0.08f}, kWhite, material::kPaint));
}

// Alpha is kept, so darkening a colour does not make it see-through.
Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Whatever the obstacle's box is, striped in hazard colours, with what holds it.
void AddHazard(const engine::Object& object, const engine::Renderer& renderer, DrawList& list) {
    const engine::BoxCollider* box = BoxOf(object);
    if (!box) return;
    const engine::Transform& t = object.transform();
    const Matrix4 frame = Matrix4::Pose(t.position(), t.rotation());
    const Color tone = renderer.color;
    Push(list, Part(frame, box->center, box->size, tone, material::kStripes, kHazardBlack));
    // Reuses the model of the box just pushed, so this has to come before any other part is added.
    list.solids.push_back(list.shapes.back().model);
    // The axis is given in the object's own space; this turns it into world space.
    const Vector3 axis = (t.rotation() * renderer.axis).normalized();
    if (renderer.look == Look::Spinner) {
        // The hub turns with the bar; its post stands still on the road.
        const Matrix4 hub = Matrix4::Pose(
            t.position(), engine::Quaternion::LookRotation(
                              axis.y > 0.9f ? Vector3{0, 0, 1} : Vector3{0, 1, 0}, axis));
        // The tube's length runs along Y, which the hub's rotation lays on the spin axis. It is
        // 0.3 longer than the box is high, so it shows 0.15 above and below a box centred on the
        // hub.
        Shape cap{ShapeKind::Tube, hub * Matrix4::Scaling({0.4f, box->size.y + 0.3f, 0.4f}),
                  kDarkSteel};
        cap.material = material::kMetal;
        Push(list, cap);
        float road = 0;
        // With no deck below, the road is taken to be one box height under the object.
        if (!RoadBelow(list, t.position(), road)) road = t.position().y - box->size.y;
        // RoadBelow accepts a top up to 0.5 above the point, which would make the height negative;
        // the minimum keeps the post a real tube.
        const float height = std::max(t.position().y - road, 0.1f);
        Shape post{ShapeKind::Tube,
                   Matrix4::Translation({t.position().x, road + height / 2, t.position().z}) *
                       Matrix4::Scaling({0.25f, height, 0.25f}),
                   kSteel};
        post.material = material::kMetal;
        Push(list, post);
        return;
    }
    // A tumbler is finished here, with the striped box alone.
    if (renderer.look != Look::Pendulum) return;
    // The arm from the pivot to the weight swings with it; the gantry over the road stands still.
    const float arm = box->center.magnitude();
    // The bar's length runs along the object's Y, so it joins pivot and weight when the box hangs
    // along that axis: a centre of (0, -4, 0) gives a bar 4 long, centred at -2.
    Push(list, Part(frame, box->center * 0.5f, {0.16f, arm, 0.16f}, kSteel, material::kMetal));
    const Vector3 pivot = t.position();
    const DeckShape* deck = nullptr;
    float road = 0;
    Vector3 across = engine::Cross(Vector3::up(), axis).normalized();
    float span = 6;
    if (RoadBelow(list, pivot, road, &deck)) {
        const Vector3 x =
            deck->pose.TransformPoint({1, 0, 0}) - deck->pose.TransformPoint({0, 0, 0});
        // Flattened so that the gantry stays level over a sloping or banked deck.
        across = Vector3{x.x, 0, x.z}.normalized();
        // Puts the posts' centres 0.6 beyond the road's edges: a deck 8 wide gives 4.6 to each
        // side.
        span = deck->size.x / 2 + 0.6f;
        const Vector3 centre = deck->pose.TransformPoint({0, 0, 0});
        // Centred on the road, not on the pivot.
        const float offset = engine::Dot(pivot - centre, across);
        // Moves the pivot back along `across` by its offset from the road's middle, keeping its
        // height. The cross product is chosen so that the frame's X lies along `across`.
        const Matrix4 gantry = Matrix4::Pose(
            pivot - across * offset,
            engine::Quaternion::LookRotation(engine::Cross(across, Vector3::up()), Vector3::up()));
        // From the road to 0.4 above the pivot. With the pivot at 6 and the road at 0 the height
        // is 6.4 and the posts' centre is at -2.8, so they span -6 to 0.4 around the pivot.
        const float height = pivot.y - road + 0.4f;
        for (float side : {-1.0f, 1.0f})
            Push(list, Part(gantry, {side * span, 0.4f - height / 2, 0}, {0.45f, height, 0.45f},
                            kHazardYellow, material::kStripes, kHazardBlack));
        Push(list, Part(gantry, {0, 0.4f, 0}, {2 * span + 0.45f, 0.5f, 0.5f}, kDarkSteel,
                        material::kMetal));
        return;
    }
    // With no road below there is nothing to stand posts on, so a short mount along the swing axis
    // sits just above the pivot.
    Push(list, Part(Matrix4::Pose(pivot, engine::Quaternion::LookRotation(axis)), {0, 0.3f, 0},
                    {0.5f, 0.5f, 2.0f}, kDarkSteel, material::kMetal));
}

// A simple figure: legs and arms that swing as it walks, a coat, a head.
void AddPerson(const engine::Object& object, const engine::Renderer& renderer, DrawList& list,
               Memory& memory) {
    const engine::Transform& t = object.transform();
    const Vector3 scale = t.localScale();
    const float h = std::max(renderer.size.y * std::abs(scale.y), 0.5f);
    // Walking state is kept per object, found by its address, and carried from one call to the
    // next.
    Memory::Figure& figure = memory.figures[&object];
    // An entry with no history starts from where the person is now; otherwise the distance from a
    // stale position would count as one huge step.
    if (!figure.seen && figure.stride == 0 && figure.walking == 0) figure.last = t.position();
    const Vector3 moved = t.position() - figure.last;
    // Height is ignored, so being lifted or dropped does not move the legs.
    const float step = Vector3{moved.x, 0, moved.z}.magnitude();
    figure.last = t.position();
    figure.seen = true;
    figure.stride += step;
    // A frame of zero length gives a speed of 0 instead of a division by zero.
    const float speed = memory.dt > 0 ? step / memory.dt : 0;
    const float target = speed > 0.2f ? 1.0f : 0.0f;
    // Eases between standing and walking. A frame of 0.016 s closes about 13% of the gap; the
    // limit of 1 keeps a long frame from overshooting.
    figure.walking += (target - figure.walking) * std::min(1.0f, memory.dt * 8);
    // Driven by distance rather than time, so the steps keep pace with the ground. A figure 1.75
    // high swings its legs one way and back over 0.56, up to 32 degrees.
    const float swing = std::sin(figure.stride / (0.32f * h) * engine::kPi) * 32 * figure.walking;

    // Just the turn about Y is taken, so the figure stays upright when its object tilts.
    const engine::Quaternion heading = engine::Quaternion::Euler(0, t.eulerAngles().y, 0);
    const Matrix4 frame = Matrix4::Pose(t.position(), heading);
    const Color coat = renderer.color;
    const Color legs{0.12f, 0.14f, 0.22f, 1};
    const Color skin{0.86f, 0.66f, 0.5f, 1};
    const float hip = 0.5f * h, shoulder = 0.8f * h;
    // Each limb's frame sits at its joint and the part hangs below it, so it turns about the hip
    // or shoulder. The two legs swing opposite ways, and each arm swings against the leg on its
    // side.
    for (float side : {-1.0f, 1.0f}) {
        const Matrix4 leg = frame * Matrix4::Translation({side * 0.1f * h / 1.75f, hip, 0}) *
                            Matrix4::Rotation(engine::Quaternion::Euler(side * swing, 0, 0));
        Push(list, Part(leg, {0, -hip / 2, 0}, {0.14f, hip, 0.16f}, legs, material::kMatte));
        const Matrix4 arm =
            frame * Matrix4::Translation({side * 0.27f * h / 1.75f, shoulder, 0}) *
            Matrix4::Rotation(engine::Quaternion::Euler(-side * swing * 0.8f, 0, 0));
        Push(list, Part(arm, {0, -0.15f * h, 0}, {0.1f, 0.3f * h, 0.11f}, coat, material::kMatte));
    }
    // Reaches from 0.49 h to 0.85 h, a little past the hip and shoulder heights, so no gap opens
    // as the limbs swing.
    Push(list,
         Part(frame, {0, (hip + shoulder) / 2 + 0.02f * h, 0},
              {0.42f * h / 1.75f, shoulder - hip + 0.06f * h, 0.24f}, coat, material::kMatte));
    Shape head{ShapeKind::Sphere,
               frame * Matrix4::Translation({0, 0.9f * h, 0}) *
                   Matrix4::Scaling({0.11f * h, 0.12f * h, 0.11f * h}),
               skin};
    head.material = material::kMatte;
    Push(list, head);
    Push(list, Part(frame, {0, 0.97f * h, -0.01f}, {0.2f * h, 0.06f * h, 0.21f * h},
                    Scaled(coat, 0.4f), material::kMatte));
}

// A wheel with no collider to be drawn by, at its object's pose.
void AddDrawnWheel(const engine::Object& object, const engine::Renderer& renderer, DrawList& list) {
    const engine::Vector3 size = renderer.size;
    // Width goes in whole but height and depth are halved, since the wheel shape is scaled by its
    // radius.
    const Matrix4 model = ObjectPose(object.transform()) * Matrix4::Translation(renderer.center) *
                          Matrix4::Scaling({size.x, size.y / 2, size.z / 2});
    list.shapes.push_back({ShapeKind::Wheel, model, renderer.color});
    // Adds the wheel's centre alone, so the bounds do not cover its rim.
    list.bounds.Add(model.TransformPoint({0, 0, 0}));
}

// A rim of twelve segments with three spokes and a hub on its column, turning as its object
// turns about X.
void AddSteeringWheel(const engine::Object& object, const engine::Renderer& renderer,
                      DrawList& list) {
    constexpr int kSegments = 12;
    const Matrix4 pose = ObjectPose(object.transform()) * Matrix4::Translation(renderer.center);
    const float r = renderer.size.y / 2, grip = std::max(renderer.size.x, 0.02f);
    const Color colour = renderer.color;
    // The side of a twelve-sided polygon with corners at radius r, plus half a grip so that
    // neighbouring segments overlap. For r = 0.2 and a grip of 0.02 that is about 0.104 + 0.01.
    const float chord = 2 * r * std::sin(engine::kPi / kSegments) + grip * 0.5f;
    for (int i = 0; i < kSegments; ++i) {
        const float a = 360.0f * static_cast<float>(i) / kSegments;
        // Turns first and then moves out along the turned Y, which places the segments 30 degrees
        // apart with their length along the rim.
        const Matrix4 at = pose * Matrix4::Rotation(engine::Quaternion::Euler(a, 0, 0));
        Push(list, Part(at, {0, r, 0}, {grip, grip, chord}, colour, material::kMatte));
    }
    // Spokes at 90, 210 and 330 degrees, each reaching from the centre to the rim.
    for (int i = 0; i < 3; ++i) {
        const float a = 90.0f + 120.0f * static_cast<float>(i);
        const Matrix4 at = pose * Matrix4::Rotation(engine::Quaternion::Euler(a, 0, 0));
        Push(list,
             Part(at, {0, r / 2, 0}, {grip * 0.6f, r, grip * 0.8f}, colour, material::kMatte));
    }
    Push(list,
         Part(pose, {0, 0, 0}, {grip * 1.4f, r * 0.5f, r * 0.5f}, kDarkSteel, material::kMetal));
    // The column runs along +X from 0.02 to 0.38, away from the hub.
    Push(list, Part(pose, {0.2f, 0, 0}, {0.36f, 0.07f, 0.07f}, kDarkSteel, material::kMetal));
}

}  // namespace

// Plain objects add nothing here. Roads and ramps have to be passed in before spinners and
// pendulums, whose posts are fitted to the decks already listed. `memory` is used by people alone,
// to carry their walk between frames.
void AddLook(const engine::Object& object, const engine::Renderer& renderer, DrawList& list,
             Memory& memory) {
    switch (renderer.look) {
        case Look::Plain:
            return;
        case Look::Road:
        case Look::Ramp:
            return AddDeck(object, renderer, list);
        case Look::CheckpointGate:
            return AddGate(object, false, list);
        case Look::FinishArch:
            return AddGate(object, true, list);
        case Look::BusStop:
            return AddBusStop(object, renderer, list);
        case Look::Spinner:
        case Look::Pendulum:
        case Look::Tumbler:
            return AddHazard(object, renderer, list);
        case Look::Person:
            return AddPerson(object, renderer, list, memory);
        case Look::Wheel:
            return AddDrawnWheel(object, renderer, list);
        case Look::SteeringWheel:
            return AddSteeringWheel(object, renderer, list);
    }
}

}  // namespace desktop
