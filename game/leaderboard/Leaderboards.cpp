/*
 * Queues finished runs and sends them one at a time, registers a player when the store has no
 * token, follows each accepted run to its verdict, and caches the boards and the ghost being
 * raced. Tick drives the sending: it polls the link, whose callbacks change the state, then starts
 * whatever is due. There are no locks, so callbacks must come on the game's thread. Until Connect
 * sets the engine and the link, active() is false and the rest stays idle.
 */
#include "game/leaderboard/Leaderboards.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/leaderboard/ServiceAddress.h"

namespace game {

namespace {

using nlohmann::json;
using Answer = LeaderboardLink::Answer;
using Request = LeaderboardLink::Request;

// With exceptions turned off, text that is not JSON comes back as a discarded value, which fails
// every is_object() test. Callers therefore check the kind of the body and of each field before
// they read it.
json Parsed(const std::string& text) {
    return json::parse(text, nullptr, false);
}

// What went wrong with a request, in the service's words when it gave some.
std::string Trouble(const Answer& answer) {
    if (answer.status == 0) return answer.error.empty() ? "no answer" : answer.error;
    const json body = Parsed(answer.body);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>();
    return "status " + std::to_string(answer.status);
}

// Gives nullopt for an entry with a missing or mistyped field, so that BoardCame can skip that one
// and keep the others; get would throw on a wrong type.
std::optional<BoardEntry> EntryOf(const json& e) {
    if (!e.is_object() || !e.contains("rank") || !e.contains("player") || !e.contains("run") ||
        !e.contains("seconds") || !e["rank"].is_number_integer() ||
        !e["player"].is_number_integer() || !e["run"].is_number_integer() ||
        !e["seconds"].is_number())
        return std::nullopt;
    return BoardEntry{e["rank"].get<int>(), e["player"].get<long>(), e["run"].get<long>(),
                      e["seconds"].get<float>()};
}

std::string Clock(float seconds) {
    const int hundredths = static_cast<int>(std::lround(std::max(seconds, 0.0f) * 100));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

std::string LevelName(int level) {
    return "level " + std::to_string(level + 1);
}

}  // namespace

// A board with rank 4 and two times reads "Rank #4  ·  Top 0:41.20  0:42.05" even when three are
// asked for. Without a rank it starts at "Top", and without times only the rank is left.
std::string BoardText(const LevelBoard& board, int shown) {
    std::string text;
    if (board.mine) text = "Rank #" + std::to_string(board.mine->rank);
    if (board.top.empty()) return text;
    text += text.empty() ? "Top " : "  ·  Top ";
    for (int i = 0; i < shown && i < static_cast<int>(board.top.size()); ++i)
        text += (i ? "  " : "") + Clock(board.top[static_cast<std::size_t>(i)].seconds);
    return text;
}

// Nothing is written unless the address passes the check, so a refused one leaves the earlier
// service and the on/off choice as they were.
std::string UseLeaderboardService(engine::Prefs& prefs, const std::string& address) {
    if (std::string why = ServiceAddressProblem(address); !why.empty()) return why;
    prefs.SetString(keys::LeaderboardServer, WithoutEndSlash(address));
    prefs.SetInt(keys::Leaderboards, 1);
    return {};
}

Leaderboards& Leaderboards::Of(engine::Engine& engine) {
    return engine.services().Get<Leaderboards>();
}

void Leaderboards::Connect(engine::Engine& engine, std::shared_ptr<LeaderboardLink> link,
                           std::string pendingFolder, std::function<void(const std::string&)> said,
                           double retrySeconds) {
    // A new start: what the last link was doing is forgotten, and its late answers dropped.
    *this = Leaderboards();
    engine_ = &engine;
    link_ = std::move(link);
    said_ = std::move(said);
    pending_ = PendingRuns(std::move(pendingFolder));
    retrySeconds_ = retrySeconds;
}

// Read from the preferences at each call, so a change in the settings counts from the next request
// on. Switched off, no address and a faulty address all give the empty string that active() takes
// as off.
std::string Leaderboards::Service() const {
    const engine::Prefs& prefs = engine_->prefs();
    if (prefs.GetInt(keys::Leaderboards, 0) != 1) return {};
    const std::string address = prefs.GetString(keys::LeaderboardServer, "");
    if (!ServiceAddressProblem(address).empty()) return {};
    return WithoutEndSlash(address);
}

bool Leaderboards::active() const {
    return link_ && !Service().empty();
}

double Leaderboards::Now() const {
    using namespace std::chrono;
    // A steady clock, so that setting the system time neither shortens nor stretches the waits
    // measured with it.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Leaderboards::Say(const std::string& line) {
    note_ = line;
    if (said_) said_("leaderboard: " + line);
}

void Leaderboards::Send(Request request, std::function<void(const Answer&)> answered) {
    // An answer that comes after this object is gone, or for another address, is dropped.
    std::weak_ptr<int> alive = alive_;
    link_->Send(Service(), std::move(request),
                [alive, answered = std::move(answered)](const Answer& answer) {
                    // The callbacks passed in capture `this`, so the check has to come before any
                    // of their code runs.
                    if (alive.lock()) answered(answer);
                });
}

void Leaderboards::SubmitRun(int level, const std::string& replay) {
    if (!active()) return;
    std::string why;
    if (!pending_.Keep(replay, why)) {
        Say("cannot keep the " + LevelName(level) + " run to send: " + why);
        return;
    }
    // Due at once: the next Tick tries to send even if an earlier failure was still waiting out
    // its retry time. A send already under way still holds it back through sending_.
    sendAt_ = 0;
}

void Leaderboards::Tick() {
    if (!link_) return;
    // Polled before the active() test, so that answers still arrive after the leaderboards are
    // switched off. Otherwise sending_ could stay true and block the queue.
    link_->Poll();
    if (!active()) return;
    const double now = Now();
    if (!sending_ && now >= sendAt_ && !pending_.empty()) SendOldest();
    // Due runs are taken out of watched_ before they are asked about, and VerdictCame puts back
    // those still without a verdict. So no second question about a run goes out while one is
    // unanswered.
    std::vector<Watched> due;
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (it->askAt <= now) {
            due.push_back(*it);
            it = watched_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Watched& w : due) Ask(w);
}

// A run can only be sent with a player's token. Without one this call registers instead and the
// run stays queued; Register then makes sending due again, so a later Tick sends it.
void Leaderboards::SendOldest() {
    const std::string token = engine_->prefs().GetString(keys::LeaderboardToken, "");
    if (token.empty()) {
        Register();
        return;
    }
    // Stays set until the answer, since the run remains the oldest in the queue until then and
    // each Tick would send it again.
    sending_ = true;
    Send({"POST", "/v1/runs", token, pending_.Oldest()},
         [this](const Answer& answer) { RunAnswered(answer); });
}

// The player is made once; its token stays in the store for every later run.
void Leaderboards::Register() {
    sending_ = true;
    Send({"POST", "/v1/players", "", ""}, [this](const Answer& answer) {
        sending_ = false;
        const json body = Parsed(answer.body);
        if (answer.status != 201 || !body.is_object() || !body.contains("token") ||
            !body["token"].is_string() || !body.contains("id") || !body["id"].is_number_integer()) {
            Say("cannot reach the service (" + Trouble(answer) + "); trying again later");
            sendAt_ = Now() + retrySeconds_;
            return;
        }
        engine::Prefs& prefs = engine_->prefs();
        prefs.SetString(keys::LeaderboardToken, body["token"].get<std::string>());
        prefs.SetInt(keys::LeaderboardPlayer, body["id"].get<int>());
        // Flushed at once, because a start without the stored token would register yet another
        // player.
        prefs.Flush();
        // Boards fetched earlier were not asked for with this player's id. Forgetting them and
        // their ask times makes the next WantBoard fetch them again with it.
        boards_.clear();
        boardAskedAt_.clear();
        sendAt_ = 0;
    });
}

// Decides by status whether the sent run leaves the queue. 202 drops it and starts watching for
// the verdict, 400 and 413 drop it as refused, and anything else keeps it for another try.
void Leaderboards::RunAnswered(const Answer& answer) {
    sending_ = false;
    const json body = Parsed(answer.body);
    if (answer.status == 202 && body.is_object() && body.contains("id") &&
        body["id"].is_number_integer()) {
        // The first line of the queued replay is read as a JSON header that may name the level.
        // This must happen before DropOldest, after which Oldest() no longer gives this run.
        const json header = Parsed(pending_.Oldest().substr(0, pending_.Oldest().find('\n')));
        const int level =
            header.is_object() && header.contains("level") && header["level"].is_number_integer()
                ? header["level"].get<int>()
                : -1;
        pending_.DropOldest();
        watched_.push_back({body["id"].get<long>(), level, 0, Now() + kWatchSeconds});
        Say("run sent; it is ranked once the service has played it");
        return;
    }
    if (answer.status == 401) {
        // The service no longer knows the player (a new database): a new one next time.
        engine_->prefs().SetString(keys::LeaderboardToken, "");
        // sendAt_ is left as it is, so the next Tick finds the token empty and registers. The run
        // is still queued and goes out under the new player.
        Say("the service did not know this player; trying as a new one");
        return;
    }
    if (answer.status == 400 || answer.status == 413) {
        // The same bytes would be refused again, and as the oldest run it would hold up those
        // behind it.
        pending_.DropOldest();
        Say("the service refused the run: " + Trouble(answer));
        return;
    }
    Say("cannot send the run now (" + Trouble(answer) + "); trying again later");
    sendAt_ = Now() + retrySeconds_;
}

void Leaderboards::Ask(Watched watched) {
    Send({"GET", "/v1/runs/" + std::to_string(watched.run), "", ""},
         [this, watched](const Answer& answer) { VerdictCame(watched, answer); });
}

// Ends the watch on "verified" with a rank or on "refused". Any other answer, a failed request
// included, counts as no verdict yet and uses up one try.
void Leaderboards::VerdictCame(Watched watched, const Answer& answer) {
    const json body = Parsed(answer.body);
    const std::string status = answer.status == 200 && body.is_object() &&
                                       body.contains("status") && body["status"].is_string()
                                   ? body["status"].get<std::string>()
                                   : "";
    if (status == "verified" && body.contains("rank") && body["rank"].is_number_integer()) {
        // The service counts levels from 1 and the game from 0, so a level of 3 in the answer is
        // index 2 here. The level noted at sending serves when the answer has none.
        const int level = body.contains("level") && body["level"].is_number_integer()
                              ? body["level"].get<int>() - 1
                              : watched.level;
        Say(LevelName(level) + " run verified: rank #" + std::to_string(body["rank"].get<int>()));
        // With the ask time gone, the next WantBoard fetches this board without waiting for it to
        // go stale; the old one shows until the answer comes.
        boardAskedAt_.erase(level);
        return;
    }
    if (status == "refused") {
        const std::string reason = body.contains("reason") && body["reason"].is_string()
                                       ? body["reason"].get<std::string>()
                                       : "no reason given";
        Say("the run was refused: " + reason);
        return;
    }
    // The watch ends silently after kWatchTries questions, so a run that never gets a verdict is
    // not asked about for ever.
    if (++watched.tries >= kWatchTries) return;
    watched.askAt = Now() + kWatchSeconds;
    watched_.push_back(watched);
}

void Leaderboards::WantBoard(int level) {
    if (!active()) return;
    const auto asked = boardAskedAt_.find(level);
    if (asked != boardAskedAt_.end() && Now() - asked->second < kBoardFreshSeconds) return;
    // Noted when asking, not when answered. Views call this at every Update, so a slow or failed
    // request is not repeated before kBoardFreshSeconds have passed.
    boardAskedAt_[level] = Now();
    std::string path = "/v1/levels/" + std::to_string(level + 1) +
                       "/leaderboard?limit=" + std::to_string(kTopCount);
    const int player = engine_->prefs().GetInt(keys::LeaderboardPlayer, 0);
    // A player id of 0 means none is registered, and the board is then asked for without the
    // places around the player.
    if (player > 0) path += "&around=" + std::to_string(player);
    Send({"GET", path, "", ""}, [this, level](const Answer& answer) { BoardCame(level, answer); });
}

void Leaderboards::BoardCame(int level, const Answer& answer) {
    const json body = Parsed(answer.body);
    if (answer.status != 200 || !body.is_object() || !body.contains("top") ||
        !body["top"].is_array()) {
        // Asked again once the board is stale; what was shown stays.
        return;
    }
    LevelBoard board;
    for (const json& e : body["top"])
        if (auto entry = EntryOf(e)) board.top.push_back(*entry);
    const long me = engine_->prefs().GetInt(keys::LeaderboardPlayer, 0);
    if (body.contains("around") && body["around"].is_array())
        for (const json& e : body["around"])
            if (auto entry = EntryOf(e)) {
                board.around.push_back(*entry);
                if (me > 0 && entry->player == me) board.mine = entry;
            }
    // The player's entry among those around them is preferred; the top list serves when that one
    // is missing or lacks the player.
    for (const BoardEntry& e : board.top)
        if (me > 0 && e.player == me && !board.mine) board.mine = e;
    // Replaces the whole board, so pointers into its old entries must not be kept beyond a Poll.
    boards_[level] = std::move(board);
}

const LevelBoard* Leaderboards::BoardOf(int level) const {
    if (!active()) return nullptr;
    const auto it = boards_.find(level);
    return it == boards_.end() ? nullptr : &it->second;
}

// Picks whom to race: the fastest listed run for a player without a rank, otherwise the closest
// better rank held by someone else. With the player at 7, the top at 1 to 3 and the places around
// at 5 to 8, that is 6. A player at rank 1 gets null.
const BoardEntry* Leaderboards::RaceableEntry(int level) const {
    const LevelBoard* board = BoardOf(level);
    if (!board || board->top.empty()) return nullptr;
    if (!board->mine) return &board->top.front();
    // The nearest place above the player's, from either list.
    const BoardEntry* ahead = nullptr;
    for (const auto* list : {&board->top, &board->around})
        for (const BoardEntry& e : *list)
            if (e.rank < board->mine->rank && e.player != board->mine->player &&
                (!ahead || e.rank > ahead->rank))
                ahead = &e;
    return ahead;
}

bool Leaderboards::RaceGhost(int level) {
    const BoardEntry* entry = RaceableEntry(level);
    if (!entry) return false;
    // The entry is copied, since a newly fetched board may replace the one it points into while
    // the replay is on its way.
    race_ = {level, *entry, std::nullopt};
    const long run = entry->run;
    Send({"GET", "/v1/runs/" + std::to_string(run) + "/replay", "", ""},
         [this, level, run](const Answer& answer) {
             // An answer for an earlier choice is dropped, so a slow replay cannot end up under
             // the entry of a race chosen since.
             if (race_.level != level || race_.entry.run != run) return;
             if (answer.status != 200 || answer.body.empty()) {
                 Say("cannot fetch the ghost of #" + std::to_string(race_.entry.rank) + " (" +
                     Trouble(answer) + ")");
                 return;
             }
             race_.replay = answer.body;
             Say("racing the ghost of #" + std::to_string(race_.entry.rank) + " on " +
                 LevelName(level) + " (" + Clock(race_.entry.seconds) + ")");
         });
    return true;
}

// Gives the entry as soon as RaceGhost has chosen it, while RacedReplay stays null until the
// replay has come. The test for a negative level keeps an index such as -1 from matching. Both
// pointers lead into race_ and do not outlast the next RaceGhost or ForgetRace.
const BoardEntry* Leaderboards::RacedEntry(int level) const {
    return race_.level == level && level >= 0 ? &race_.entry : nullptr;
}

const std::string* Leaderboards::RacedReplay(int level) const {
    return race_.level == level && level >= 0 && race_.replay ? &*race_.replay : nullptr;
}

void Leaderboards::ForgetRace() {
    race_ = {};
}

}  // namespace game
