#include "game/menus/Loading.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/PortableMath.h"
#include "game/menus/GuiTextureResizer.h"

namespace game {

namespace {

// A float written the shortest way that reads back the same ("0.45", "1").
std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string Loading::levelName;

void Loading::Open(engine::Engine& engine, std::string sceneName) {
    // Straight to the engine without the loading scene, and for a scene the build list lacks:
    // the engine reports that one and stays where it is rather than on a screen that never ends.
    if (engine.SceneIndexOf(SceneName) < 0 || engine.SceneIndexOf(sceneName) < 0) {
        engine.LoadScene(sceneName);
        return;
    }
    levelName = std::move(sceneName);
    engine.LoadScene(SceneName);
}

void Loading::Start() {
    assert(title && bar_1 && bar_2 && percentage && "the loading screen needs its images and text");
    GuiTextureResizer(*title, 600, 152);
    GuiTextureResizer(*bar_1, 406, 20);
    GuiTextureResizer(*bar_2, 17, 17);
    // The engine logs a name it cannot load; the screen then stays as it is.
    checkThisForProgress = engine().LoadSceneAsync(levelName);
    diff = bar_1->pixelRect.width;
    percentage->fontSize = engine().screen().width / 30;
}

void Loading::Update() {
    if (!checkThisForProgress) return;
    const float p = checkThisForProgress->progress();
    const int shown = ShownPercent(p);
    engine().log().Info("Progress: " + ShortestText(p));
    if (checkThisForProgress->isDone()) return;
    bar_2->pixelRect.width = (p + 0.1f) * diff;
    percentage->text = std::to_string(shown) + "%";
}

void Loading::GuiTextureResizer(engine::ScreenImage& image, float width, float height) {
    game::GuiTextureResizer(image, width, height, {buildTextureWidth, buildTextureHeight},
                            engine().screen());
}

int Loading::ShownPercent(float progress) {
    return RoundHalfToEven((progress + 0.1f) * 100.0f);
}

int RoundHalfToEven(float x) {
    const float below = std::floor(x);
    const float fraction = x - below;
    const bool up =
        fraction > 0.5f || (fraction == 0.5f && engine::portable::Fmod(below, 2.0f) != 0.0f);
    return static_cast<int>(up ? below + 1.0f : below);
}

}  // namespace game
