#include "web/Loop.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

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
#include "desktop/Keys.h"
#include "desktop/Pages.h"
#include "desktop/Shapes.h"
#include "desktop/Sound.h"
#include "desktop/Touch.h"
#include "desktop/View.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/ScreenGui.h"
#include "engine/Ui.h"
#include "engine/prefs/Prefs.h"
#include "kit/InputSource.h"
#include "web/PageCalls.h"

namespace web {

namespace {

// A browser that was busy (or a tab brought back) gets no burst of frames to catch up.
constexpr int kMostFramesPerAnimationFrame = 4;

// Everything a frame is drawn and heard with, in the order it is set up, and where the play is.
struct Front {
    Front(engine::Engine& e, const desktop::PlayOptions& o, std::function<void(int)> f,
          std::unique_ptr<desktop::Window> w)
        : engine(e),
          options(o),
          finished(std::move(f)),
          window(std::move(w)),
          gui(*window),
          bank(output.sampleRate()),
          sound(bank),
          input(e.input(), o.keyAliases, o.onGamepad),
          pointers(e),
          networks(adnet::Networks::Of(e)) {}

    engine::Engine& engine;
    const desktop::PlayOptions& options;
    std::function<void(int)> finished;
    std::unique_ptr<desktop::Window> window;
    desktop::Gui gui;
    desktop::GlScene scene;
    desktop::SoundOutput output;
    desktop::ClipBank bank;
    desktop::SoundScene sound;
    desktop::InputDriver input;
    desktop::Pointers pointers;
    desktop::CoverRelease cover;
    desktop::PageView pages;
    desktop::Memory memory;  // what the drawing keeps from frame to frame (camera, effects)
    adnet::Networks& networks;
    engine::Vector3 listener;
    int subscription = 0;
    bool sceneLoaded = false;
    double runSeconds = 0;
    double lastMs = 0;      // the previous animation frame's time stamp
    double owedFrames = 0;  // real time not yet played, in frames
    bool backHeld = false;
    bool pausedByHiding = false;  // the game paused because the page was hidden, and only by it
    // What the animation frames cost, for the log at the end: a phone's budget is 16.7 ms. The
    // game's own frames (the simulation, without drawing) are counted apart, since a phone
    // draws on its GPU what a headless browser draws on its CPU.
    long long animationFrames = 0;
    double workMs = 0, worstMs = 0;
    long long gameFrames = 0;
    double gameMs = 0;
};

// The play in progress: the browser calls back into it, and there is one page.
Front* current = nullptr;
bool backPressed = false;

void PrepareClips(Front& front) {
    std::vector<engine::AudioClipRef> clips = desktop::ClipsOfScene(front.engine);
    if (front.options.moreClips) front.options.moreClips(front.engine, clips);
    const int made = front.bank.Prepare(clips);
    if (made > 0) front.engine.log().Info("web: synthesised " + std::to_string(made) + " clips");
}

// A playback (liveInput off) hears the keys through onKey alone: nothing the person does reaches
// the game.
void PumpEvents(Front& front) {
    SDL_Event event;
    const engine::Screen screen = desktop::ScreenOf(*front.window);
    const desktop::PlayOptions& options = front.options;
    if (options.liveInput)
        front.cover.Follow(front.engine, front.networks.adsOnScreen() > 0, front.input,
                           front.pointers);
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (options.onKey && event.type == SDL_KEYDOWN && !event.key.repeat)
            options.onKey(desktop::KeyFromSdlName(SDL_GetKeyName(event.key.keysym.sym)));
        if (!options.liveInput) continue;
        front.input.Handle(event, front.gui.keyboardTaken());
        // An ad on screen takes the pointers itself.
        if (front.networks.adsOnScreen() == 0) front.pointers.Handle(event, screen);
    }
}

// The back button pressed since the last frame is an Escape key pressed for one frame.
void PressBack(Front& front) {
    if (front.backHeld) {
        front.engine.input().SetKey(engine::KeyCode::Escape, false);
        front.backHeld = false;
    }
    if (!std::exchange(backPressed, false) || !front.options.liveInput) return;
    // While an ad covers the game the back key is the ad page's: it closes the ad once the page
    // offers to, and the game under it does not hear the key.
    if (const std::optional<adnet::ScreenAd>& ad = front.networks.screenAd()) {
        if (desktop::DescribeAd(*ad, front.networks.now()).closeButton)
            front.networks.ViewerLeaves(adnet::Viewer::Watch);
        return;
    }
    front.engine.input().SetKey(engine::KeyCode::Escape, true);
    front.backHeld = true;
}

// How many game frames this animation frame plays: one in a scripted run, else what real time
// (sped up or slowed down by the options' speed) has asked for since the last.
int FramesDue(Front& front) {
    const double nowMs = emscripten_get_now();
    if (!front.options.realTime) return 1;
    const double speed = front.options.speed ? std::max(front.options.speed(), 0.01f) : 1.0;
    if (front.lastMs > 0)
        front.owedFrames += (nowMs - front.lastMs) / 1000.0 / front.options.frameDt * speed;
    front.lastMs = nowMs;
    front.owedFrames = std::min(front.owedFrames, double(kMostFramesPerAnimationFrame));
    const int due = static_cast<int>(front.owedFrames);
    front.owedFrames -= due;
    return due;
}

// Plays one game frame, at the options' frame time or the one beforeFrame gives (0: none, a
// paused playback); returns false when the play is over.
bool PlayFrame(Front& front) {
    const desktop::PlayOptions& options = front.options;
    const float frameDt = options.beforeFrame ? options.beforeFrame() : options.frameDt;
    front.engine.screen() = desktop::ScreenOf(*front.window);
    if (frameDt > 0) front.engine.Tick(frameDt);
    front.pointers.Forget();
    if (std::exchange(front.sceneLoaded, false)) PrepareClips(front);
    front.runSeconds += frameDt;
    bool last = front.engine.quitRequested() ||
                (front.options.seconds && front.runSeconds + 1e-9 >= *front.options.seconds);
    if (front.options.afterFrame && !front.options.afterFrame(front.runSeconds)) last = true;
    return !last;
}

// Draws the scene, then the pages (or the ad covering them); returns the buttons clicked.
std::vector<engine::Ref<engine::Button>> Render(Front& front) {
    int width = 0, height = 0;
    front.window->DrawableSize(width, height);
    const desktop::DrawList list = desktop::CollectShapes(front.engine, &front.memory);
    const desktop::View view = desktop::ChooseView(front.engine, list, &front.memory);
    front.listener = view.eye;
    front.scene.Draw(list, view, width, height, false, front.memory.dt);
    front.gui.BeginFrame(engine::UiScale(desktop::ScreenOf(*front.window)));
    const desktop::Canvas canvas{ImGui::GetBackgroundDrawList(), &front.gui.fonts(),
                                 front.gui.fonts().scale()};
    std::vector<engine::Ref<engine::Button>> clicked = front.pointers.TakeClicks();
    if (!desktop::DrawAdPage(front.networks, canvas)) {
        if (engine::Button* button = front.pages.Draw(
                front.engine, desktop::CollectPages(front.engine), canvas, front.pointers.Look()))
            clicked.emplace_back(*button);
    }
    front.gui.EndFrame();
    return clicked;
}

void NoteWork(Front& front, double startMs) {
    const double nowMs = emscripten_get_now();
    // On the console, where the page's timings are read.
    if (front.animationFrames++ == 0) std::printf("web: first frame after %.0f ms\n", nowMs);
    front.workMs += nowMs - startMs;
    front.worstMs = std::max(front.worstMs, nowMs - startMs);
}

void End(Front& front) {
    std::printf(
        "web: %lld animation frames, %.1f ms of work each, the slowest %.1f ms; "
        "%lld game frames, %.1f ms each\n",
        front.animationFrames, front.workMs / std::max(1LL, front.animationFrames), front.worstMs,
        front.gameFrames, front.gameMs / std::max(1LL, front.gameFrames));
    emscripten_cancel_main_loop();
    front.engine.UnsubscribeSceneLoaded(front.subscription);
    front.engine.prefs().Flush();
    current = nullptr;
    front.finished(desktop::kPlayed);
}

void AnimationFrame(void* arg) {
    Front& front = *static_cast<Front*>(arg);
    const double startMs = emscripten_get_now();
    PumpEvents(front);
    if (front.options.liveInput) front.input.PollGamepad();
    PressBack(front);
    bool going = true;
    const int frames = FramesDue(front);
    const double playStartMs = emscripten_get_now();
    for (int i = 0; i < frames && going; ++i) going = PlayFrame(front);
    front.gameFrames += frames;
    front.gameMs += emscripten_get_now() - playStartMs;
    std::vector<engine::Ref<engine::Button>> clicked = Render(front);
    SayAdOnScreen(front.networks.adsOnScreen() > 0);
    if (frames > 0) front.output.Publish(front.sound.Capture(front.engine, front.listener));
    NoteWork(front, startMs);
    if (!going) {
        End(front);
        return;
    }
    if (!front.options.liveInput) return;
    for (engine::Ref<engine::Button>& button : clicked)
        if (button) button->Click();
}

// The page hidden (another tab, the phone's home screen) is the app sent to the background: the
// game pauses, and goes on when the page is shown again. A game something else paused (an ad on
// screen) is left to it: showing the page does not resume a game under an ad. A playback
// (pauseWhenAway off) is not paused, as its game never was: the browser simply draws no frames
// while the page is hidden.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!current) return EM_FALSE;
    Front& front = *current;
    const bool pauses = front.options.pauseWhenAway;
    if (pauses && event->hidden && !front.engine.paused()) {
        front.pausedByHiding = true;
        front.engine.SetPaused(true);
    } else if (pauses && !event->hidden && std::exchange(front.pausedByHiding, false)) {
        front.engine.SetPaused(false);
    }
    std::printf("web: the page is %s at %.3f s of game time\n", event->hidden ? "hidden" : "shown",
                front.engine.time().time);
    // Time the page spent hidden is not played when it comes back.
    front.lastMs = 0;
    front.owedFrames = 0;
    return EM_FALSE;
}

}  // namespace

void Play(engine::Engine& engine, const desktop::PlayOptions& options,
          std::function<void(int exitCode)> finished) {
    std::string error;
    std::unique_ptr<desktop::Window> window =
        desktop::Window::Open(options.title, options.width, options.height, true, error);
    if (!window) {
        std::fprintf(stderr, "busgame: %s\n", error.c_str());
        finished(desktop::kNoDisplay);
        return;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // without it, simply no gamepads
    // Lives as long as the page: the browser calls the frames after this returns.
    static std::unique_ptr<Front> front;
    front = std::make_unique<Front>(engine, options, std::move(finished), std::move(window));
    engine.SetFramesDrawn(true);
    if (!front->scene.ok()) engine.log().Warning("web: the scene shaders did not build");
    if (!front->output.Open(error)) engine.log().Warning("web: playing without sound: " + error);
    front->networks.SetViewerDriven(options.viewerDrivesAds);
    front->subscription = engine.SubscribeSceneLoaded(
        [&loaded = front->sceneLoaded](const engine::Scene&, engine::LoadSceneMode) {
            loaded = true;
        });
    PrepareClips(*front);
    static std::unique_ptr<desktop::EventPointer> pointer;
    Front* const playing = front.get();
    pointer = std::make_unique<desktop::EventPointer>(*playing->window, playing->pointers,
                                                      [playing] { PumpEvents(*playing); });
    if (options.onWindow) options.onWindow(*pointer);
    current = front.get();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &VisibilityChanged);
    emscripten_set_main_loop_arg(&AnimationFrame, front.get(), 0, EM_TRUE);
}

}  // namespace web

// The page's back button (page.js turns the browser's back into this).
extern "C" EMSCRIPTEN_KEEPALIVE void busgame_back() {
    web::backPressed = true;
}

// The page is about to be left (page.js): the store's changes are flushed now, and so copied to
// IndexedDB, rather than at the next scene load or timed flush.
extern "C" EMSCRIPTEN_KEEPALIVE void busgame_flush() {
    if (web::current) web::current->engine.prefs().Flush();
}

// The device's tilt to the right, degrees (page.js reads the orientation sensor): the engine's
// "Tilt" axis, in units of 90 degrees.
extern "C" EMSCRIPTEN_KEEPALIVE void busgame_tilt(float degrees) {
    if (web::current && web::current->options.liveInput)
        web::current->engine.input().SetAxis("Tilt", degrees / 90);
}

// What the active object `name` says on screen ("" without one), for the page's own checks: the
// headless browser test reads the level's clock with it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* busgame_text(const char* name) {
    static std::string said;
    said.clear();
    if (!web::current) return said.c_str();
    if (const engine::Object* object = web::current->engine.Find(name))
        if (const auto* text = object->GetComponent<engine::Text>()) said = text->text;
    return said.c_str();
}
