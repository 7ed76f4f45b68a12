#pragma once

#include <string>

#include "engine/Component.h"

#include "kit/VehicleCamera.h"
#include "kit/VehicleSettings.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace game {

// The player's choices on the settings page, as the store keeps them. Each applies at once when
// it changes and again when the game starts.
struct GameSettings {
    // The stored "ControlType" values; the on-screen wheel and tilt steer the on-screen pedals'
    // controller (Mobile) in their own way.
    enum class Controls {
        Buttons = 0,
        SteeringWheel = 1,
        Keyboard = 2,
        Gamepad = 3,
        ScreenWheel = 4,
        Tilt = 5,
    };
    static constexpr int kControlsCount = 6;
    enum class Quality { Low = 0, High = 1 };

    float soundVolume = 1;  // [0, 1], the master volume while the sound is on
    float musicVolume = 1;  // [0, 1]
    Controls controls = Controls::Buttons;
    kit::VehicleCamera::Mode camera = kit::VehicleCamera::Mode::Chase;
    Quality quality = Quality::High;
    bool ghost = true;
    bool leaderboards = false;      // completed runs sent, boards shown; off until chosen
    std::string leaderboardServer;  // as stored; checked where it is used

    // The choices in the engine's store. Values out of range (an edited store) are held to it; a
    // control type never chosen is the one the engine's vehicles use now.
    static GameSettings Read(engine::Engine& engine);
};

kit::ControllerType ControllerOf(GameSettings::Controls controls);
// How the on-screen controls steer with that choice (buttons for every choice but the two).
kit::MobileSteering MobileSteeringOf(GameSettings::Controls controls);
GameSettings::Controls ControlsOf(kit::ControllerType type, kit::MobileSteering steering);
std::string NameOf(GameSettings::Controls controls);
std::string NameOf(kit::VehicleCamera::Mode mode);
std::string NameOf(GameSettings::Quality quality);

// The master volume the store asks for: none while muted, else the chosen sound volume.
float StoredMasterVolume(const engine::Prefs& prefs);
// The chosen music volume, [0, 1].
float StoredMusicVolume(const engine::Prefs& prefs);
// The stored graphics quality alone, for a window that follows it every frame.
GameSettings::Quality StoredQuality(const engine::Prefs& prefs);
// Puts the stored sound, the chosen control type, the keyboard's keys and the default camera
// into effect: the volume now, the controls for every vehicle, the view on every vehicle camera
// of the scene.
void ApplyStoredSettings(engine::Engine& engine);

// Puts the stored settings into effect as the game starts.
class SettingsAtLaunch : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
