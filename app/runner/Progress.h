#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace runner {

// Watches the running game after every frame and reports each menu opening with the player's
// progress, each menu page as it opens, and each level attempt: its start, and each page it
// ends on. Counts what it saw for the summary.
class Progress {
public:
    Progress(std::FILE* out, bool quiet);

    void AfterFrame(engine::Engine& engine);
    void PrintSummary(engine::Engine& engine, const std::string& store, int expectationsPassed,
                      int expectationsFailed) const;

    // One summary line per line of the ad networks' own summary.
    void PrintAdsSummary(const std::string& text) const;
    int attempts() const { return attempts_; }
    int completed() const { return completed_; }  // levels finished since the game started
    bool inLevel() const;                         // the level scene is the one playing

private:
    // Every object named as one watched page. Pages are made with their scene, so they are
    // looked up when the scene changes (or is loaded again, which ends the objects found) rather
    // than searched for every frame; a page is shown while any of them is.
    struct Page {
        const char* name;
        std::vector<engine::Ref<engine::Object>> objects;
        bool shown() const;
    };

    void Say(const std::string& line) const;
    void FindPages(engine::Engine& engine);
    bool PagesGone() const;
    void WatchPage(engine::Engine& engine, const Page& page, bool& wasShown, const char* outcome,
                   int& count);
    void WatchMenu(engine::Engine& engine);

    std::FILE* out_;
    bool quiet_;
    std::string scene_;
    std::vector<Page> pages_;  // the level's three, then the menu's
    int attempts_ = 0;
    double attemptStart_ = 0;
    bool completeShown_ = false, secondChanceShown_ = false, failShown_ = false;
    unsigned menuPagesShown_ = 0;  // one bit per watched menu page
    int completed_ = 0, secondChances_ = 0, failed_ = 0;
};

}  // namespace runner
