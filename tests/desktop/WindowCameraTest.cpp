#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "desktop/Shapes.h"
#include "desktop/View.h"
#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "kit/VehicleCamera.h"
#include "level/LevelFixture.h"

namespace {

using engine::Vector3;

// The view the window draws, frame by frame at the window's frame pacing, as the autopilot drives
// a course: the follow camera's pose handed to the window, kept clear of what the window shows
// (bodies drawn where they are at the frame's time, between physics steps).
struct WindowView : leveltest::LevelFixture, ::testing::TestWithParam<std::tuple<int, int>> {
    desktop::Memory memory;

    // What is wrong with the frame drawn now, or "".
    std::string Fault() {
        const desktop::DrawList list = desktop::CollectShapes(engine, &memory);
        const desktop::View view = desktop::ChooseView(engine, list, &memory);
        const auto* camera = engine.Find("MainCamera")->GetComponent<kit::VehicleCamera>();
        if (desktop::InsideAny(list.solids, view.eye)) return "eye inside the course";
        if (kit::InsideBody(bus(), view.eye, 0.1f)) return "eye inside the bus";
        if ((view.eye - camera->focus()).magnitude() < kNearest) return "eye on the look-at point";
        const Vector3 middle = bus().transform().position() + Vector3{0, 1.5f, 0};
        const Vector3 toBus = middle - view.eye;
        if (toBus.magnitude() < kNearest) return "eye at the bus";
        const float half = 0.5f * view.fieldOfView * engine::kDeg2Rad;
        if (engine::Dot(toBus.normalized(), view.rotation * Vector3::forward()) < std::cos(half))
            return "bus out of the frame";
        return "";
    }
    std::string Where() {
        const Vector3 at = bus().transform().position();
        return " at " + std::to_string(engine.time().time) + " s, bus at " + std::to_string(at.x) +
               ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
    }
    static constexpr float kNearest = 4;  // m from the eye to the look-at point or the bus
};

// Every drawn frame along the whole line, kickers, flights and landings included, shows the bus
// from outside the course and the bus, never from on top of the point it looks at; at the
// window's usual 60 frames a second, and at 30 and 144, whose frames fall elsewhere between the
// physics steps.
TEST_P(WindowView, EveryDrawnFrameShowsTheBusFromClearOfTheCourse) {
    const auto [level, rate] = GetParam();
    Open(level, 0);
    auto& pilot = bus().AddComponent<game::content::Autopilot>();
    pilot.line =
        Named("Level" + std::to_string(level + 1)).GetComponent<game::content::DrivingLine>();
    const float dt = 1.0f / static_cast<float>(rate);
    while (!Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1) {
        engine.Tick(dt);
        const std::string fault = Fault();
        ASSERT_EQ(fault, "") << Where();
    }
    EXPECT_TRUE(Shown("LevelCompletePage")) << Where();
}

INSTANTIATE_TEST_SUITE_P(Courses, WindowView,
                         ::testing::Combine(::testing::Range(0, 10),
                                            ::testing::Values(30, 60, 144)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param) + 1) + "At" +
                                    std::to_string(std::get<1>(info.param)) + "fps";
                         });

}  // namespace
