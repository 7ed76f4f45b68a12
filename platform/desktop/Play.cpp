#include "desktop/Play.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adnet/Networks.h"
#include "desktop/AdPage.h"
#include "desktop/Cover.h"
#include "desktop/EventPointer.h"
#include "desktop/GlScene.h"
#include "desktop/Gui.h"
#include "desktop/InputDriver.h"
#include "desktop/Pages.h"
#include "desktop/Recorder.h"
#include "desktop/Screenshot.h"
#include "desktop/Shapes.h"
#include "desktop/Sound.h"
#include "desktop/Touch.h"
#include "desktop/View.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/ScreenGui.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"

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
          pointers(engine),
          networks(adnet::Networks::Of(engine)),
          engine(engine) {}

    std::unique_ptr<Window> window;
    Gui gui;
    GlScene scene;
    SoundOutput output;
    ClipBank bank;
    SoundScene sound;
    SoundRecorder recorder;
    InputDriver input;
    Pointers pointers;
    CoverRelease cover;
    PageView pages;
    Memory memory;
    adnet::Networks& networks;
    engine::Vector3 listener;  // where the latest frame was seen from
    bool showTriggers = false;
    bool overview = false;  // F2: the whole course from above in place of the game's camera
    bool sceneLoaded = false;
    std::optional<RenderQuality> chosen;  // the latest answer of the options' chosenQuality
    engine::Engine& engine;
};

// A quality chosen while the window runs takes effect at once.
void FollowChosenQuality(Front& front, const PlayOptions& options) {
    if (!options.chosenQuality) return;
    const RenderQuality now = options.chosenQuality();
    if (front.chosen && *front.chosen != now) front.scene.SetQuality(now);
    front.chosen = now;
}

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

// While an ad covers the game the back key is the ad page's: it closes the ad once the page
// offers to. The game under it does not hear the key.
void BackKeyOnAd(adnet::Networks& networks) {
    const std::optional<adnet::ScreenAd>& ad = networks.screenAd();
    if (ad && DescribeAd(*ad, networks.now()).closeButton)
        networks.ViewerLeaves(adnet::Viewer::Watch);
}

bool KeyWentDown(const SDL_Event& event, SDL_Keycode key) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == key && !event.key.repeat;
}

// Returns false when the window asks to close.
bool PumpEvents(Front& front, const PlayOptions& options) {
    SDL_Event event;
    bool open = true;
    const engine::Screen screen = ScreenOf(*front.window);
    if (options.liveInput)
        front.cover.Follow(front.engine, front.networks.adsOnScreen() > 0, front.input,
                           front.pointers);
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) open = false;
        if (KeyWentDown(event, SDLK_F2)) front.overview = !front.overview;
        if (KeyWentDown(event, SDLK_F3)) front.showTriggers = !front.showTriggers;
        if (options.onKey && event.type == SDL_KEYDOWN && !event.key.repeat)
            options.onKey(KeyFromSdlName(SDL_GetKeyName(event.key.keysym.sym)));
        if (!options.liveInput) continue;
        if (KeyWentDown(event, SDLK_ESCAPE)) BackKeyOnAd(front.networks);
        front.input.Handle(event, front.gui.keyboardTaken() || PageTakesKey(front.engine, event));
        // An ad on screen takes the pointers itself.
        if (front.networks.adsOnScreen() == 0) front.pointers.Handle(event, screen);
    }
    return open;
}

// Draws the scene, then the pages (or the ad covering them); returns the buttons clicked.
std::vector<engine::Ref<engine::Button>> Render(engine::Engine& engine, Front& front) {
    int width = 0, height = 0;
    front.window->DrawableSize(width, height);
    const DrawList list = CollectShapes(engine, &front.memory);
    const View view =
        front.overview ? OverviewOf(list.bounds) : ChooseView(engine, list, &front.memory);
    front.listener = view.eye;
    front.scene.Draw(list, view, width, height, front.showTriggers, front.memory.dt);
    const float scale = engine::UiScale(ScreenOf(*front.window));
    front.gui.BeginFrame(scale);
    const Canvas canvas{ImGui::GetBackgroundDrawList(), &front.gui.fonts(),
                        front.gui.fonts().scale()};
    std::vector<engine::Ref<engine::Button>> clicked = front.pointers.TakeClicks();
    if (!DrawAdPage(front.networks, canvas)) {
        if (engine::Button* button =
                front.pages.Draw(engine, CollectPages(engine), canvas, front.pointers.Look()))
            clicked.emplace_back(*button);
    }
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
    FollowChosenQuality(front, options);
    EventPointer pointer(*front.window, front.pointers, [&] { PumpEvents(front, options); });
    if (options.onWindow) options.onWindow(pointer);

    double runSeconds = 0;
    bool last = false;
    while (!last) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!PumpEvents(front, options)) {
            engine.Quit();
            Render(engine, front);  // the window closed: the state as it was left
            break;
        }
        if (options.liveInput) front.input.PollGamepad();
        engine.screen() = ScreenOf(*front.window);
        const float frameDt = options.beforeFrame ? options.beforeFrame() : options.frameDt;
        if (frameDt > 0) engine.Tick(frameDt);
        front.pointers.Forget();
        if (std::exchange(front.sceneLoaded, false)) PrepareClips(engine, front, options);
        runSeconds += frameDt;
        last = engine.quitRequested() || (options.seconds && runSeconds + 1e-9 >= *options.seconds);
        if (options.afterFrame && !options.afterFrame(runSeconds)) last = true;
        FollowChosenQuality(front, options);
        std::vector<engine::Ref<engine::Button>> clicked = Render(engine, front);
        Hear(engine, front, frameDt);
        if (last) break;  // the back buffer holds the last frame for the screenshot
        front.window->Swap();
        if (options.liveInput)
            for (engine::Ref<engine::Button>& button : clicked)
                if (button) button->Click();
        const float speed = options.speed ? std::max(options.speed(), 0.01f) : 1.0f;
        if (options.realTime)
            KeepRealTime(frameStart, (frameDt > 0 ? frameDt : options.frameDt) / speed);
    }
    return Finish(front, options);
}

}  // namespace desktop
