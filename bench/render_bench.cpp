// The window's frame over a course of each world the levels are set in: a fixed camera path
// along its driving line, at 1280x720, drawn and shown (swap included) as `busgame play` draws
// it. Needs a display (xvfb-run under CI); without one it reports the error and measures nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "desktop/GlScene.h"
#include "desktop/Shapes.h"
#include "desktop/View.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/DrivingLine.h"
#include "game/content/Scenes.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// A level of each world, as the game sets them.
constexpr struct {
    int level;
    const char* world;
} kWorlds[] = {{1, "city"}, {3, "canyon"}, {5, "mountains"}, {7, "harbour"}, {10, "night"}};
constexpr float kStepPerFrame = 0.5f;  // m along the line: 108 km/h at 60 frames a second

// A course's level scene, settled, with its driving line.
struct Course {
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    std::vector<engine::Vector3> line;

    explicit Course(int number) {
        game::content::RegisterScenes(engine);
        prefs.SetInt("SelectLevel", number - 1);
        engine.LoadScene("InGame");
        for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60);
        const engine::Object* level = engine.Find("Level" + std::to_string(number));
        if (const auto* driving =
                level ? level->GetComponent<game::content::DrivingLine>() : nullptr)
            for (const game::content::Waypoint& p : driving->points) line.push_back(p.position);
    }

    // Where the camera is after `distance` metres of the path: behind and above the line, looking
    // ahead along it.
    desktop::View ViewAt(float distance) const {
        std::size_t i = 0;
        while (i + 2 < line.size() && distance > (line[i + 1] - line[i]).magnitude()) {
            distance -= (line[i + 1] - line[i]).magnitude();
            ++i;
        }
        const engine::Vector3 a = line[i], b = line[i + 1];
        const engine::Vector3 along = (b - a).normalized();
        const engine::Vector3 at = a + along * std::min(distance, (b - a).magnitude());
        desktop::View view;
        view.eye = at - along * 12 + engine::Vector3::up() * 5;
        view.rotation = engine::Quaternion::LookRotation(
            (at + along * 10 + engine::Vector3::up() * 1.5f) - view.eye, engine::Vector3::up());
        view.fromCamera = true;
        return view;
    }

    float Length() const {
        float length = 0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            length += (line[i + 1] - line[i]).magnitude();
        return length;
    }
};

void RenderCourse(benchmark::State& state) {
    // One window for every run: the display's driver need not come back once let go.
    static std::string error;
    static const std::unique_ptr<desktop::Window> window =
        desktop::Window::Open("bench_render", kWidth, kHeight, false, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto& world = kWorlds[state.range(1)];
    Course course(world.level);
    if (course.line.size() < 2) {
        state.SkipWithError("the course has no driving line");
        return;
    }
    const struct {
        desktop::RenderQuality quality;
        const char* name;
    } kinds[] = {{desktop::RenderQuality::High(), "--quality high"},
                 {desktop::RenderQuality::Best(), "--quality best"},
                 {desktop::RenderQuality::Low(), "--quality low"}};
    const auto& kind = kinds[state.range(0)];
    desktop::GlScene scene(kind.quality);
    state.SetLabel(std::string(kind.name) + ", level " + std::to_string(world.level) + " (" +
                   world.world + ")");
    const float length = course.Length();
    float travelled = 0;
    for (auto _ : state) {
        int width = 0, height = 0;
        window->DrawableSize(width, height);
        const desktop::DrawList list = desktop::CollectShapes(course.engine);
        scene.Draw(list, course.ViewAt(travelled), width, height, false);
        window->Swap();
        travelled = std::fmod(travelled + kStepPerFrame, length);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderCourse)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
