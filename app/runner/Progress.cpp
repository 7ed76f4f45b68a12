/*
 * Turns the engine's state after a frame into printed lines and running counts. AfterFrame drives
 * it: it compares the active scene with the one kept from the previous call, refreshes the object
 * references when they are out of date, and passes the pages to WatchMenu or WatchPage, which
 * report a page when it goes from hidden to shown. pages_ is addressed by position, so the two
 * name tables, the constructor and both watchers must agree on its order. The summary methods
 * change nothing: they read the counters and the engine.
 */
#include "runner/Progress.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/level/GameManager.h"
#include "runner/Telemetry.h"

namespace runner {

namespace {

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f s", s);
    return buffer;
}

// A stored level or bus index counted from 1, held to its range as the game holds it.
std::string Ordinal(const engine::Prefs& prefs, const game::keys::StoredRange& range) {
    return std::to_string(game::keys::ReadInRange(prefs, range) + 1);
}

// "350 coins, levels 1 to 2 open, 1 of 12 buses owned", counting levels and buses from 1.
std::string Standing(const engine::Prefs& prefs) {
    int owned = 0;
    // A status of exactly 1 counts as owned; the comparison adds 1 or 0 to the sum.
    for (int bus = 0; bus < 12; ++bus) owned += prefs.GetInt(game::keys::BusStatus(bus)) == 1;
    // The stored value is the index of the last open level, from 0: a stored 1 gives open = 2 and
    // "levels 1 to 2 open", a stored 0 gives "level 1 open". The text below stops at 10 even when
    // open is larger.
    const int open = game::keys::ReadInRange(prefs, game::keys::UnlockLevelsRange) + 1;
    const int coins = game::keys::ReadInRange(prefs, game::keys::TotalCoinsRange);
    return std::to_string(coins) + " coins, " +
           (open <= 1 ? std::string("level 1 open")
                      : "levels 1 to " + std::to_string(std::min(open, 10)) + " open") +
           ", " + std::to_string(owned) + " of 12 buses owned";
}

// The level's pages that end or interrupt an attempt, in the order of pages_.
constexpr const char* kLevelPages[] = {"LevelCompletePage", "PreLfPage", "LevelFailPage"};
// Also the position in pages_ of the first menu page.
constexpr std::size_t kLevelPageCount = std::size(kLevelPages);

// The menu pages reported when they open; the consent and exit pages cover the others.
constexpr const char* kMenuPages[][2] = {{"MainPage", "main page"},
                                         {"LevelSelectionPage", "level selection"},
                                         {"UpgradePage", "garage"},
                                         {"AcceptPage", "consent page"},
                                         {"ExitPage", "exit page"}};

}  // namespace

Progress::Progress(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {
    // Objects stay empty here. scene_ starts empty too, so the first frame in a named scene counts
    // as a scene change and looks them up.
    for (const char* name : kLevelPages) pages_.push_back({name, {}});
    for (const auto& page : kMenuPages) pages_.push_back({page[0], {}});
}

// A reference tests false once its object has ended, so it is skipped before it is asked whether
// it is active.
bool Progress::Page::shown() const {
    for (const engine::Ref<engine::Object>& object : objects)
        if (object && object->activeInHierarchy()) return true;
    return false;
}

void Progress::FindPages(engine::Engine& engine) {
    // Without clearing, the ended references would stay and PagesGone would ask for a new search
    // on every frame.
    for (Page& page : pages_) page.objects.clear();
    engine.ForEachObject([this](engine::Object& object) {
        for (Page& page : pages_)
            if (object.name() == page.name) page.objects.emplace_back(object);
    });
}

// A page for which no object was found does not count as gone, so a page that the scene lacks does
// not cause repeated searches.
bool Progress::PagesGone() const {
    for (const Page& page : pages_)
        for (const engine::Ref<engine::Object>& object : page.objects)
            if (!object) return true;
    return false;
}

void Progress::Say(const std::string& line) const {
    if (!quiet_) std::fprintf(out_, "%s\n", line.c_str());
}

// Answers from the scene seen by the last AfterFrame, not from the engine's scene at the moment of
// the call.
bool Progress::inLevel() const {
    return scene_ == game::scenes::InGame;
}

void Progress::AfterFrame(engine::Engine& engine) {
    const std::string& scene = engine.activeScene().name;
    const bool sceneChanged = scene != scene_;
    // A scene loaded again keeps its name, so there the ended objects are the sign that a new
    // search is due. This must come before the watchers read the pages.
    if (sceneChanged || PagesGone()) FindPages(engine);
    if (sceneChanged) {
        scene_ = scene;
        // Forgets which pages were up, so one that is open on entering the scene is reported.
        menuPagesShown_ = 0;
        if (scene == game::scenes::Menu) Say("menu: " + Standing(engine.prefs()));
        if (scene == game::scenes::InGame) {
            ++attempts_;
            attemptStart_ = engine.time().time;
            // Lets a new attempt report its own outcomes even if a page was still up when the last
            // one was left.
            completeShown_ = secondChanceShown_ = failShown_ = false;
            engine::Prefs& prefs = engine.prefs();
            Say("attempt " + std::to_string(attempts_) + ": level " +
                Ordinal(prefs, game::keys::SelectLevelRange) + ", bus " +
                Ordinal(prefs, game::keys::SelectBusRange));
        }
    }
    if (scene == game::scenes::Menu) WatchMenu(engine);
    if (scene != game::scenes::InGame) return;
    WatchPage(engine, pages_[0], completeShown_, "level complete", completed_);
    WatchPage(engine, pages_[1], secondChanceShown_, "second chance offered", secondChances_);
    WatchPage(engine, pages_[2], failShown_, "level failed", failed_);
}

void Progress::WatchPage(engine::Engine& engine, const Page& page, bool& wasShown,
                         const char* outcome, int& count) {
    const bool shown = page.shown();
    if (shown && !wasShown) {
        ++count;
        std::string line = "attempt " + std::to_string(attempts_) + ": " + outcome + " after " +
                           Seconds(engine.time().time - attemptStart_);
        // The remaining time is left out when there is no GameManager to ask.
        if (auto& gm = game::GameManager::Instance)
            line += ", " + game::GameManager::FormatTimer(gm->time) + " left";
        Say(line);
    }
    wasShown = shown;
}

// Bit i of menuPagesShown_ belongs to kMenuPages[i], whose objects are in pages_[3 + i]: the
// garage, i = 2, uses bit value 4 and pages_[5].
void Progress::WatchMenu(engine::Engine& engine) {
    for (std::size_t i = 0; i < std::size(kMenuPages); ++i) {
        const unsigned bit = 1u << i;
        const bool shown = pages_[kLevelPageCount + i].shown();
        const bool wasShown = (menuPagesShown_ & bit) != 0;
        // Updated before the early continue, so that closing a page is remembered too and its next
        // opening is reported.
        menuPagesShown_ = shown ? menuPagesShown_ | bit : menuPagesShown_ & ~bit;
        if (!shown || wasShown) continue;
        std::string line = std::string("menu: ") + kMenuPages[i][1];
        // Index 2 is the garage row of kMenuPages; moving the rows means changing this number.
        if (i == 2)
            line += ", level " + Ordinal(engine.prefs(), game::keys::SelectLevelRange) + " chosen";
        Say(line);
    }
}

void Progress::PrintSummary(engine::Engine& engine, const std::string& store,
                            int expectationsPassed, int expectationsFailed) const {
    Say("summary: " + std::to_string(engine.time().frameCount) + " frames, " +
        Seconds(engine.time().time) + " of game time, scene " + engine.activeScene().name);
    Say("summary: " + std::to_string(attempts_) + " level attempts, " + std::to_string(completed_) +
        " complete, " + std::to_string(secondChances_) + " second chances offered, " +
        std::to_string(failed_) + " failed");
    Say("summary: " + Standing(engine.prefs()));
    Say("summary: " + BusDentText(engine));
    Say("summary: expectations " + std::to_string(expectationsPassed) + " met, " +
        std::to_string(expectationsFailed) + " not met");
    Say("summary: store " + store);
}

// Empty lines are dropped: "a\n\nb" prints two summary lines.
void Progress::PrintAdsSummary(const std::string& text) const {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty()) Say("summary: ads " + line);
        // The last line may lack a newline. Going on would add 1 to npos, which wraps to 0 and
        // would start the text over.
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace runner
