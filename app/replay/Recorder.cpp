#include "replay/Recorder.h"

#include <cstdio>
#include <filesystem>

#include "adnet/Networks.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"
#include "replay/NewFile.h"

namespace replay {

// Sits on the bus after its outside driver and keeps what that driver wrote in the latest
// physics step: the values the vehicle's next step and frame go on with.
class DriverTap : public engine::Component {
public:
    game::AiCar* car = nullptr;
    bool wrote = false;
    std::array<float, 6> values{};

    void FixedUpdate() override {
        if (!car || !car->externalController) return;
        values = OutsideValues(*car);
        wrote = true;
    }
};

namespace {

const char* ViewerWord(adnet::Viewer how) {
    switch (how) {
        case adnet::Viewer::Watch:
            return "watch";
        case adnet::Viewer::CloseEarly:
            return "close-early";
        case adnet::Viewer::Skip:
            return "skip";
    }
    return "watch";
}

// The header's level and bus are the ones the game reads from these keys, held to these ranges.
constexpr bool SameChoice(const ChoiceKey& choice, const game::keys::StoredRange& range) {
    return choice.key == range.key && choice.min == range.min && choice.max == range.max;
}
static_assert(SameChoice(kLevelChoice, game::keys::SelectLevelRange));
static_assert(SameChoice(kBusChoice, game::keys::SelectBusRange));

}  // namespace

Recorder::Recorder(engine::Engine& engine, std::string folder, SessionFacts facts)
    : engine_(engine), folder_(std::move(folder)), facts_(std::move(facts)) {
    subscription_ =
        engine.SubscribeSceneLoaded([this](const engine::Scene& scene, engine::LoadSceneMode) {
            sceneLoaded_ = true;
            levelLoaded_ = scene.name == game::scenes::InGame;
        });
    engine.SetClickWatcher([this](const engine::Button& button) {
        if (attempt_) attempt_->clicks.push_back({frames_, button.gameObject().name()});
    });
    adnet::Networks::Of(engine).SetViewerWatch([this](adnet::Viewer how) {
        if (attempt_) attempt_->viewer.push_back({frames_, ViewerWord(how)});
    });
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (!std::filesystem::is_directory(folder_, error))
        problem_ = "cannot write replays into " + folder_ + " (" +
                   (error ? error.message() : std::string("not a folder")) + ")";
}

Recorder::~Recorder() {
    engine_.UnsubscribeSceneLoaded(subscription_);
    engine_.SetClickWatcher(nullptr);
    adnet::Networks::Of(engine_).SetViewerWatch(nullptr);
}

void Recorder::BeforeFrame(float dt) {
    dt_ = dt;
    if (engine_.sceneLoadPending()) start_ = TakeStart(engine_);
    // Once the first frame's work is done, the outside driver (if any) is on the bus: the tap
    // goes after it, to see what it wrote.
    if (attempt_ && frames_ == 1 && !tap_) {
        if (game::AiCar* car = PlayerBus(engine_)) {
            DriverTap& tap = car->gameObject().AddComponent<DriverTap>();
            tap.car = car;
            tap_ = tap;
        }
    }
}

void Recorder::AfterFrame() {
    if (std::exchange(sceneLoaded_, false)) {
        // This frame already belongs to the next scene.
        if (attempt_) End(outcome_.empty() ? "left" : outcome_);
        if (levelLoaded_) Begin();
    }
    if (!attempt_) return;
    RecordFrame();
    if (outcome_.empty()) outcome_ = PageOutcome();
    // One frame more, for the page's own first frame: the level-complete page pays then.
    if (!outcome_.empty() && ++pageFrames_ > 1) End(outcome_);
}

void Recorder::NotePlacement(const std::string& object, std::array<float, 3> position) {
    if (attempt_) attempt_->placements.push_back({frames_, object, position});
}

void Recorder::NoteAdsSetting(const std::string& words) {
    adsSettings_.push_back(words);
    if (attempt_) attempt_->adsChanges.push_back({frames_, words});
}

// As a playback will judge the end: a page shown, or the level being left, or neither.
void Recorder::Finish() {
    if (!attempt_) return;
    if (!outcome_.empty())
        End(outcome_);
    else
        End(engine_.sceneLoadPending() ? "left" : "unfinished");
}

void Recorder::Begin() {
    ++attempts_;
    attempt_.emplace();
    frames_ = 0;
    pageFrames_ = 0;
    outcome_.clear();
    tap_ = nullptr;
    Header& h = attempt_->header;
    h.gameVersion = std::string(kGameVersion);
    h.seed = facts_.seed;
    h.random = start_.random;
    h.level = Chosen(start_.stored, kLevelChoice).value_or(kLevelChoice.min);
    h.bus = Chosen(start_.stored, kBusChoice).value_or(kBusChoice.min);
    h.frameDt = facts_.frameDt;
    h.fixedDt = engine_.time().fixedDeltaTime;
    h.controllerType = static_cast<int>(kit::VehicleSettings::Of(engine_).controllerType);
    h.dataHash = facts_.dataHash;
    h.stored = start_.stored;
    h.storedHash = HashStored(h.stored);
    h.clock = start_.clock;
    adnet::Networks& networks = adnet::Networks::Of(engine_);
    h.adsPauseGame = networks.behaviour().pauseGame;
    h.viewerDriven = networks.viewerDriven();
    h.adSlot = start_.adSlot;
    h.videoSlot = start_.videoSlot;
    h.lastAdShownTime = start_.lastAdShownTime;
    h.adsSettings = adsSettings_;
    h.ending.outcome = "unfinished";
}

Frame Recorder::DriverFrame() {
    Frame frame;
    frame.dt = dt_;
    const game::AiCar* car = PlayerBus(engine_);
    if (car && car->externalController && tap_ && tap_->wrote) {
        frame.drive = Drive::Outside;
        frame.values = tap_->values;
        return frame;
    }
    const kit::VehicleInputs& in = kit::InputSource::Of(engine_).inputs();
    frame.values = {in.throttle, in.brake, in.steer, in.clutch, in.handbrake, in.boost};
    return frame;
}

void Recorder::RecordFrame() {
    Replay& r = *attempt_;
    AppendFrame(r.frames, DriverFrame());
    const engine::Input& input = engine_.input();
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        const bool down = input.GetKeyDown(key), up = input.GetKeyUp(key);
        if (down || up)
            r.keys.push_back(
                {frames_, std::string(engine::KeyName(key)), down, up, input.GetKey(key)});
    }
    input.ForEachButtonName([&](std::string_view name) {
        const bool down = input.GetButtonDown(name), up = input.GetButtonUp(name);
        if (down || up)
            r.buttons.push_back({frames_, std::string(name), down, up, input.GetButton(name)});
    });
    ReadEnding(engine_, r.header.clock.time, r.header.ending);
    r.trace.push_back(r.header.ending.pose.position);
    ++frames_;
}

void Recorder::End(const std::string& outcome) {
    Replay r = std::move(*attempt_);
    attempt_.reset();
    r.header.ending.outcome = outcome;
    r.header.ending.frames = frames_;
    if (onAttemptEnd) onAttemptEnd(r);
    if (!problem_.empty() || folder_.empty()) return;
    Write(r);
}

// The first number not taken in the folder, by this game or another recording there at the same
// time: each name is taken by making its file, so two games never share one.
void Recorder::Write(const Replay& r) {
    const std::string text = Format(r);
    char name[64];
    for (int n = attempts_;; ++n) {
        std::snprintf(name, sizeof name, "level%02d-attempt%03d.replay", r.header.level + 1, n);
        const std::string path = (std::filesystem::path(folder_) / name).string();
        std::string why;
        const NewFileResult result = WriteNewFile(path, text, why);
        if (result == NewFileResult::Taken) continue;
        if (result == NewFileResult::Failed) {
            problem_ = "cannot write the replay " + path + " (" + why + ")";
            return;
        }
        ++written_;
        return;
    }
}

}  // namespace replay
