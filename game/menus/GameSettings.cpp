/*
 * Turns the raw values in the store into settings the game can use, then puts them into effect.
 * GameSettings::Read gathers the choices, holding volumes and enumerated values to their ranges.
 * ControllerOf and MobileSteeringOf split one control choice into the two fields the vehicles
 * need, and ControlsOf joins them again. ApplyStoredSettings ties these together when
 * SettingsAtLaunch wakes, and can run again after the store changes.
 */
#include "game/menus/GameSettings.h"

#include "game/menus/KeysPage.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"

namespace game {

namespace {

// A volume never stored counts as full, and one outside the range is pulled to the nearer end, so
// 1.7 becomes 1.
float StoredVolume(const engine::Prefs& prefs, std::string_view key) {
    return std::clamp(prefs.GetFloat(key, 1.0f), 0.0f, 1.0f);
}

// Unlike a volume, an out-of-range choice goes back to the fallback, not to the nearest bound:
// with fallback 0 and last 3, a stored 7 gives 0. Callers cast the result to an enum, so `last`
// must be its highest value.
int StoredChoice(const engine::Prefs& prefs, std::string_view key, int fallback, int last) {
    const int stored = prefs.GetInt(key, fallback);
    return stored < 0 || stored > last ? fallback : stored;
}

}  // namespace

GameSettings GameSettings::Read(engine::Engine& engine) {
    const engine::Prefs& prefs = engine.prefs();
    GameSettings s;
    s.soundVolume = StoredVolume(prefs, keys::SoundVolume);
    s.musicVolume = StoredVolume(prefs, keys::MusicVolume);
    const kit::VehicleSettings& vehicles = kit::VehicleSettings::Of(engine);
    // Taken from the vehicles' present state, so a player who never chose sees what is in use.
    const int now = static_cast<int>(ControlsOf(vehicles.controllerType, vehicles.mobileSteering));
    s.controls = static_cast<Controls>(
        StoredChoice(prefs, keys::ControlType, now, GameSettings::kControlsCount - 1));
    // The 3 is written out by hand: a camera mode numbered above it would be read back as mode 0.
    s.camera = static_cast<kit::VehicleCamera::Mode>(StoredChoice(prefs, keys::CameraView, 0, 3));
    s.quality = StoredQuality(prefs);
    s.ghost = prefs.GetInt(keys::Ghost, 1) != 0;
    // Only an exact 1 turns this on, while the ghost above is on for any value but 0.
    s.leaderboards = prefs.GetInt(keys::Leaderboards, 0) == 1;
    s.leaderboardServer = prefs.GetString(keys::LeaderboardServer, "");
    return s;
}

kit::ControllerType ControllerOf(GameSettings::Controls controls) {
    switch (controls) {
        case GameSettings::Controls::Buttons:
        case GameSettings::Controls::ScreenWheel:
        case GameSettings::Controls::Tilt:
            return kit::ControllerType::Mobile;
        case GameSettings::Controls::SteeringWheel:
            return kit::ControllerType::LogitechSteeringWheel;
        case GameSettings::Controls::Keyboard:
            return kit::ControllerType::Keyboard;
        case GameSettings::Controls::Gamepad:
            return kit::ControllerType::XBox360One;
    }
    return kit::ControllerType::Mobile;
}

kit::MobileSteering MobileSteeringOf(GameSettings::Controls controls) {
    switch (controls) {
        case GameSettings::Controls::ScreenWheel:
            return kit::MobileSteering::Wheel;
        case GameSettings::Controls::Tilt:
            return kit::MobileSteering::Tilt;
        default:
            return kit::MobileSteering::Buttons;
    }
}

GameSettings::Controls ControlsOf(kit::ControllerType type, kit::MobileSteering steering) {
    switch (type) {
        case kit::ControllerType::Keyboard:
            return GameSettings::Controls::Keyboard;
        // Both pads become one choice, which ControllerOf turns back into XBox360One, so a PS4
        // type does not survive the round trip.
        case kit::ControllerType::XBox360One:
        case kit::ControllerType::PS4:
            return GameSettings::Controls::Gamepad;
        case kit::ControllerType::LogitechSteeringWheel:
            return GameSettings::Controls::SteeringWheel;
        case kit::ControllerType::Mobile:
            if (steering == kit::MobileSteering::Wheel) return GameSettings::Controls::ScreenWheel;
            if (steering == kit::MobileSteering::Tilt) return GameSettings::Controls::Tilt;
            return GameSettings::Controls::Buttons;
        default:
            return GameSettings::Controls::Buttons;
    }
}

std::string NameOf(GameSettings::Controls controls) {
    switch (controls) {
        case GameSettings::Controls::Buttons:
            return "On-screen buttons";
        case GameSettings::Controls::SteeringWheel:
            return "Steering wheel";
        case GameSettings::Controls::Keyboard:
            return "Keyboard";
        case GameSettings::Controls::Gamepad:
            return "Gamepad";
        case GameSettings::Controls::ScreenWheel:
            return "On-screen wheel";
        case GameSettings::Controls::Tilt:
            return "Tilt";
    }
    return "";
}

std::string NameOf(kit::VehicleCamera::Mode mode) {
    switch (mode) {
        case kit::VehicleCamera::Mode::Chase:
            return "Chase";
        case kit::VehicleCamera::Mode::FarChase:
            return "Far chase";
        case kit::VehicleCamera::Mode::Driver:
            return "Driver's seat";
        case kit::VehicleCamera::Mode::Top:
            return "Top";
    }
    return "";
}

std::string NameOf(GameSettings::Quality quality) {
    return quality == GameSettings::Quality::Low ? "Low" : "High";
}

float StoredMasterVolume(const engine::Prefs& prefs) {
    // The mute flag is stored apart from the volume, so the chosen level is still there once the
    // flag is cleared.
    return prefs.GetInt(keys::Sound) == 1 ? 0.0f : StoredVolume(prefs, keys::SoundVolume);
}

float StoredMusicVolume(const engine::Prefs& prefs) {
    return StoredVolume(prefs, keys::MusicVolume);
}

GameSettings::Quality StoredQuality(const engine::Prefs& prefs) {
    return static_cast<GameSettings::Quality>(StoredChoice(prefs, keys::Quality, 1, 1));
}

void ApplyStoredSettings(engine::Engine& engine) {
    const engine::Prefs& prefs = engine.prefs();
    engine.audioListener().volume = StoredMasterVolume(prefs);
    const GameSettings settings = GameSettings::Read(engine);
    // Without a stored choice the vehicles keep their own setup; writing the derived one back
    // would turn a PS4 controller into XBox360One.
    if (prefs.HasKey(keys::ControlType)) {
        kit::VehicleSettings::Of(engine).controllerType = ControllerOf(settings.controls);
        kit::VehicleSettings::Of(engine).mobileSteering = MobileSteeringOf(settings.controls);
    }
    ApplyStoredKeys(engine);
    // Reaches the cameras present now; one created later is not touched until this runs again.
    engine.ForEachObject([&settings](engine::Object& object) {
        if (auto* camera = object.GetComponent<kit::VehicleCamera>())
            camera->mode = settings.camera;
    });
}

void SettingsAtLaunch::Awake() {
    ApplyStoredSettings(engine());
}

}  // namespace game
