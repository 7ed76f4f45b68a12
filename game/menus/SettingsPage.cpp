/*
 * Steps and shows the player's settings, with the store as the only place their values live. Step
 * reads the current settings, writes one changed value, has the stored settings applied and then
 * calls Refresh, which reads everything back. What the page shows is therefore what was stored,
 * not what the click asked for.
 */
#include "game/menus/SettingsPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/leaderboard/ServiceAddress.h"
#include "game/menus/GameSettings.h"

namespace game {

namespace {

// Volumes move in tenths and stay on them, whatever an edited store held.
float Stepped(float volume, int direction) {
    // Rounds to a whole tenth before stepping: 0.73 stepped up gives 0.8, stepped down 0.6. At 1.0
    // a step up is clamped back to 1.0.
    const float tenths = std::round(volume * 10) + static_cast<float>(direction);
    return std::clamp(tenths / 10, 0.0f, 1.0f);
}

// The next of `count` choices, round in either direction.
int Cycled(int value, int direction, int count) {
    // The remainder of a negative number is negative or zero in C++, hence the added count: from 0
    // back by one of 4, -1 becomes 3.
    return ((value + direction) % count + count) % count;
}

std::string Percent(float volume) {
    // Rounds instead of truncating, so a product just under a whole number is not shown one
    // percent low.
    return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

// The address the leaderboards use, as the player is shown it: the runs go nowhere else.
std::string ServerLine(const std::string& address) {
    if (address.empty()) return "Leaderboard server: none set";
    // An empty problem text means the address is usable.
    if (const std::string why = ServiceAddressProblem(address); !why.empty())
        return "Leaderboard server not usable: " + why;
    return "Leaderboard server: " + WithoutEndSlash(address);
}

}  // namespace

void SettingsPage::OnEnable() {
    Refresh();
}

void SettingsPage::Step(Row row, int direction) {
    engine::Prefs& prefs = engine().prefs();
    const GameSettings s = GameSettings::Read(engine());
    switch (row) {
        case Row::Sound:
            prefs.SetFloat(keys::SoundVolume, Stepped(s.soundVolume, direction));
            break;
        case Row::Music:
            prefs.SetFloat(keys::MusicVolume, Stepped(s.musicVolume, direction));
            break;
        case Row::Controls:
            prefs.SetInt(keys::ControlType, Cycled(static_cast<int>(s.controls), direction,
                                                   GameSettings::kControlsCount));
            break;
        case Row::Camera:
            prefs.SetInt(keys::CameraView, Cycled(static_cast<int>(s.camera), direction, 4));
            break;
        case Row::Quality:
            // With two choices either arrow switches to the other one, as the two on/off rows
            // below also do without using the direction.
            prefs.SetInt(keys::Quality, Cycled(static_cast<int>(s.quality), direction, 2));
            break;
        case Row::Ghost:
            prefs.SetInt(keys::Ghost, s.ghost ? 0 : 1);
            break;
        case Row::Leaderboards:
            prefs.SetInt(keys::Leaderboards, s.leaderboards ? 0 : 1);
            break;
    }
    // Works from the store, so it has to come after the write above.
    ApplyStoredSettings(engine());
    Refresh();
}

void SettingsPage::Refresh() {
    const GameSettings s = GameSettings::Read(engine());
    // The texts must stand in the order of Row, because each is matched to its label by index; a
    // new row needs its entry here and a larger RowCount.
    const std::array<std::string, RowCount> shown = {Percent(s.soundVolume),
                                                     Percent(s.musicVolume),
                                                     NameOf(s.controls),
                                                     NameOf(s.camera),
                                                     NameOf(s.quality),
                                                     s.ghost ? "On" : "Off",
                                                     s.leaderboards ? "On" : "Off"};
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i]) values[i]->text = shown[i];
    if (server) server->text = ServerLine(s.leaderboardServer);
}

}  // namespace game
