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
#include "desktop/AwayPause.h"
#include "desktop/Cover.h"
#include "desktop/EventPointer.h"
#include "desktop/Focus.h"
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

constexpr std::uint32_t kAwayDrawMs = 50;

// Everything a frame is drawn and heard with, in the order it is set up.
struct Front {
    explicit Front(engine::Engine& engine, const PlayOptions& options, std::unique_ptr<Window> w)
        : window(std::move(w)),
          gui(*window, options.fontFolder),
          scene(options.quality),
          bank(output.sampleRate()),
          sound(bank),
          recorder(output.sampleRate()),
          away(engine),
          input(engine.input(), options.keyAliases,
                [this, &options](bool connected) {
                    if (options.onGamepad) options.onGamepad(connected);
                    if (!connected && options.pauseWhenAway) away.GamepadLost();
                }),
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
    AwayPause away;
    InputDriver input;
    Pointers pointers;
    FocusRing focus;
    std::vector<engine::Ref<engine::Button>> keyClicks;  // pressed through the focus ring
    CoverRelease cover;
    PageView pages;
    Memory memory;
    adnet::Networks& networks;
    engine::Vector3 listener;  // where the latest frame was seen from
    bool showTriggers = false;
    bool overview = false;  // F2: the whole course from above in place of the game's camera
    bool sceneLoaded = false;
    bool fontsReported = false;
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

// F11, or Alt with Enter, as in most desktop games.
bool AsksFullscreen(const SDL_Event& event) {
    return KeyWentDown(event, SDLK_F11) ||
           (KeyWentDown(event, SDLK_RETURN) && (event.key.keysym.mod & KMOD_ALT));
}

// Keyboard and gamepad navigation of the pages; true when the event was only that. An ad on
// screen, or a text field holding the keyboard, keeps the pages from it.
bool Navigate(Front& front, const SDL_Event& event, const engine::Screen& screen) {
    if (engine::TopPageListensForKeys(front.engine)) return false;
    if (front.networks.adsOnScreen() > 0 || front.gui.keyboardTaken()) {
        if (event.type == SDL_CONTROLLERBUTTONDOWN &&
            event.cbutton.button == SDL_CONTROLLER_BUTTON_B)
            BackKeyOnAd(front.networks);
        return false;
    }
    switch (front.focus.Handle(event, CollectPages(front.engine), screen, front.keyClicks)) {
        case FocusRing::Outcome::Back:
            front.input.PressBack();
            return true;
        case FocusRing::Outcome::Taken:
            return true;
        case FocusRing::Outcome::None:
            return false;
    }
    return false;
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
        if (options.pauseWhenAway) front.away.Handle(event);
        if (AsksFullscreen(event)) {
            front.window->ToggleFullscreen();
            continue;
        }
        if (KeyWentDown(event, SDLK_F2)) front.overview = !front.overview;
        if (KeyWentDown(event, SDLK_F3)) front.showTriggers = !front.showTriggers;
        if (options.onKey && event.type == SDL_KEYDOWN && !event.key.repeat)
            options.onKey(KeyFromSdlName(SDL_GetKeyName(event.key.keysym.sym)));
        if (!options.liveInput) continue;
        if (KeyWentDown(event, SDLK_ESCAPE)) BackKeyOnAd(front.networks);
        if (Navigate(front, event, screen)) continue;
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
    clicked.insert(clicked.end(), front.keyClicks.begin(), front.keyClicks.end());
    front.keyClicks.clear();
    if (!DrawAdPage(front.networks, canvas)) {
        if (engine::Button* button =
                front.pages.Draw(engine, CollectPages(engine), canvas, front.pointers.Look()))
            clicked.emplace_back(*button);
    }
    const engine::Screen screen = ScreenOf(*front.window);
    if (front.networks.adsOnScreen() == 0) front.focus.Draw(canvas, screen);
    DrawAwayNotice(canvas, {0, 0, float(screen.width), float(screen.height)}, front.away.notice());
    front.gui.EndFrame();
    return clicked;
}

// Hands the frame's sound to the device and the recording.
void Hear(const engine::Engine& engine, Front& front, float frameDt) {
    MixFrame frame = front.sound.Capture(engine, front.listener);
    front.recorder.Record(frame, frameDt);
    front.output.Publish(std::move(frame));
}

// Real time owed to the game, in frames of fixed length: the window plays as many frames as the
// clock asks between two draws, so game time keeps to the clock on a machine too slow to draw
// every frame. A stall (a dragged window, a slow disk) is not made up beyond kMostOwed.
class FrameClock {
public:
    // Frames due now, at `frameSeconds` of real time each; the first call owes one.
    int Due(double frameSeconds) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        owed_ = last_ ? owed_ + Seconds(now - last_) / frameSeconds : 1.0;
        last_ = now;
        owed_ = std::min(owed_, kMostOwed / frameSeconds);
        const int due = static_cast<int>(owed_);
        owed_ -= due;
        return due;
    }
    // Sleeps until the next frame is due.
    void AwaitNext(double frameSeconds) const {
        const double left =
            (1.0 - owed_) * frameSeconds - Seconds(SDL_GetPerformanceCounter() - last_);
        if (left > 0.001) SDL_Delay(static_cast<std::uint32_t>(left * 1000));
    }
    // Real time that passed while the game could not play (a minimised window) is not owed.
    void Forgive() { last_ = 0; }

private:
    static constexpr double kMostOwed = 0.25;  // s of real time played after one draw at most
    static double Seconds(std::uint64_t ticks) {
        return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    std::uint64_t last_ = 0;
    double owed_ = 0;
};

// One frame of the game at the options' frame time (or the one beforeFrame gives), and its
// sound; returns true when it is the last.
bool PlayFrame(engine::Engine& engine, Front& front, const PlayOptions& options,
               double& runSeconds) {
    const float frameDt = options.beforeFrame ? options.beforeFrame() : options.frameDt;
    if (frameDt > 0) engine.Tick(frameDt);
    front.pointers.Forget();
    if (std::exchange(front.sceneLoaded, false)) PrepareClips(engine, front, options);
    runSeconds += frameDt;
    bool last =
        engine.quitRequested() || (options.seconds && runSeconds + 1e-9 >= *options.seconds);
    if (options.afterFrame && !options.afterFrame(runSeconds)) last = true;
    Hear(engine, front, frameDt);
    return last;
}

// Once, after the first draw has baked them: typefaces the pages cannot find.
void ReportFonts(engine::Engine& engine, Front& front) {
    if (std::exchange(front.fontsReported, true)) return;
    if (const std::string& problem = front.gui.fonts().problem(); !problem.empty())
        engine.log().Warning("desktop: " + problem);
}

// While the player is away: the game as it was left, drawn now and then.
void StandStill(engine::Engine& engine, Front& front) {
    Render(engine, front);
    front.window->Swap();
    SDL_Delay(kAwayDrawMs);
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
    if (options.fullscreen) window->ToggleFullscreen();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // without it, simply no gamepads
    Front front(engine, options, std::move(window));
    engine.SetFramesDrawn(true);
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
    FrameClock clock;
    while (!last) {
        if (!PumpEvents(front, options)) {
            engine.Quit();
            Render(engine, front);  // the window closed: the state as it was left
            break;
        }
        if (options.liveInput) front.input.PollGamepad();
        engine.screen() = ScreenOf(*front.window);
        if (front.away.holding()) {
            StandStill(engine, front);
            clock.Forgive();
            continue;
        }
        // Without real time (screenshots, recorded runs) one frame is played per draw.
        const float speed = options.speed ? std::max(options.speed(), 0.01f) : 1.0f;
        const double frameSeconds = options.frameDt / speed;
        const int due = options.realTime ? clock.Due(frameSeconds) : 1;
        if (due == 0) {
            clock.AwaitNext(frameSeconds);
            continue;
        }
        for (int i = 0; i < due && !last; ++i) last = PlayFrame(engine, front, options, runSeconds);
        FollowChosenQuality(front, options);
        std::vector<engine::Ref<engine::Button>> clicked = Render(engine, front);
        ReportFonts(engine, front);
        if (options.afterDraw) options.afterDraw();
        if (last) break;  // the back buffer holds the last frame for the screenshot
        front.window->Swap();
        if (options.liveInput)
            for (engine::Ref<engine::Button>& button : clicked)
                if (button) button->Click();
    }
    return Finish(front, options);
}

}  // namespace desktop
