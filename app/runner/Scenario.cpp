/*
 * Carries out a parsed script against the running engine. RunDue takes the commands whose time has
 * come, in script order, and gives each to Execute, which returns an empty string when it worked
 * or a reason when it did not. The first reason becomes failure_, and from then on no further
 * command runs. Actions reach the game through buttons, simulated keys, touches, scripted pedals,
 * preferences or direct placement; expectations read the state as it is at that moment. The
 * onPlace and onAds callbacks tell a listener about actions that bypass the player's controls.
 */
#include "runner/Scenario.h"

#include <optional>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "adnet/Networks.h"
#include "adnet/Types.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ui.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/VehicleReadout.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace runner {

namespace {

// Slack for summed frame times: ten additions of 0.1 give slightly less than 1.0, and a command
// due at 1.0 should still run then.
constexpr double kEpsilon = 1e-9;

// Joins several lambdas into one object with all their call operators, so std::visit picks the one
// for the type held. A type without a matching lambda fails to compile, so a new command type
// needs an entry in Execute.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets the template arguments be deduced from the lambdas in the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string Quote(const std::string& text) {
    return "\"" + text + "\"";
}

// The shorthands for the two progress keys.
std::string CheckIntKey(const engine::Prefs& prefs, std::string_view key, std::int32_t expected) {
    const int actual = prefs.GetInt(key);
    // As in the other checks here, an empty string means the expectation is met.
    if (actual == expected) return {};
    return std::string(key) + " is " + std::to_string(actual);
}

std::string CheckPref(const engine::Prefs& prefs, const ExpectPrefCommand& c) {
    // A plain integer expectation goes on without a stored value and is compared with what GetInt
    // gives for the missing key. The other kinds, integer ranges included, fail here.
    if (!prefs.HasKey(c.key) && !std::holds_alternative<std::int32_t>(c.expected))
        return "no value is stored under " + c.key;
    std::ostringstream actual;
    // The type of the expected value decides which getter is used. Each branch also writes the
    // actual value to the stream, for the message on failure.
    const bool ok = std::visit(Overloaded{[&](std::int32_t v) {
                                              actual << prefs.GetInt(c.key);
                                              return prefs.GetInt(c.key) == v;
                                          },
                                          [&](float v) {
                                              actual << prefs.GetFloat(c.key);
                                              // An exact comparison; a range is the way to allow
                                              // for rounding.
                                              return prefs.GetFloat(c.key) == v;
                                          },
                                          [&](const std::string& v) {
                                              actual << Quote(prefs.GetString(c.key));
                                              return prefs.GetString(c.key) == v;
                                          },
                                          [&](IntRange r) {
                                              const int v = prefs.GetInt(c.key);
                                              actual << v;
                                              // Both ends belong to the range: 3 to 5 accepts 3
                                              // and 5.
                                              return v >= r.low && v <= r.high;
                                          },
                                          [&](FloatRange r) {
                                              const float v = prefs.GetFloat(c.key);
                                              actual << v;
                                              return v >= r.low && v <= r.high;
                                          }},
                               c.expected);
    return ok ? std::string() : c.key + " is " + actual.str();
}

// The shown on-screen control of that name.
engine::Object* FindControl(const engine::Engine& engine, kit::TouchControl control) {
    engine::Object* found = nullptr;
    engine.ForEachObject([&](engine::Object& object) {
        const auto* onScreen = object.GetComponent<kit::OnScreenControl>();
        // The walk goes on after a match, so !found keeps the first one.
        if (!found && onScreen && onScreen->control == control && onScreen->isActiveAndEnabled())
            found = &object;
    });
    return found;
}

}  // namespace

// Gives each kind of control a finger number of its own: the control with value 3 gets 1000003.
// Press and release compute the same number, which is how a release meets its press, and several
// controls can be held at once. The object must carry an OnScreenControl.
std::int64_t ScriptFinger(const engine::Object& control) {
    constexpr std::int64_t kFirst = 1'000'000;  // far above the fingers a device numbers
    return kFirst +
           static_cast<std::int64_t>(control.GetComponent<kit::OnScreenControl>()->control);
}

// A refused click becomes a reason, which fails the script at that command.
std::string DirectPointer::Click(engine::Button& button) {
    return button.Click() ? std::string() : "the button cannot be clicked now";
}

// Pressing names the control and the finger; letting go needs the finger alone. Like ScriptFinger,
// it relies on the object having an OnScreenControl, which holds for what FindControl returns.
std::string DirectPointer::Touch(engine::Object& control, bool down) {
    if (down)
        kit::InputSource::Of(control.engine())
            .TouchDown(control.GetComponent<kit::OnScreenControl>()->control,
                       ScriptFinger(control));
    else
        kit::InputSource::Of(control.engine()).TouchUp(ScriptFinger(control));
    return {};
}

// The engine and the log are kept by reference and must outlive the scenario; the script is moved
// in and owned.
Scenario::Scenario(engine::Engine& engine, const engine::CaptureSink& log, Script script)
    : engine_(engine), log_(log), script_(std::move(script)) {}

// Running out of commands is not enough: the script's duration must have passed too, so time left
// after the last command is still played.
bool Scenario::finished(double runSeconds) const {
    return next_ >= script_.commands.size() && runSeconds + kEpsilon >= script_.duration;
}

// Runs everything due in one call: two commands due at 3.5 both run on the first call with 3.5 or
// more. It stops at the first command that lies in the future, so the list has to be in order of
// time. Once failure_ is set, later calls do nothing and keep returning false.
bool Scenario::RunDue(double runSeconds) {
    while (failure_.empty() && next_ < script_.commands.size() &&
           script_.commands[next_].at <= runSeconds + kEpsilon) {
        // next_ moves on before the command runs, so a command is not run twice, even if it fails.
        const Command& command = script_.commands[next_++].command;
        const std::string problem = Execute(command);
        // Actions that work are not counted; passed_ is for expectations.
        if (!IsExpectation(command) && problem.empty()) continue;
        if (problem.empty()) {
            ++passed_;
            continue;
        }
        // An action that fails lands here as well, so expectationsFailed also counts, say, a click
        // on a missing button.
        ++failed_;
        failure_ = script_.file + ":" + std::to_string(CommandLine(command)) + ": " +
                   FormatCommand(command) + ": " + problem;
    }
    return failure_.empty();
}

// Returns the reason for a failure, or an empty string. Names are checked before they are used, so
// a wrong one gives a message and not a null dereference.
std::string Scenario::Execute(const Command& command) {
    engine::Prefs& prefs = engine_.prefs();
    return std::visit(
        Overloaded{
            [](const WaitCommand&) { return std::string(); },
            [&](const ClickCommand& c) -> std::string {
                engine::Object* object = engine_.Find(c.object);
                engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
                // An object that is missing and one that has no Button give the same message.
                if (!button) return "no shown button is named " + c.object;
                return pointer_->Click(*button);
            },
            [&](const KeyCommand& c) {
                // A script's keys are the keyboard's, as `hold` takes the scripted controls.
                kit::VehicleSettings::Of(engine_).controllerType = kit::ControllerType::Keyboard;
                keys_.Press(engine::KeyFromName(c.key), c.action == KeyAction::Down,
                            engine_.input());
                return std::string();
            },
            [&](const PrefSetCommand& c) {
                // The type held by the command decides the type stored, so the script's int, float
                // or string reaches the matching setter.
                std::visit(Overloaded{[&](std::int32_t v) { prefs.SetInt(c.key, v); },
                                      [&](float v) { prefs.SetFloat(c.key, v); },
                                      [&](const std::string& v) { prefs.SetString(c.key, v); }},
                           c.value);
                return std::string();
            },
            [&](const ExpectLogCommand& c) {
                return log_.Contains(c.text) ? std::string() : "no such line has been logged";
            },
            [&](const ExpectNoLogCommand& c) {
                // Judged at this moment: a line logged after this command does not fail it.
                return log_.Contains(c.text) ? std::string("the line has been logged")
                                             : std::string();
            },
            [&](const ExpectPrefCommand& c) { return CheckPref(prefs, c); },
            [&](const ExpectSceneCommand& c) {
                const std::string& active = engine_.activeScene().name;
                return active == c.scene ? std::string() : "the scene is " + active;
            },
            [&](const ExpectShownCommand& c) {
                return engine_.Find(c.object) ? std::string() : c.object + " is not shown";
            },
            [&](const ExpectHiddenCommand& c) {
                return engine_.Find(c.object) ? c.object + " is shown" : std::string();
            },
            [&](const ExpectTextCommand& c) -> std::string {
                engine::Object* object = engine_.Find(c.object);
                // A shown object is preferred, but a hidden one will do, so text can be checked on
                // a page that is not open.
                if (!object) object = engine_.FindIncludingInactive(c.object);
                engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
                if (!text) return "no text object is named " + c.object;
                // The whole text must match, and the message quotes the actual one so that spaces
                // at its ends can be seen.
                if (text->text != c.text) return "the text is " + Quote(text->text);
                return {};
            },
            [&](const AdsCommand& c) {
                const std::vector<std::string_view> words(c.words.begin(), c.words.end());
                std::string problem = adnet::Networks::Of(engine_).Configure(words);
                // Listeners hear of settings that were accepted, and having no listener is fine.
                if (problem.empty() && onAds) onAds(c);
                return problem;
            },
            [&](const ExpectAdsShowsCommand& c) -> std::string {
                const std::optional<adnet::Network> network = adnet::ParseNetwork(c.network);
                // Tested first, because the counts are looked up by the parsed network.
                if (!network) return "no ad network is named " + c.network;
                const int shows = adnet::Networks::Of(engine_).counts(*network).shows();
                if (shows == c.shows) return {};
                return c.network + " has shown " + std::to_string(shows);
            },
            [&](const ExpectCoinsCommand& c) {
                return CheckIntKey(prefs, game::keys::TotalCoins, c.coins);
            },
            [&](const ExpectUnlockedCommand& c) {
                // Compared with the stored index as it is, which counts from 0: a c.level of 1
                // matches when levels 1 and 2 are open.
                return CheckIntKey(prefs, game::keys::UnlockLevels, c.level);
            },
            [&](const HoldCommand& c) -> std::string {
                const std::optional<kit::ScriptedAxis> axis = kit::ScriptedAxisFromName(c.control);
                // Returns before the controller type is switched, so an unknown pedal name leaves
                // the input as it was.
                if (!axis) return "no pedal is named " + c.control;
                // Switches the vehicle to scripted input; a later key command switches it to the
                // keyboard in the same way.
                kit::VehicleSettings::Of(engine_).controllerType = kit::ControllerType::Scripted;
                kit::InputSource::Of(engine_).SetScripted(*axis, c.value);
                return {};
            },
            [&](const TouchCommand& c) -> std::string {
                const std::optional<kit::TouchControl> named = kit::TouchControlFromName(c.control);
                if (!named) return "no on-screen control is named " + c.control;
                // The name is valid by now, but its control may be hidden. A release needs the
                // control to be shown as much as a press does.
                engine::Object* control = FindControl(engine_, *named);
                if (!control) return "no on-screen control " + c.control + " is shown";
                return pointer_->Touch(*control, c.action == KeyAction::Down);
            },
            [&](const ReleaseCommand&) {
                kit::InputSource::Of(engine_).ReleaseScripted();
                return std::string();
            },
            [&](const ExpectBusSpeedCommand& c) -> std::string {
                const game::AiCar* car = game::FindPlayerBus(engine_);
                // Without a bus the expectation fails; it is not skipped. The other bus checks
                // below do the same.
                if (!car) return "there is no bus";
                const float speed = game::ReadVehicle(*car).speed;
                // In km/h, with both limits included.
                if (speed >= c.speed.low && speed <= c.speed.high) return {};
                return "the bus drives at " + std::to_string(speed) + " km/h";
            },
            [&](const ExpectBusGearCommand& c) -> std::string {
                const game::AiCar* car = game::FindPlayerBus(engine_);
                if (!car) return "there is no bus";
                const int gear = game::ReadVehicle(*car).gear;
                // The gear must match exactly; there is no range here.
                return gear == c.gear ? std::string()
                                      : "the bus is in gear " + std::to_string(gear);
            },
            [&](const ExpectBusDirectionCommand& c) -> std::string {
                const game::AiCar* car = game::FindPlayerBus(engine_);
                if (!car) return "there is no bus";
                const int direction = game::ReadVehicle(*car).direction;
                if (direction == c.direction) return {};
                return "the bus's direction is " + std::to_string(direction);
            },
            [&](const ExpectBusDentCommand& c) -> std::string {
                const game::AiCar* car = game::FindPlayerBus(engine_);
                if (!car) return "there is no bus";
                const float dent = game::ReadVehicle(*car).dent;
                // The dent is measured in metres, with both limits included.
                if (dent >= c.dent.low && dent <= c.dent.high) return {};
                return "the bus's deepest dent is " + std::to_string(dent) + " m";
            },
            [&](const ExpectBusSparksCommand& c) -> std::string {
                const game::AiCar* car = game::FindPlayerBus(engine_);
                if (!car) return "there is no bus";
                // The range holds floats, so the count is converted to compare it. The message
                // below reads the count again, since a float would print as "12.000000".
                const auto sparks = static_cast<float>(game::ReadVehicle(*car).sparks);
                if (sparks >= c.sparks.low && sparks <= c.sparks.high) return {};
                return std::to_string(game::ReadVehicle(*car).sparks) + " sparkles are playing";
            },
            [&](const PlaceCommand& c) -> std::string {
                engine::Object* object = engine_.Find(c.object);
                if (!object) return "no shown object is named " + c.object;
                object->transform().SetPosition({c.x, c.y, c.z});
                // The object is set down at rest: without this, a moving body would carry its old
                // speed and spin on from the new place. Objects without a Rigidbody are just
                // moved.
                if (auto* body = object->GetComponent<engine::Rigidbody>()) {
                    body->SetVelocity({});
                    body->SetAngularVelocity({});
                }
                // Called after the move has been made, so a placement that failed for want of the
                // object is not passed on.
                if (onPlace) onPlace(c);
                return {};
            },
        },
        command);
}

}  // namespace runner
