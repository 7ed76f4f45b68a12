/*
 * Shows the state held by Leaderboards on the level cards and on a page's text line. Each Update
 * asks for the boards it needs through WantBoard, which decides whether a request really goes out,
 * and then draws whatever BoardOf has by then. No leaderboard data is kept here, so a new answer
 * or a changed setting shows at the next Update.
 */
#include "game/leaderboard/LeaderboardViews.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/leaderboard/Leaderboards.h"

namespace game {

std::string PageNote(const std::string& note) {
    std::string text = note;
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string LevelCardBoards::CardText(int rank, float topSeconds) {
    // Rounding to whole hundredths before the split lets the parts carry together: 59.999 becomes
    // 6000 and prints as 1:00.00, not 0:60.00.
    const int hundredths = static_cast<int>(std::lround(std::max(topSeconds, 0.0f) * 100));
    char text[48];
    std::snprintf(text, sizeof text, "Top %d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return rank > 0 ? "#" + std::to_string(rank) + " · " + text : text;
}

void LevelCardBoards::Update() {
    Leaderboards& boards = Leaderboards::Of(engine());
    const int unlocked = keys::ReadInRange(engine().prefs(), keys::UnlockLevelsRange);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int level = static_cast<int>(i);
        if (level <= unlocked) boards.WantBoard(level);
        const LevelBoard* board = boards.BoardOf(level);
        std::string shown = i < limits.size() ? limits[i] : std::string();
        if (board && !board->top.empty())
            shown = CardText(board->mine ? board->mine->rank : 0, board->top.front().seconds);
        if (lines[i]) lines[i]->text = shown;
        // While the leaderboards are off RaceableEntry gives null, so the button hides just as the
        // line above falls back to its limit text.
        if (i < raceButtons.size() && raceButtons[i])
            raceButtons[i]->SetActive(level <= unlocked && boards.RaceableEntry(level));
    }
}

void LeaderboardLine::Update() {
    if (!text) return;
    Leaderboards& boards = Leaderboards::Of(engine());
    if (!boards.active()) {
        text->text.clear();
        return;
    }
    std::string shown;
    if (board) {
        const int level = keys::ReadInRange(engine().prefs(), keys::SelectLevelRange);
        boards.WantBoard(level);
        if (const LevelBoard* b = boards.BoardOf(level)) shown = BoardText(*b, 3);
    }
    if (!boards.note().empty()) shown += (shown.empty() ? "" : "\n") + PageNote(boards.note());
    text->text = shown;
}

}  // namespace game
