#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

// The settings page: a row per setting, each stepped back and forth by its two arrows. A step
// is stored under the setting's own key and put into effect at once.
class SettingsPage : public engine::Component {
public:
    enum class Row { Sound, Music, Controls, Camera, Quality, Ghost, Leaderboards };
    static constexpr int RowCount = 7;

    std::array<engine::Ref<engine::Text>, RowCount> values;  // the value shown, by row
    // Under the rows: the leaderboard service's address the runs go to, or why there is none.
    engine::Ref<engine::Text> server;

    void OnEnable() override;
    // Button handler: one step back (-1) or on (+1) of a row's setting.
    void Step(Row row, int direction);
    void Refresh();
};

}  // namespace game
