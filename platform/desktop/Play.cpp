#include "desktop/Play.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adnet/Networks.h"
#include "desktop/AdPage.h"
#include "desktop/GlScene.h"
#include "desktop/Gui.h"
#include "desktop/InputDriver.h"
#include "desktop/Pages.h"
#include "desktop/Recorder.h"
#include "desktop/Screenshot.h"
#include "desktop/Shapes.h"
#include "desktop/Sound.h"
#include "desktop/View.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/Ui.h"

namespace desktop {

namespace {

// Everything a frame is drawn and heard with, in the order it is set up.
struct Front {
    explicit Front(engine::Engine& engine, const PlayOptions& options, std::unique_ptr<Window> w)
        : window(std::move(w)),
          gui(*window),
          scene(options.quality),
          bank(output.sampleRate()),
          sound(bank),
          recorder(output.sampleRate()),
          input(engine.input(), options.keyAliases, options.onGamepad),
          networks(adnet::Networks::Of(engine)) {}

    std::unique_ptr<Window> window;
    Gui gui;
    GlScene scene;
    SoundOutput output;
    ClipBank bank;
    SoundScene sound;
    SoundRecorder recorder;
    InputDriver input;
    PageView pages;
    Memory memory;
    adnet::Networks& networks;
    engine::Vector3 listener;  // where the latest frame was seen from
    bool showTriggers = false;
    bool sceneLoaded = false;
};

// Tells the front when a scene has loaded, for as long as the play lasts.
class SceneLoadWatch {
public:
    SceneLoadWatch(engine::Engine& engine, bool& loaded)
        : engine_(engine),
          subscription_(engine.SubscribeSceneLoaded(
              [&loaded](const engine::Scene&, engine::LoadSceneMode) { loaded = true; })) {}
    ~SceneLoadWatch() { engine_.UnsubscribeSceneLoaded(subscription_); }
    SceneLoadWatch(const SceneLoadWatch&) = delete;
    SceneLoadWatch& operator=(const SceneLoadWatch&) = delete;

private:
    engine::Engine& engine_;
    int subscription_;
};

// Synthesis takes many frames' time, so a new scene's clips are all made before it is heard,
// rather than each when it first plays.
void PrepareClips(engine::Engine& engine, Front& front, const PlayOptions& options) {
    std::vector<engine::AudioClipRef> clips = ClipsOfScene(engine);
    if (options.moreClips) options.moreClips(engine, clips);
    const int made = front.bank.Prepare(clips);
    if (made > 0) engine.log().Info("desktop: synthesised " + std::to_string(made) + " clips");
}

// Returns false when the window asks to close.
bool PumpEvents(Front& front) {
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && !event.key.repeat)
            front.showTriggers = !front.showTriggers;
        front.input.Handle(event, front.gui.keyboardTaken());
    }
    return open;
}

// Draws the scene, then the pages (or the ad covering them); returns the button clicked.
engine::Button* Render(engine::Engine& engine, Front& front) {
    int width = 0, height = 0;
    front.window->DrawableSize(width, height);
    const DrawList list = CollectShapes(engine, &front.memory);
    const View view = ChooseView(engine, list);
    front.listener = view.eye;
    front.scene.Draw(list, view, width, height, front.showTriggers, front.memory.dt);
    front.gui.BeginFrame();
    engine::Button* clicked = nullptr;
    if (!DrawAdPage(front.networks)) clicked = front.pages.Draw(CollectPages(engine), false);
    front.gui.EndFrame();
    return clicked;
}

// Hands the frame's sound to the device and the recording.
void Hear(const engine::Engine& engine, Front& front, float frameDt) {
    MixFrame frame = front.sound.Capture(engine, front.listener);
    front.recorder.Record(frame, frameDt);
    front.output.Publish(std::move(frame));
}

// Sleeps what is left of the frame's share of real time.
void KeepRealTime(std::uint64_t frameStart, float frameDt) {
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    const double left = frameDt - elapsed;
    if (left > 0.001) SDL_Delay(static_cast<std::uint32_t>(left * 1000));
}

int Screenshot(Front& front, const std::string& path) {
    int width = 0, height = 0;
    front.window->DrawableSize(width, height);
    std::string error;
    if (WriteScreenshot(path, width, height, error)) return kPlayed;
    std::fprintf(stderr, "busgame: %s\n", error.c_str());
    return kPlayFailed;
}

// The screenshot of the frame in the back buffer, and the end of the sound recording.
int Finish(Front& front, const PlayOptions& options) {
    int code = kPlayed;
    if (!options.screenshotPath.empty()) code = Screenshot(front, options.screenshotPath);
    std::string error;
    if (!front.recorder.Close(error)) {
        std::fprintf(stderr, "busgame: %s\n", error.c_str());
        code = kPlayFailed;
    }
    return code;
}

}  // namespace

int Play(engine::Engine& engine, const PlayOptions& options) {
    std::string error;
    std::unique_ptr<Window> window =
        Window::Open(options.title, options.width, options.height, options.realTime, error);
    if (!window) {
        std::fprintf(stderr, "busgame: %s (`busgame run` plays without a window)\n", error.c_str());
        return kNoDisplay;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // without it, simply no gamepads
    Front front(engine, options, std::move(window));
    if (!options.recordAudioPath.empty() && !front.recorder.Open(options.recordAudioPath, error)) {
        std::fprintf(stderr, "busgame: %s\n", error.c_str());
        return kPlayFailed;
    }
    if (!front.scene.ok()) engine.log().Warning("desktop: " + front.scene.error());
    if (!front.output.Open(error)) engine.log().Warning("desktop: playing without sound: " + error);
    front.networks.SetViewerDriven(options.viewerDrivesAds);
    const SceneLoadWatch watch(engine, front.sceneLoaded);
    PrepareClips(engine, front, options);

    double runSeconds = 0;
    bool last = false;
    while (!last) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!PumpEvents(front)) {
            engine.Quit();
            Render(engine, front);  // the window closed: the state as it was left
            break;
        }
        front.input.PollGamepad();
        engine.Tick(options.frameDt);
        if (std::exchange(front.sceneLoaded, false)) PrepareClips(engine, front, options);
        runSeconds += options.frameDt;
        last = engine.quitRequested() || (options.seconds && runSeconds + 1e-9 >= *options.seconds);
        if (options.afterFrame && !options.afterFrame(runSeconds)) last = true;
        engine::Button* clicked = Render(engine, front);
        Hear(engine, front, options.frameDt);
        if (last) break;  // the back buffer holds the last frame for the screenshot
        front.window->Swap();
        if (clicked) clicked->Click();
        if (options.realTime) KeepRealTime(frameStart, options.frameDt);
    }
    return Finish(front, options);
}

}  // namespace desktop
