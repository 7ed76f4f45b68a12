// The frame the window draws, read back from the GL context on a virtual display of its own and
// checked against what the scene says must be seen: where the bus is, where the sky is, where
// its shadow falls, where a dent is. Tolerances are loose enough for another Mesa's rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "desktop/Gl.h"
#include "desktop/GlScene.h"
#include "desktop/Screenshot.h"
#include "desktop/Shapes.h"
#include "desktop/View.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/Environment.h"
#include "engine/Mesh.h"
#include "engine/VehicleLook.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"

namespace {

using engine::Vector3;

constexpr int kWidth = 640, kHeight = 360;

// A course's level scene, settled on its start for a second and a half.
struct Level {
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    desktop::Memory memory;

    explicit Level(int number) {
        game::content::RegisterScenes(engine);
        prefs.SetInt("SelectLevel", number - 1);
        engine.LoadScene("InGame");
        for (int i = 0; i < 90; ++i) engine.Tick(1.0f / 60);
        memory.dt = 1.0f / 60;
    }
    desktop::DrawList Shapes() { return desktop::CollectShapes(engine, &memory); }

    // Drawn in the renderer's own clear afternoon, without the course's world.
    void Unthemed() {
        engine.ForEachObject([](engine::Object& object) {
            if (auto* environment = object.GetComponent<engine::Environment>())
                environment->SetEnabled(false);
        });
    }

    // The body mesh of the player's bus, which the damage model dents.
    engine::MeshFilter* BusBody() {
        engine::MeshFilter* found = nullptr;
        engine.ForEachObject([&found](engine::Object& object) {
            if (!found && object.GetComponent<engine::VehicleLook>())
                found = object.GetComponent<engine::MeshFilter>();
        });
        return found;
    }
};

struct Pixel {
    int r, g, b;
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// A frame as read back: rows from the bottom up, as OpenGL gives them.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// A rectangle of pixels, bottom-up rows, inclusive of min and exclusive of max.
struct Rect {
    int minX = 1 << 30, minY = 1 << 30, maxX = -(1 << 30), maxY = -(1 << 30);
    void Add(float x, float y) {
        minX = std::min(minX, static_cast<int>(std::floor(x)));
        minY = std::min(minY, static_cast<int>(std::floor(y)));
        maxX = std::max(maxX, static_cast<int>(std::ceil(x)));
        maxY = std::max(maxY, static_cast<int>(std::ceil(y)));
    }
    Rect Clipped(int width, int height) const {
        return {std::max(minX, 0), std::max(minY, 0), std::min(maxX, width),
                std::min(maxY, height)};
    }
    Rect Grown(int by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
    bool Contains(int x, int y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
    int width() const { return std::max(maxX - minX, 0); }
    int height() const { return std::max(maxY - minY, 0); }
    long area() const { return static_cast<long>(width()) * height(); }
};

// The pixel a world point lands on; false behind the eye.
bool Project(const desktop::Matrix4& viewProjection, Vector3 p, int width, int height, float& x,
             float& y) {
    float clip[4];
    for (int row = 0; row < 4; ++row)
        clip[row] = viewProjection.at(row, 0) * p.x + viewProjection.at(row, 1) * p.y +
                    viewProjection.at(row, 2) * p.z + viewProjection.at(row, 3);
    if (clip[3] <= 0.01f) return false;
    x = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width);
    y = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(height);
    return true;
}

// Close to `colour` in hue and saturation, at any brightness the light gives it.
bool InColour(const Pixel& p, engine::Color colour) {
    const float sum = static_cast<float>(p.r + p.g + p.b);
    if (sum < 60) return false;
    const float want = colour.r + colour.g + colour.b;
    const float dr = static_cast<float>(p.r) / sum - colour.r / want;
    const float dg = static_cast<float>(p.g) / sum - colour.g / want;
    const float db = static_cast<float>(p.b) / sum - colour.b / want;
    return dr * dr + dg * dg + db * db < 0.07f * 0.07f;
}

bool SkyLike(const Pixel& p) {
    return p.b > 150 && p.b > p.r + 25 && p.b >= p.g;
}

engine::Color BusColour(const desktop::DrawList& list) {
    for (const desktop::Shape& shape : list.shapes)
        if (shape.bus == 0 && shape.kind == desktop::ShapeKind::Mesh) return shape.color;
    return {};
}

Vector3 BusPoint(const desktop::BusPaint& bus, Vector3 share) {
    return bus.pose.TransformPoint(engine::Scale(bus.half, share));
}

// The screen rectangle of the bus's body box.
Rect BusRect(const desktop::BusPaint& bus, const desktop::Matrix4& viewProjection) {
    Rect rect;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                             (i & 4) ? 1.0f : -1.0f};
        float x = 0, y = 0;
        if (Project(viewProjection, BusPoint(bus, corner), kWidth, kHeight, x, y)) rect.Add(x, y);
    }
    return rect;
}

// The top of the deck the bus stands on, straight below its centre.
float DeckTopUnder(const desktop::DrawList& list, Vector3 at) {
    float best = -1e9f;
    for (const desktop::DeckShape& deck : list.decks) {
        const Vector3 centre = deck.pose.TransformPoint({0, 0, 0});
        const Vector3 top = deck.pose.TransformPoint({0, deck.size.y / 2, 0});
        if (std::abs(at.x - centre.x) < deck.size.x / 2 + deck.size.z / 2 &&
            std::abs(at.z - centre.z) < deck.size.x / 2 + deck.size.z / 2 && top.y < at.y)
            best = std::max(best, top.y);
    }
    return best;
}

// Each test on a display of its own, drawing into a window of kWidth by kHeight.
struct RenderTest : ::testing::Test {
    windowtest::VirtualDisplay display;
    std::unique_ptr<desktop::Window> window;

    void SetUp() override {
        if (std::system("command -v Xvfb > /dev/null") != 0)
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.Start()) << "Xvfb did not start";
        setenv("DISPLAY", display.Name().c_str(), 1);
        std::string error;
        window = desktop::Window::Open("render test", kWidth, kHeight, false, error);
        ASSERT_TRUE(window) << error;
        int width = 0, height = 0;
        window->DrawableSize(width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }

    static Frame Draw(desktop::GlScene& scene, const desktop::DrawList& list,
                      const desktop::View& view) {
        scene.Draw(list, view, kWidth, kHeight, false);
        Frame frame{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
        gl::ReadBuffer(GL_BACK);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        return frame;
    }
    static desktop::Matrix4 ViewProjection(const desktop::View& view) {
        return view.ViewProjection(static_cast<float>(kWidth) / kHeight);
    }
};

// From the chase camera the bus lies where its body box projects, and its paint is most of what
// is there; next to nothing else on screen has its colour. So at every quality: each draws the
// frame through a target of its own (a texture for the edge filter, a multisampled buffer, or
// the window itself).
TEST_F(RenderTest, TheBusCoversTheAreaItsProjectionPredictsInItsColour) {
    Level level(1);
    level.Unthemed();
    const desktop::DrawList list = level.Shapes();
    const desktop::View view = desktop::ChooseView(level.engine, list, &level.memory);
    ASSERT_TRUE(view.fromCamera);
    ASSERT_FALSE(list.buses.empty());
    const struct {
        const char* name;
        desktop::RenderQuality quality;
    } qualities[] = {{"high", desktop::RenderQuality::High()},
                     {"best", desktop::RenderQuality::Best()},
                     {"low", desktop::RenderQuality::Low()}};
    for (const auto& [name, quality] : qualities) {
        SCOPED_TRACE(name);
        desktop::GlScene scene(quality);
        ASSERT_TRUE(scene.ok()) << scene.error();
        const Frame frame = Draw(scene, list, view);

        const engine::Color colour = BusColour(list);
        const Rect predicted =
            BusRect(list.buses[0], ViewProjection(view)).Clipped(kWidth, kHeight);
        ASSERT_GT(predicted.area(), kWidth * kHeight / 40) << "the chase view shows the bus large";
        const Rect near = predicted.Grown(4);
        Rect seen;
        long inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!InColour(frame.at(x, y), colour)) continue;
                if (!near.Contains(x, y)) {
                    ++outside;
                    continue;
                }
                ++inside;
                seen.Add(static_cast<float>(x), static_cast<float>(y));
            }
        EXPECT_GT(inside, predicted.area() / 5);
        EXPECT_LT(outside, inside / 10);
        EXPECT_GT(seen.width(), predicted.width() * 6 / 10);
        EXPECT_GT(seen.height(), predicted.height() * 6 / 10);
    }
}

// Pixels that differ between two frames by more than rounding.
long Changed(const Frame& a, const Frame& b) {
    long changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Pixel p = a.at(x, y), q = b.at(x, y);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
        }
    return changed;
}

// A scene told to draw at another quality draws as one made at it: its shadow map, targets and
// trees are made again, none kept from before; and back again.
TEST_F(RenderTest, AChangedQualityDrawsAsASceneMadeAtIt) {
    Level level(1);
    const desktop::DrawList list = level.Shapes();
    const desktop::View view = desktop::ChooseView(level.engine, list, &level.memory);
    desktop::GlScene switched;
    ASSERT_TRUE(switched.ok()) << switched.error();
    const Frame high = Draw(switched, list, view);
    const long someOfTheFrame = kWidth * kHeight / 200;
    const struct {
        const char* name;
        desktop::RenderQuality quality;
    } steps[] = {{"low", desktop::RenderQuality::Low()},
                 {"best", desktop::RenderQuality::Best()},
                 {"high", desktop::RenderQuality::High()}};
    for (const auto& [name, quality] : steps) {
        SCOPED_TRACE(name);
        desktop::GlScene fresh(quality);
        const Frame expected = Draw(fresh, list, view);
        switched.SetQuality(quality);
        EXPECT_EQ(switched.quality(), fresh.quality());
        EXPECT_LT(Changed(Draw(switched, list, view), expected), someOfTheFrame);
    }
    desktop::GlScene low(desktop::RenderQuality::Low());
    EXPECT_GT(Changed(high, Draw(low, list, view)), 4 * someOfTheFrame) << "low looks otherwise";
}

// Well above the horizon the frame is sky; below it, away from the bus, it is not.
TEST_F(RenderTest, TheSkyIsAboveTheHorizonAndTheWorldBelowIt) {
    Level level(1);
    level.Unthemed();
    const desktop::DrawList list = level.Shapes();
    const desktop::View view = desktop::ChooseView(level.engine, list, &level.memory);
    desktop::GlScene scene;
    const Frame frame = Draw(scene, list, view);

    const Vector3 forward = view.rotation * Vector3::forward();
    const Vector3 flat = Vector3{forward.x, 0, forward.z}.normalized();
    float hx = 0, horizon = 0;
    ASSERT_TRUE(
        Project(ViewProjection(view), view.eye + flat * 5000, kWidth, kHeight, hx, horizon));
    ASSERT_GT(horizon, kHeight * 0.2f);
    ASSERT_LT(horizon, kHeight * 0.9f);
    const Rect bus = BusRect(list.buses[0], ViewProjection(view)).Grown(4);
    long skyAbove = 0, above = 0, skyBelow = 0, below = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool sky = SkyLike(frame.at(x, y));
            // The hills rise a little above the horizon; the far ground fades into the haze.
            if (static_cast<float>(y) > horizon + (kHeight - horizon) * 0.4f) {
                ++above;
                skyAbove += sky;
            } else if (static_cast<float>(y) < horizon - kHeight * 0.08f && !bus.Contains(x, y)) {
                ++below;
                skyBelow += sky;
            }
        }
    ASSERT_GT(above, 0);
    ASSERT_GT(below, 0);
    EXPECT_GT(skyAbove, above * 8 / 10);
    EXPECT_LT(skyBelow, below / 20);
}

// Where the roof's shadow falls on the deck beside the bus, the sun's shadow map darkens the
// deck; on the bus's sunny side the deck is as bright as without shadows.
TEST_F(RenderTest, TheBusShadowDarkensTheDeckOnTheSideAwayFromTheSun) {
    Level level(1);
    const desktop::DrawList list = level.Shapes();
    const desktop::View view = desktop::ChooseView(level.engine, list, &level.memory);
    desktop::GlScene shadowed;
    desktop::RenderQuality flat;
    flat.shadowSize = 0;
    desktop::GlScene unshadowed(flat);
    const Frame with = Draw(shadowed, list, view);
    const Frame without = Draw(unshadowed, list, view);

    const desktop::BusPaint& bus = list.buses[0];
    const Vector3 sun = list.atmosphere.sunDirection;
    const float deck = DeckTopUnder(list, BusPoint(bus, {0, 0, 0}));
    ASSERT_GT(deck, -1e8f) << "the bus stands on a deck";
    const desktop::Matrix4 vp = ViewProjection(view);
    // Outside the footprint by half a metre, in the bus's own frame.
    auto besideBus = [&bus](Vector3 ground) {
        const Vector3 origin = BusPoint(bus, {0, 0, 0});
        const Vector3 right = BusPoint(bus, {1, 0, 0}) - origin;
        const Vector3 ahead = BusPoint(bus, {0, 0, 1}) - origin;
        const Vector3 rel = ground - origin;
        const float x = std::abs(engine::Dot(rel, right.normalized()));
        const float z = std::abs(engine::Dot(rel, ahead.normalized()));
        return x > right.magnitude() + 0.5f || z > ahead.magnitude() + 0.5f;
    };
    const std::vector<desktop::Matrix4> body{bus.pose * desktop::Matrix4::Scaling(bus.half * 2)};
    auto luminance = [&](const Frame& frame, Vector3 at, float& out) {
        if (desktop::ClearShare(body, view.eye, at) < 1) return false;  // behind the bus
        float x = 0, y = 0;
        if (!Project(vp, at, kWidth, kHeight, x, y)) return false;
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) return false;
        out = frame.at(px, py).luminance();
        return true;
    };
    int shade = 0, darker = 0, sunny = 0, asBright = 0;
    for (int i = -4; i <= 4; ++i)
        for (int k = -6; k <= 6; ++k) {
            const Vector3 roof = BusPoint(bus, {i * 0.15f, 1, k * 0.12f});
            const Vector3 shadow = roof - sun * ((roof.y - deck) / sun.y);
            float a = 0, b = 0;
            if (besideBus(shadow) && luminance(with, shadow, a) && luminance(without, shadow, b)) {
                ++shade;
                darker += a < b * 0.8f;
            }
            // The same offset towards the sun lands on the lit deck.
            const Vector3 lit = roof + sun * ((roof.y - deck) / sun.y) * 1.5f;
            const Vector3 litGround{lit.x, deck, lit.z};
            if (besideBus(litGround) && luminance(with, litGround, a) &&
                luminance(without, litGround, b)) {
                ++sunny;
                asBright += a > b * 0.9f;
            }
        }
    ASSERT_GT(shade, 8) << "the shadow's place is on screen";
    EXPECT_GT(darker, shade * 8 / 10);
    ASSERT_GT(sunny, 8);
    EXPECT_GT(asBright, sunny * 8 / 10);
}

// Pushing in the top of the body's back changes the bus's pixels on its back, and hardly anywhere
// else.
TEST_F(RenderTest, ADentChangesTheBusPixelsWhereItIs) {
    Level level(1);
    const desktop::DrawList before = level.Shapes();
    const desktop::View view = desktop::ChooseView(level.engine, before, &level.memory);
    desktop::GlScene scene;
    const Frame whole = Draw(scene, before, view);

    engine::MeshFilter* body = level.BusBody();
    ASSERT_NE(body, nullptr);
    engine::Mesh* mesh = body->mesh();
    std::vector<Vector3> vertices = mesh->vertices();
    const engine::Bounds box = mesh->bounds();
    const desktop::Matrix4 pose = desktop::ObjectPose(body->transform());
    const desktop::Matrix4 vp = ViewProjection(view);
    Rect dent;
    int moved = 0;
    for (Vector3& v : vertices) {
        // The upper half of the back, which the chase camera looks at.
        if (v.z > box.min().z + 0.3f) continue;
        float x = 0, y = 0;
        if (Project(vp, pose.TransformPoint(v), kWidth, kHeight, x, y)) dent.Add(x, y);
        if (v.y < box.center.y) continue;
        v.z += 0.5f;
        v.y -= 0.2f;
        ++moved;
    }
    ASSERT_GT(moved, 3);
    mesh->SetVertices(vertices);
    mesh->RecalculateNormals();
    const Frame dented = Draw(scene, level.Shapes(), view);

    const Rect there = dent.Clipped(kWidth, kHeight).Grown(6);
    long changedThere = 0, changedElsewhere = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Pixel a = whole.at(x, y), b = dented.at(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 40) continue;
            (there.Contains(x, y) ? changedThere : changedElsewhere)++;
        }
    EXPECT_GT(changedThere, there.area() / 10);
    EXPECT_LT(changedElsewhere, changedThere / 3);
}

}  // namespace

namespace {

// The mean colour of a frame's middle half.
Pixel MeanOf(const Frame& frame) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = frame.height / 4; y < frame.height * 3 / 4; ++y)
        for (int x = frame.width / 4; x < frame.width * 3 / 4; ++x) {
            const Pixel p = frame.at(x, y);
            r += p.r, g += p.g, b += p.b, ++n;
        }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

std::string Text(const Pixel& p) {
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b);
}

int Spread(const Pixel& p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
}

float Distance(const Pixel& a, const Pixel& b) {
    const float dr = static_cast<float>(a.r - b.r), dg = static_cast<float>(a.g - b.g),
                db = static_cast<float>(a.b - b.b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// What a world's sky or ground looks like, loosely: a hue family and a brightness range.
struct Look {
    const char* name;
    bool (*matches)(const Pixel&);
};

const Look kBlueSky{"blue sky", [](const Pixel& p) { return p.b > 140 && p.b > p.r + 40; }};
const Look kDeepBlueSky{"deep blue sky",
                        [](const Pixel& p) { return p.b > 120 && p.b > p.r + 60; }};
const Look kDuskSky{"violet dusk sky", [](const Pixel& p) {
                        return p.b > p.g + 20 && p.r > p.g && p.luminance() < 150;
                    }};
const Look kNightSky{"night sky",
                     [](const Pixel& p) { return p.luminance() < 45 && p.b > p.r + 10; }};
const Look kStreets{"grey streets", [](const Pixel& p) {
                        return Spread(p) < 20 && p.luminance() > 70 && p.luminance() < 170;
                    }};
const Look kSand{"warm sand", [](const Pixel& p) { return p.r > p.g + 15 && p.g > p.b + 15; }};
const Look kSnow{"snow", [](const Pixel& p) { return p.luminance() > 170 && p.b >= p.r; }};
const Look kWater{"dark water", [](const Pixel& p) { return p.luminance() < 110 && p.b >= p.r; }};
const Look kDarkStreets{"dark streets",
                        [](const Pixel& p) { return p.luminance() < 70 && p.b > p.r; }};

}  // namespace

// Each world shows its own sky overhead and its own ground below: looking up from high over the
// course, and down on the country beside it; no two worlds' grounds look alike.
TEST_F(RenderTest, EachWorldShowsItsSkyAndItsGround) {
    const struct {
        int level;
        Look sky, ground;
    } worlds[] = {{1, kBlueSky, kStreets},
                  {3, kBlueSky, kSand},
                  {5, kDeepBlueSky, kSnow},
                  {7, kDuskSky, kWater},
                  {10, kNightSky, kDarkStreets}};
    std::vector<Pixel> grounds;
    for (const auto& world : worlds) {
        SCOPED_TRACE("level " + std::to_string(world.level));
        Level level(world.level);
        const desktop::DrawList list = level.Shapes();
        ASSERT_FALSE(list.bounds.empty);
        desktop::GlScene scene(desktop::RenderQuality::Low());
        const Vector3 centre = list.bounds.centre();
        const Vector3 sun = list.atmosphere.sunDirection;
        // Away from the sun, so that its disc stays out of the picture.
        const Vector3 away = Vector3{-sun.x, 0, -sun.z}.normalized();
        desktop::View up;
        up.eye = centre + Vector3{0, 420, 0};
        up.rotation = engine::Quaternion::LookRotation(away + Vector3{0, 1.4f, 0}, Vector3::up());
        up.fromCamera = true;
        const Pixel sky = MeanOf(Draw(scene, list, up));
        EXPECT_TRUE(world.sky.matches(sky)) << world.sky.name << "? mean " << Text(sky);

        desktop::View down;
        down.eye = Vector3{list.bounds.max.x + 420, 50, centre.z};
        down.rotation = engine::Quaternion::LookRotation({0, -1, 0.2f}, {0, 0, 1});
        down.fromCamera = true;
        const Pixel ground = MeanOf(Draw(scene, list, down));
        EXPECT_TRUE(world.ground.matches(ground)) << world.ground.name << "? mean " << Text(ground);
        for (const Pixel& other : grounds)
            EXPECT_GT(Distance(ground, other), 20) << "as another world's " << Text(other);
        grounds.push_back(ground);
    }
}

namespace {

// The menu scene on its main page, settled, laid out for a screen of the test's window.
struct Menu {
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};

    Menu() {
        game::content::RegisterScenes(engine);
        prefs.SetInt("FirstRun", 3);  // not the first run: no consent page
        engine.screen() = {kWidth, kHeight};
        engine.LoadScene("Menu");
        for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60);
    }
    desktop::DrawList Shapes() { return desktop::CollectShapes(engine); }
    void ShowBuses(bool shown) {
        for (int i = 1; i <= 12; ++i)
            if (engine::Object* bus = engine.FindIncludingInactive("GarageBus" + std::to_string(i)))
                bus->SetActive(shown && i == 1);
    }
};

}  // namespace

// The main page shows the selected bus on its stage, right of the column of buttons: where its
// body box projects, the frame differs from the stage drawn without it, and the bus stands
// wholly in the right half of the screen held sideways.
TEST_F(RenderTest, TheMainMenuShowsTheBusOnItsStageRightOfTheButtons) {
    Menu menu;
    menu.ShowBuses(true);
    const desktop::DrawList with = menu.Shapes();
    ASSERT_EQ(with.buses.size(), 1u) << "the selected bus is on the stage";
    const desktop::View view = desktop::ChooseView(menu.engine, with);
    ASSERT_TRUE(view.fromCamera) << "the stage's camera frames it";
    const Rect rect = BusRect(with.buses[0], ViewProjection(view)).Clipped(kWidth, kHeight);
    ASSERT_GT(rect.area(), kWidth * kHeight / 40) << "the bus is big enough to be seen";
    EXPECT_GT(rect.minX, kWidth / 2) << "the bus stands clear of the buttons";
    EXPECT_LT(rect.maxY, kHeight * 9 / 10);
    EXPECT_GT(rect.minY, kHeight / 20) << "the bus stands on the screen, above its foot";

    desktop::GlScene scene(desktop::RenderQuality::Low());
    const Frame shown = Draw(scene, with, view);
    menu.ShowBuses(false);
    const Frame empty = Draw(scene, menu.Shapes(), view);
    long changed = 0;
    for (int y = rect.minY; y < rect.maxY; ++y)
        for (int x = rect.minX; x < rect.maxX; ++x)
            if (Distance(shown.at(x, y), empty.at(x, y)) > 40) ++changed;
    EXPECT_GT(changed, rect.area() / 4) << "of " << rect.area() << " pixels where the bus is";
    // The stage is lit and has a skyline: not one flat colour where the bus is not.
    EXPECT_GT(Distance(MeanOf(empty), empty.at(kWidth / 2, kHeight - 8)), 10);
}

// The page draws with the same shaders in GLSL ES 3.00: Mesa's desktop context builds them too
// (it speaks ES 3.0 shaders), so a change that breaks the page's dialect fails here.
TEST_F(RenderTest, TheShadersBuildInThePagesDialectToo) {
    desktop::GlScene scene(desktop::RenderQuality::High(), desktop::GlslDialect::Es300);
    EXPECT_TRUE(scene.ok()) << scene.error();
}
