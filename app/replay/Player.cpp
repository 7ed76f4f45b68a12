/*
 * Replays a recorded attempt on a live engine and notes where the two part. Begin prepares the ads
 * and restores the recorded start; then each frame is a BeforeFrame, an engine frame of frameDt()
 * and an AfterFrame, until done(). BeforeFrame applies the recorded events that are due and the
 * driving inputs, and AfterFrame compares the bus with the trace. Each event list has a cursor
 * that only moves forward, so the lists must be in frame order. CheckEnding compares the final
 * state once the frames are over.
 */
#include "replay/Player.h"

#include <cmath>
#include <cstdio>

#include "adnet/Commands.h"
#include "adnet/Networks.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"
#include "replay/Attempt.h"

namespace replay {

// Writes the recorded outside driver's values into the bus in each physics step, where that
// driver wrote them: after the vehicle's own step work.
class ReplayDriver : public engine::Component {
public:
    game::AiCar* car = nullptr;
    const Frame* frame = nullptr;  // the frame under way, while it is an outside driver's

    void FixedUpdate() override {
        // A null frame marks a frame that no outside driver drove, and the vehicle's values are
        // then left alone.
        if (!car || !frame) return;
        car->externalController = true;
        WriteOutsideValues(*car, frame->values);
    }
};

namespace {

constexpr double kPoseTolerance = 0.001;     // m
constexpr double kTurnLever = 5;             // m: the pose's tolerance at a bus end
constexpr double kSecondsTolerance = 1e-6;   // s
constexpr double kTimeLeftTolerance = 1e-3;  // s

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The angle between two orientations, radians: twice the chord between the quaternions, which
// stays exact for the small angles that matter here (an arc cosine of a dot product near 1 loses
// them in rounding).
double TurnBetween(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    const double sign = dot < 0 ? -1 : 1;  // q and -q are one orientation
    double chord = 0;
    for (std::size_t i = 0; i < 4; ++i) chord += (a[i] - sign * b[i]) * (a[i] - sign * b[i]);
    // For a turn of t radians the chord is 2 sin(t/4), so the result is 4 sin(t/4). That is close
    // to t for small turns but falls short for large ones: a half turn gives 2.83, not 3.14.
    return 2 * std::sqrt(chord);
}

std::string Point(const std::array<double, 3>& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f)", p[0], p[1], p[2]);
    return text;
}

// Splits at spaces and drops empty pieces, so "a  b" gives "a" and "b". The words are views into
// `text`, which must outlive them.
std::vector<std::string_view> Words(const std::string& text) {
    std::vector<std::string_view> words;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end > 0) words.push_back(rest.substr(0, end));
        // The last word has no space after it, so the step is capped at what remains; removing
        // more than that is undefined.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return words;
}

std::optional<adnet::Viewer> ViewerFromWord(const std::string& word) {
    if (word == "watch") return adnet::Viewer::Watch;
    if (word == "close-early") return adnet::Viewer::CloseEarly;
    if (word == "skip") return adnet::Viewer::Skip;
    return std::nullopt;
}

}  // namespace

Player::Player(engine::Engine& engine, const Replay& replay) : engine_(engine), replay_(replay) {}

Player::~Player() {
    // Takes the recorded inputs out of the engine's input source, which outlasts this player.
    kit::InputSource::Of(engine_).SetPlayback(std::nullopt);
}

// Finds what would make the replay unplayable before any frame runs, and returns the first problem
// or an empty string. Missing buttons and objects can only show during playback, where Part
// reports them.
std::string Player::Check(const Replay& replay) {
    for (const KeyEdge& k : replay.keys)
        if (engine::KeyFromName(k.key) == engine::KeyCode::None)
            return "it presses a key this game does not know, \"" + k.key + "\"";
    std::vector<std::string> settings = replay.header.adsSettings;
    for (const AdsSetting& a : replay.adsChanges) settings.push_back(a.words);
    for (const std::string& setting : settings)
        if (const std::string why = adnet::ValidateCommand(Words(setting)); !why.empty())
            return "its ad setting \"" + setting + "\" is refused: " + why;
    // Begin casts this number to the enum without a further check, so it must lie between 0 and
    // Scripted.
    if (replay.header.controllerType < 0 ||
        replay.header.controllerType > static_cast<int>(kit::ControllerType::Scripted))
        return "its controller type " + std::to_string(replay.header.controllerType) +
               " is not one of this game's";
    return {};
}

void Player::Begin() {
    const Header& h = replay_.header;
    adnet::Networks& networks = adnet::Networks::Of(engine_);
    // The settings go in before the first frame and before PrepareAds asks for ads, so that the
    // requests are made under them.
    for (const std::string& setting : h.adsSettings) networks.Configure(Words(setting));
    engine_.Tick(h.frameDt);  // the start-up object's first frame
    PrepareAds(h);
    // Runs frames until the warm-up time has passed: a frame time of 0.25 s gives 8 of them. The
    // frame time must be above zero or the loop would not end.
    for (double waited = 0; waited < kAdsWarmUp; waited += h.frameDt) engine_.Tick(h.frameDt);
    // Clears what the warm-up frames left in the input source before the recorded controller type
    // is set.
    kit::InputSource::Of(engine_).Reset();
    kit::VehicleSettings::Of(engine_).controllerType =
        static_cast<kit::ControllerType>(h.controllerType);
    networks.behaviour().pauseGame = h.adsPauseGame;
    networks.SetViewerDriven(h.viewerDriven);
    // Has to follow the ticks above, since they advance the clock and may draw random numbers or
    // change stored values.
    RestoreStart(engine_, h);
    ending_ = {};
}

// Frames are stored as runs of equal frames with a count. With counts 3 and 2, frames 0 to 2 use
// the first run, and at frame 3 the start moves to 3 and the second run is used. The last run also
// serves later frames. The list must not be empty, and frame_ must not go back, as the position is
// kept between calls.
const Frame& Player::current() {
    while (run_ + 1 < replay_.frames.size() && frame_ >= runStart_ + replay_.frames[run_].count)
        runStart_ += replay_.frames[run_++].count;
    return replay_.frames[run_].frame;
}

void Player::BeforeFrame() {
    // Frame 0 loads the level, so the bus is first looked for before frame 1. Without a bus there,
    // no driver is added later, and recorded outside values have nowhere to go.
    if (frame_ == 1 && !driver_) {
        if (game::AiCar* car = PlayerBus(engine_)) {
            ReplayDriver& driver = car->gameObject().AddComponent<ReplayDriver>();
            driver.car = car;
            driver_ = driver;
        }
    }
    ClickButtons(frame_);
    LeaveAds();
    PressKeys();
    PlaceObjects();
    ChangeAdsSettings();
    const Frame& frame = current();
    dt_ = frame.dt;
    if (frame.drive == Drive::Player) {
        const auto& v = frame.values;
        kit::VehicleInputs record;
        record.SetInput(v[0], v[1], v[2], v[3], v[4], v[5]);
        kit::InputSource::Of(engine_).SetPlayback(record);
    } else {
        // An outside driver's values come through ReplayDriver, so the input source gets neutral
        // inputs. It does not get nullopt, which would end playback.
        kit::InputSource::Of(engine_).SetPlayback(kit::VehicleInputs{});
    }
    // Set anew before each frame, because a frame left over from an outside driver would go on
    // being written in the physics steps.
    if (driver_) driver_->frame = frame.drive == Drive::Outside ? &frame : nullptr;
}

void Player::AfterFrame() {
    ReadEnding(engine_, replay_.header.clock.time, ending_);
    const auto& was = replay_.trace[static_cast<std::size_t>(frame_)];
    const double apart = Distance(ending_.pose.position, was);
    // Compared every frame, so a departure is reported where it starts and not just at the end. A
    // bus 0.4 mm off passes; one 1.5 mm off ends playback.
    if (apart > kPoseTolerance) {
        char how[64];
        std::snprintf(how, sizeof how, " (%.1f mm apart)", apart * 1000);
        Part("the bus is at " + Point(ending_.pose.position) + ", it was at " + Point(was) + how);
    }
    // Counted up last: the trace index and the frame number in Part's message both mean the frame
    // just played.
    ++frame_;
}

bool Player::done() const {
    return !parted_.empty() || frame_ >= replay_.header.ending.frames;
}

void Player::Part(const std::string& how) {
    // Only the first difference is kept, since later ones may merely follow from it.
    if (parted_.empty()) parted_ = "frame " + std::to_string(frame_) + ": " + how;
}

void Player::ClickButtons(long frame) {
    const auto& clicks = replay_.clicks;
    // Several clicks can fall on one frame, and each is delivered once, as the cursor moves on
    // even when a click fails. CheckEnding calls this again for clicks recorded after the last
    // frame.
    for (; nextClick_ < clicks.size() && clicks[nextClick_].frame <= frame; ++nextClick_) {
        const std::string& name = clicks[nextClick_].button;
        engine::Object* object = engine_.Find(name);
        engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        if (!button)
            Part("no shown button is named " + name + " for the recorded click");
        else if (!button->Click())
            Part("the button " + name + " cannot be clicked now, as it was recorded");
    }
}

void Player::LeaveAds() {
    const auto& viewer = replay_.viewer;
    adnet::Networks& networks = adnet::Networks::Of(engine_);
    for (; nextViewer_ < viewer.size() && viewer[nextViewer_].frame <= frame_; ++nextViewer_) {
        const std::optional<adnet::Viewer> how = ViewerFromWord(viewer[nextViewer_].how);
        // An unknown word parts the playback just as a missing ad does, and then the networks are
        // not asked at all.
        if (!how || !networks.ViewerLeaves(*how))
            Part("no ad waits for its viewer to " + viewer[nextViewer_].how);
    }
}

void Player::ChangeAdsSettings() {
    const auto& changes = replay_.adsChanges;
    adnet::Networks& networks = adnet::Networks::Of(engine_);
    for (; nextAds_ < changes.size() && changes[nextAds_].frame <= frame_; ++nextAds_)
        networks.Configure(Words(changes[nextAds_].words));
}

// As a script's `place` did it: moved, and stopped.
void Player::PlaceObjects() {
    const auto& placements = replay_.placements;
    for (; nextPlacement_ < placements.size() && placements[nextPlacement_].frame <= frame_;
         ++nextPlacement_) {
        const Placement& m = placements[nextPlacement_];
        engine::Object* object = engine_.Find(m.object);
        if (!object) {
            Part("no shown object is named " + m.object + " for the recorded teleport");
            continue;
        }
        object->transform().SetPosition({m.position[0], m.position[1], m.position[2]});
        // A body that kept its velocity would carry on from the new place at its old speed.
        // Objects without a body are only moved.
        if (auto* body = object->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }
}

namespace {

// Gives `set` the states that make the recorded edges; both between two frames: let go and
// press, or press and let go.
template <class Set>
void MakeEdges(const KeyEdge& k, Set&& set) {
    // Four states make both edges whatever the key was before. With heldAfter true they are up,
    // down, up, down: a key already held is released by the first and pressed by the second, while
    // a key that was up is pressed by the second and released by the third. Either way it ends
    // held.
    if (k.down && k.up) {
        set(!k.heldAfter);
        set(k.heldAfter);
        set(!k.heldAfter);
        set(k.heldAfter);
    } else {
        set(k.down);
    }
}

}  // namespace

void Player::PressKeys() {
    engine::Input& input = engine_.input();
    const auto& keys = replay_.keys;
    for (; nextKey_ < keys.size() && keys[nextKey_].frame <= frame_; ++nextKey_) {
        // Check has already refused names that give no key, so each name here is known to the
        // engine.
        const engine::KeyCode key = engine::KeyFromName(keys[nextKey_].key);
        MakeEdges(keys[nextKey_], [&](bool held) { input.SetKey(key, held); });
    }
    const auto& buttons = replay_.buttons;
    for (; nextButton_ < buttons.size() && buttons[nextButton_].frame <= frame_; ++nextButton_) {
        const std::string& name = buttons[nextButton_].key;
        MakeEdges(buttons[nextButton_], [&](bool held) { input.SetButton(name, held); });
    }
}

// Call it after the last AfterFrame, whose reading of time, coins and pose is compared here.
// Returns the differences joined by "; ", or an empty string when the ending matches.
std::string Player::CheckEnding() {
    ClickButtons(frame_);  // the click that left the level, if one did
    const Ending& was = replay_.header.ending;
    std::string outcome = PageOutcome();
    // With neither page showing, a pending scene load means the level was left. The clicks above
    // must therefore come first, as one of them may start that load.
    if (outcome.empty()) outcome = engine_.sceneLoadPending() ? "left" : "unfinished";
    std::string differences;
    auto differ = [&differences](const std::string& what) {
        differences += (differences.empty() ? "" : "; ") + what;
    };
    if (outcome != was.outcome) differ("it ended " + outcome + ", it was " + was.outcome);
    if (std::fabs(ending_.seconds - was.seconds) > kSecondsTolerance)
        differ("it took " + std::to_string(ending_.seconds) + " s, it took " +
               std::to_string(was.seconds) + " s");
    if (std::fabs(ending_.timeLeft - was.timeLeft) > kTimeLeftTolerance)
        differ("the level had " + std::to_string(ending_.timeLeft) + " s left, it had " +
               std::to_string(was.timeLeft) + " s");
    if (ending_.coins != was.coins)
        differ("the coins are " + std::to_string(ending_.coins) + ", they were " +
               std::to_string(was.coins));
    const double apart = Distance(ending_.pose.position, was.pose.position);
    const double turn = TurnBetween(ending_.pose.rotation, was.pose.rotation);
    // Position and turn are each held to 1 mm: a turn of 0.0003 radians counts as 1.5 mm at the
    // lever and is reported even if the position matches.
    if (apart > kPoseTolerance || turn * kTurnLever > kPoseTolerance)
        differ("the bus ended at " + Point(ending_.pose.position) + ", it ended at " +
               Point(was.pose.position) + " turned " + std::to_string(turn * 180 / M_PI) +
               " degrees from it");
    return differences;
}

}  // namespace replay
