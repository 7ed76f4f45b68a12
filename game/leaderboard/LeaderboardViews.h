#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

// The leaderboards on the level selection's cards, while they are on: each open level's board is
// fetched in the background; once it has come, the card's limit line gives the player's rank and
// the level's best time ("#4 · Top 0:41.20") and the card's race button shows when there is a
// time to race. Off, or before anything has come, every card is as it always was.
class LevelCardBoards : public engine::Component {
public:
    std::vector<engine::Ref<engine::Text>> lines;          // by level index: the limit line
    std::vector<std::string> limits;                       // by level index: its own text
    std::vector<engine::Ref<engine::Object>> raceButtons;  // by level index

    void Update() override;

    // "#4 · Top 0:41.20", "Top 0:41.20", or empty for a board with no time.
    static std::string CardText(int rank, float topSeconds);
};

// A note of the leaderboards as a page shows it: "Run sent; ..." for "run sent; ...".
std::string PageNote(const std::string& note);

// A page's quiet line: the latest the leaderboards said and, with `board`, the rank and best
// times of the level being played. Empty while the leaderboards are off.
class LeaderboardLine : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    bool board = false;

    void Update() override;
};

}  // namespace game
