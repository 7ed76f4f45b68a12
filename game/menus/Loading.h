#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ScreenGui.h"

namespace engine {
class Engine;
}

namespace game {

// A loading screen for a scene that loads in the background: a title image, a bar frame, a bar
// fill that grows with the load and a percentage text, scaled from the design resolution to the
// screen. It loads the scene named by the shared levelName.
class Loading : public engine::Component {
public:
    // Name of the loading screen's own scene in the build list.
    static constexpr std::string_view SceneName = "Loading";

    static std::string levelName;  // the scene to load; set before the screen starts

    engine::Ref<engine::ScreenImage> title;      // title image
    engine::Ref<engine::ScreenImage> bar_1;      // bar frame; its width is the full-bar width
    engine::Ref<engine::ScreenImage> bar_2;      // bar fill
    engine::Ref<engine::ScreenText> percentage;  // percentage text
    std::shared_ptr<engine::AsyncOperation> checkThisForProgress;  // the background load
    float diff = 0;                  // full-bar width in pixels, from bar_1 after scaling
    float buildTextureWidth = 1280;  // design resolution width, pixels
    float buildTextureHeight = 800;  // design resolution height, pixels

    // Opens the loading screen for a scene: sets levelName, then loads the loading scene. A
    // build list without the loading scene gets the named scene loaded at once instead; a name
    // the build list lacks is left to the engine, which reports it and stays.
    static void Open(engine::Engine& engine, std::string sceneName);

    void Start() override;
    void Update() override;

    // Sets the image's pixel rectangle to a design size scaled to the screen.
    void GuiTextureResizer(engine::ScreenImage& image, float width, float height);

    // The percentage shown at a load progress p in [0, 1]: (p + 0.1) x 100 to the nearest whole
    // number, halves to the even neighbour. The bar starts at 10 % and is full at 0.9.
    static int ShownPercent(float progress);
};

// x to the nearest whole number, halves going to the even neighbour (12.5 gives 12, 37.5 38).
int RoundHalfToEven(float x);

}  // namespace game
