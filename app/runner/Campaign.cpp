/*
 * Plays a list of stages through the game's own menus and pages, with an autopilot driving the
 * bus, and reports how each stage came out. Play ticks a Session and hands every frame to a
 * CampaignPlayer, which notices scene changes and level events first and then clicks at most one
 * button. A stage opens when the menu scene loads, may span several attempts, and closes in
 * EndStage, which fills in its result and moves on. CampaignDemo gives the same player to a caller
 * that runs the frames itself; RunCampaign adds the store, the summary and the exit code.
 */
#include "runner/Campaign.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "adnet/Networks.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/prefs/Prefs.h"
#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/level/GameManager.h"
#include "game/level/PreLf.h"
#include "game/level/SavePoints.h"
#include "game/menus/MenuManager.h"
#include "game/vehicle/AiCar.h"
#include "runner/CoursePlot.h"
#include "runner/Run.h"
#include "runner/Session.h"

namespace runner {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLevelCount = 10;
constexpr int kMaxAttempts = 3;         // per stage, before the campaign gives up
constexpr double kClickGap = 0.25;      // s of game time between two clicks, as a player taps
constexpr double kRetryWatchAfter = 1;  // s after a watch click that brought no video
constexpr int kSampleEvery = 5;         // frames between two path samples of the plot
// At 50 frames a second, 4 m in one frame would be 200 m/s, more than driving explains.
constexpr float kPutBackJump = 4;       // m in one frame: the bus was put somewhere else
constexpr double kSlackPerLevel = 400;  // s of game time beyond the limits before giving up
// At this step, 30 s of ad time take 120 ticks.
constexpr float kAdFrame = 0.25f;       // s per frame while an ad stops the game

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

int AdsShown(adnet::Networks& networks) {
    int shows = 0;
    for (adnet::Network n : adnet::kAllNetworks) shows += networks.counts(n).shows();
    return shows;
}

bool Shown(const engine::Ref<engine::Object>& page) {
    return page && page->activeInHierarchy();
}

// The garage's choice: of the buses owned or affordable, the dearest.
int BestBus(const game::menumanager& garage, const engine::Prefs& prefs) {
    const int coins = game::keys::ReadInRange(prefs, game::keys::TotalCoinsRange);
    // Bus 0 is the fallback when the price list is empty or no bus passes the test below.
    int best = 0;
    for (int bus = 0; bus < static_cast<int>(garage.carsPrice.size()); ++bus) {
        const int price = garage.carsPrice[static_cast<std::size_t>(bus)];
        const bool owned = prefs.GetInt(game::keys::BusStatus(bus)) == 1;
        // The >= lets the later bus win a tie in price. Owned buses count whatever the coins, so
        // one already paid for stays the choice when the coins left no longer cover its price.
        // With prices 0, 500 and 2000, nothing owned and 1000 coins, the result is bus 1.
        if ((owned || price <= coins) && price >= garage.carsPrice[static_cast<std::size_t>(best)])
            best = bus;
    }
    return best;
}

double GameTimeCap(const std::vector<Stage>& plan) {
    double cap = 60;
    // Each stage adds three times its time limit plus 400 s, because the slack is divided by the
    // attempts before it is multiplied by them: a limit of 100 s adds 3 * (100 + 400 / 3) = 700 s.
    // The clamp keeps the table index within 0..9.
    for (const Stage& s : plan)
        cap += kMaxAttempts * (game::GameManager::TimeLimits[static_cast<std::size_t>(
                                   std::clamp(s.level, 0, kLevelCount - 1))] +
                               kSlackPerLevel / kMaxAttempts);
    return cap;
}

}  // namespace

// Plays the stages one after the other: after every frame it looks at what is on screen and
// taps what a player would, at most one button per kClickGap.
class CampaignPlayer {
public:
    // options and plan are kept as references, so both must outlive the player. out may be null,
    // which silences the lines printed per stage.
    CampaignPlayer(engine::Engine& engine, const CampaignOptions& options,
                   const std::vector<Stage>& plan, std::FILE* out)
        : engine_(engine),
          options_(options),
          plan_(plan),
          out_(out),
          networks_(adnet::Networks::Of(engine)) {
        // The callback only sets a flag; the next AfterFrame does the work. It captures this,
        // which is why the destructor unsubscribes and the class cannot be copied.
        subscription_ = engine.SubscribeSceneLoaded(
            [this](const engine::Scene&, engine::LoadSceneMode) { sceneChanged_ = true; });
        stageStartWall_ = Clock::now();
    }
    ~CampaignPlayer() { engine_.UnsubscribeSceneLoaded(subscription_); }
    CampaignPlayer(const CampaignPlayer&) = delete;
    CampaignPlayer& operator=(const CampaignPlayer&) = delete;

    bool finished() const { return finished_; }
    std::vector<LevelResult>& results() { return results_; }
    const std::string& plotProblem() const { return plotProblem_; }

    void AfterFrame() {
        // Counted before the scene check, which sets it back to 0. The frame that notices a load
        // is therefore frame 0, and clicks wait until the second frame after it.
        ++sceneFrames_;
        if (sceneChanged_) OnSceneLoaded();
        // Comes before the returns below, so checkpoints, jumps and pages are still tracked while
        // an ad is on screen or the next click is not yet due.
        if (inLevel_) WatchLevel();
        if (networks_.adsOnScreen() > 0) return;  // a player watches the ad to its end
        if (engine_.time().unscaledTime < nextClick_ || sceneFrames_ < 2) return;
        if (inMenu_) ActInMenu();
        if (inLevel_) ActInLevel();
    }

    // The campaign ran out of time: the stage under way ends unfinished.
    void GiveUp() {
        if (!finished_ && stage_ < plan_.size()) EndStage(false);
        finished_ = true;
    }

private:
    const Stage& stage() const { return plan_[stage_]; }
    // Valid only once OpenStage has added a result; back() on an empty vector is undefined.
    LevelResult& current() { return results_.back(); }

    void OnSceneLoaded() {
        sceneChanged_ = false;
        sceneFrames_ = 0;
        const std::string& name = engine_.activeScene().name;
        const bool wasLevel = inLevel_;
        inMenu_ = name == game::scenes::Menu;
        inLevel_ = name == game::scenes::InGame;
        // A reward granted before any checkpoint replays the level in place of a put-back.
        if (wasLevel && inLevel_ && secondChanceShown_ && stageOpen_) ++current().secondChances;
        secondChanceShown_ = false;
        menu_ = inMenu_ ? engine_.FindObjectOfType<game::menumanager>() : nullptr;
        // Makes WatchLevel start a new attempt after every load, even if the new GameManager
        // happens to sit at the old one's address.
        manager_ = nullptr;
        // A stage that is still open when the menu comes back keeps its result, so its attempts go
        // on adding up.
        if (inMenu_ && stage_ < plan_.size() && !stageOpen_) OpenStage();
    }

    void OpenStage() {
        stageOpen_ = true;
        LevelResult result;
        result.level = stage().level;
        result.timeLimit = game::GameManager::TimeLimits[static_cast<std::size_t>(
            std::clamp(stage().level, 0, kLevelCount - 1))];
        results_.push_back(result);
        // One plot serves the whole stage: later attempts draw into it too, and the course is
        // captured only once.
        plot_ = CoursePlot();
        plotCaptured_ = false;
    }

    // Returns false when the object or its Button is missing or the click itself reports failure.
    // The next click is put off in every case, so a button that is not there yet is tried again a
    // gap later rather than on the next frame.
    bool Click(const char* name) {
        engine::Object* object = engine_.Find(name);
        engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        nextClick_ = engine_.time().unscaledTime + kClickGap;
        return button && button->Click();
    }

    // ---- Menu: consent, main page, level selection, garage ----

    void ActInMenu() {
        // Reaching the menu with no stage left is the normal end of the campaign. A menu scene
        // without a menumanager ends it as well.
        if (!menu_ || stage_ >= plan_.size()) {
            finished_ = true;
            return;
        }
        if (Shown(menu_->AcceptPage)) {
            Click("AcceptBtn");
        } else if (Shown(menu_->MenuPage)) {
            Click("PlayBtn");
        } else if (Shown(menu_->levelSelectionPage)) {
            // Stages count levels from 0 and the buttons count from 1, so level 0 is LevelBtn1. A
            // click that went through but left the selection page up means the level is locked; a
            // click that failed is simply tried again.
            const std::string button = "LevelBtn" + std::to_string(stage().level + 1);
            if (Click(button.c_str()) && Shown(menu_->levelSelectionPage)) Refused("locked");
        } else if (Shown(menu_->UpgradePage)) {
            ActInGarage();
        }
    }

    void ActInGarage() {
        const int bus =
            stage().bus == Stage::kBestBus ? BestBus(*menu_, engine_.prefs()) : stage().bus;
        // Steps one bus per call until the garage stands on the wanted one. The choice is worked
        // out afresh each time, so no progress needs remembering between clicks.
        if (menu_->busSelector != bus) {
            Click("NextBtn");
        } else if (Shown(menu_->CostBtn)) {
            // The cost button still showing after a successful click means that the purchase did
            // not go through.
            if (Click("CostBtn") && Shown(menu_->CostBtn)) Refused("too dear");
        } else {
            current().bus = bus;
            Click("SelBtn");
        }
    }

    // The menu refused what the stage needs; a player could not go on either.
    void Refused(const char* why) {
        if (out_ && !options_.quiet)
            std::fprintf(out_, "level %d: the menu refused it (%s)\n", stage().level + 1, why);
        EndStage(false);
        finished_ = true;
    }

    // ---- Level: the autopilot drives, the pages are answered ----

    void WatchLevel() {
        game::GameManager* gm = game::GameManager::Instance.get();
        // EndStage clears stageOpen_ while the level scene is still up. Without this test the
        // finished level would count as one more attempt.
        if (!gm || !stageOpen_) return;
        if (gm != manager_) StartAttempt(*gm);
        engine::Object* bus = gm->myCar.get();
        if (!bus) return;
        const engine::Vector3 position = bus->transform().position();
        if ((position - lastPosition_).magnitude() > kPutBackJump) {
            plot_.MarkPutBack(position);
            plot_.Break();
        }
        lastPosition_ = position;
        if (engine_.time().frameCount % kSampleEvery == 0)
            plot_.Sample(position, car_ ? car_->speed : 0);
        WatchCheckpoint();
        WatchSecondChance(*gm, position);
    }

    // Runs once for each GameManager met: resets what is tracked per attempt and sets the
    // autopilot on the course's line. Counts in the stage's result are carried over from attempt
    // to attempt.
    void StartAttempt(game::GameManager& gm) {
        manager_ = &gm;
        ++current().attempts;
        attemptStart_ = engine_.time().time;
        lastCheckpoint_ = nullptr;
        secondChanceShown_ = false;
        watchClicked_ = false;
        completeSeen_ = false;
        car_ = nullptr;
        engine::Object* bus = gm.myCar.get();
        if (bus) {
            // Without this, the distance from the previous attempt's last position to the new
            // start could pass for a put-back.
            lastPosition_ = bus->transform().position();
            car_ = bus->GetComponent<game::AiCar>();
        }
        // The level the game itself plays, held to its range as the level scene holds it.
        const int level = game::keys::ReadInRange(engine_.prefs(), game::keys::SelectLevelRange);
        engine::Object* course = level >= 0 && level < static_cast<int>(gm.Levels.size())
                                     ? gm.Levels[static_cast<std::size_t>(level)].get()
                                     : nullptr;
        if (course && !plotCaptured_) {
            plot_.Capture(*course);
            plotCaptured_ = true;
        }
        plot_.Break();
        auto* line = course ? course->GetComponent<game::content::DrivingLine>() : nullptr;
        if (bus && line) {
            auto* pilot = bus->GetComponent<game::content::Autopilot>();
            // A pilot already on the bus is reused, so that no second one is added.
            if (!pilot) pilot = &bus->AddComponent<game::content::Autopilot>();
            pilot->line = line;
        } else {
            engine_.log().Error("campaign: level " + std::to_string(level + 1) +
                                " has no driving line; the bus stands still");
        }
    }

    void WatchCheckpoint() {
        game::SavePointHandler* handler = game::SavePointHandler::_instance.get();
        engine::Object* point = handler ? handler->mg_CurrentSavepoint.get() : nullptr;
        // Counts changes of savepoint, not distinct points: going A, B, A counts three. A frame
        // with no current point also clears the memory, so the same point would count again after
        // it.
        if (point && point != lastCheckpoint_) ++current().checkpoints;
        lastCheckpoint_ = point;
    }

    // A fall or a time-out opens the page; the page closing without the fail page means the
    // video paid and the bus went on.
    void WatchSecondChance(game::GameManager& gm, engine::Vector3 position) {
        const bool shown = Shown(gm.PreLfPage);
        // secondChanceShown_ holds the previous frame's state, so the page opening and closing are
        // each handled once. A time of 1 or less is taken as a time-out and leaves no fall mark on
        // the plot.
        if (shown && !secondChanceShown_) {
            if (gm.time > 1.0f) plot_.MarkFall(position);
            watchClicked_ = false;
        }
        if (!shown && secondChanceShown_ && StillOffered(gm)) ++current().secondChances;
        secondChanceShown_ = shown;
    }

    // The page closed for a put-back rather than for giving up.
    static bool StillOffered(const game::GameManager& gm) {
        const game::PreLf* page =
            gm.PreLfPage ? gm.PreLfPage->GetComponent<game::PreLf>() : nullptr;
        return page && page->isShowing && !Shown(gm.LevelFailPage);
    }

    void ActInLevel() {
        game::GameManager* gm = manager_;
        // manager_ is null after a scene load or a stage's end until WatchLevel has started an
        // attempt. The second test keeps the pages of a replaced manager from being read.
        if (!gm || gm != game::GameManager::Instance.get()) return;
        if (Shown(gm->LevelCompletePage)) {
            // The first sight of the page fixes the time used and waits one gap; the stage is
            // closed on the next turn, so the wait does not count as driving time.
            if (!completeSeen_) {
                completeSeen_ = true;
                current().timeUsed = engine_.time().time - attemptStart_;
                nextClick_ = engine_.time().unscaledTime + kClickGap;
                return;
            }
            // Closed before the click, so the coins and the plot are taken while the level is
            // still up.
            EndStage(true);
            Click("LcNextBtn");
        } else if (Shown(gm->LevelFailPage)) {
            current().timeUsed = engine_.time().time - attemptStart_;
            // attempts already includes the one that just failed: the first and second failure
            // click retry, while the third ends the whole campaign and not only this stage.
            if (current().attempts >= kMaxAttempts) {
                EndStage(false);
                finished_ = true;
                return;
            }
            Click("LfRetryBtn");
        } else if (Shown(gm->PreLfPage)) {
            // One click per showing of the page, repeated only while it stays up: after a click at
            // 10 s the next comes at 11 s or later. While a video is on screen, AfterFrame returns
            // before getting here.
            const bool retry = engine_.time().unscaledTime >= watchClickedAt_ + kRetryWatchAfter;
            if (!watchClicked_ || retry) {
                watchClicked_ = true;
                watchClickedAt_ = engine_.time().unscaledTime;
                Click("PreLfWatchBtn");
            }
        }
    }

    // ---- Stage end ----

    void EndStage(bool completed) {
        LevelResult& r = current();
        r.completed = completed;
        r.coins = game::keys::ReadInRange(engine_.prefs(), game::keys::TotalCoinsRange);
        const int shows = AdsShown(networks_);
        // The networks' counters keep running from stage to stage, so a stage's share is a
        // difference: 7 shows now and 4 at the last stage's end give 3. Wall and game seconds are
        // measured the same way and so include the time spent in the menu before the level.
        r.adsShown = shows - adsAtLastStageEnd_;
        adsAtLastStageEnd_ = shows;
        const Clock::time_point now = Clock::now();
        r.wallSeconds = Seconds(now - stageStartWall_);
        stageStartWall_ = now;
        r.gameSeconds = engine_.time().time - stageStartGame_;
        stageStartGame_ = engine_.time().time;
        if (!options_.plotsDir.empty()) WritePlot(r);
        if (out_ && !options_.quiet) PrintStage(r);
        stageOpen_ = false;
        manager_ = nullptr;
        // With stageOpen_ cleared, the next menu load opens the stage that stage_ now names.
        ++stage_;
    }

    void WritePlot(const LevelResult& r) {
        char name[32];
        // Level 3 becomes level04.svg. Even the longest int fits in the 32 characters.
        std::snprintf(name, sizeof name, "level%02d.svg", r.level + 1);
        const std::string path = (std::filesystem::path(options_.plotsDir) / name).string();
        const std::string title = "Level " + std::to_string(r.level + 1) + ", bus " +
                                  std::to_string(r.bus + 1) +
                                  (r.completed ? ", complete" : ", not complete");
        const std::string problem = plot_.Write(path, title);
        // Only the first problem is kept. Play picks it up after the frame and stops its loop.
        if (!problem.empty() && plotProblem_.empty())
            plotProblem_ = "cannot write the plot " + path + " (" + problem + ")";
    }

    // out_ must not be null here; EndStage checks it before calling.
    void PrintStage(const LevelResult& r) const {
        std::fprintf(out_,
                     "level %d: %s, bus %d, %.2f s of %.0f s, %d coins, %d checkpoints, %d second "
                     "chances, %d ads shown\n",
                     r.level + 1, r.completed ? "complete" : "not complete", r.bus + 1, r.timeUsed,
                     r.timeLimit, r.coins, r.checkpoints, r.secondChances, r.adsShown);
    }

    engine::Engine& engine_;
    const CampaignOptions& options_;
    const std::vector<Stage>& plan_;
    std::FILE* out_;
    adnet::Networks& networks_;
    int subscription_ = 0;

    std::vector<LevelResult> results_;
    std::size_t stage_ = 0;
    bool stageOpen_ = false;
    bool finished_ = false;
    std::string plotProblem_;

    bool sceneChanged_ = false;
    long sceneFrames_ = 0;
    bool inMenu_ = false, inLevel_ = false;
    game::menumanager* menu_ = nullptr;
    double nextClick_ = 0;

    game::GameManager* manager_ = nullptr;
    game::AiCar* car_ = nullptr;
    double attemptStart_ = 0;
    // Only compared with the current point and never dereferenced, so it may outlive the object it
    // pointed to.
    engine::Object* lastCheckpoint_ = nullptr;
    engine::Vector3 lastPosition_;
    bool secondChanceShown_ = false;
    bool watchClicked_ = false;
    double watchClickedAt_ = 0;
    bool completeSeen_ = false;

    CoursePlot plot_;
    bool plotCaptured_ = false;
    int adsAtLastStageEnd_ = 0;
    Clock::time_point stageStartWall_;
    double stageStartGame_ = 0;
};

// The player keeps references to the engine, the options and the plan, so all three must outlive
// the demo.
CampaignDemo::CampaignDemo(engine::Engine& engine, const CampaignOptions& options,
                           const std::vector<Stage>& plan, std::FILE* out)
    : player_(std::make_unique<CampaignPlayer>(engine, options, plan, out)) {}

// Defined here because unique_ptr needs the complete CampaignPlayer to delete it.
CampaignDemo::~CampaignDemo() = default;

// Call it after each engine frame, as Play does with its own player. The game time cap is applied
// by Play and not on this path.
void CampaignDemo::AfterFrame() {
    player_->AfterFrame();
}

bool CampaignDemo::finished() const {
    return player_->finished();
}

std::vector<Stage> FullCampaign() {
    std::vector<Stage> plan;
    for (int level = 0; level < kLevelCount; ++level) plan.push_back({level, Stage::kBestBus});
    return plan;
}

// The count is compared first because a campaign that stopped early has fewer results than stages:
// four completed levels out of ten are not a success.
bool CampaignResult::allCompleted(std::size_t stages) const {
    if (levels.size() != stages) return false;
    for (const LevelResult& r : levels)
        if (!r.completed) return false;
    return true;
}

namespace {

// Returns a reference to one of its arguments. A caller passing a temporary must copy the result
// within the same statement, as the assignments in Play do.
const std::string& FirstOf(const std::string& problem, const std::string& next) {
    return problem.empty() ? next : problem;
}

// Where the plots go, made when missing; why it cannot be used, or empty.
std::string PlotsFolderProblem(const std::string& folder) {
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Decides by what is there now, whatever create_directories reported. The check also
    // overwrites error, so a plain file in the folder's place gives "not a folder".
    if (std::filesystem::is_directory(folder, error)) return {};
    return "cannot write plots into " + folder + " (" +
           (error ? error.message() : std::string("not a folder")) + ")";
}

SessionSetup CampaignSetup(const CampaignOptions& options) {
    SessionSetup setup;
    setup.seed = options.seed;
    // The same narrowing to float as for dt in Play, so the session's stated frame time equals the
    // one it is ticked with.
    setup.frameDt = static_cast<float>(options.frameDt);
    setup.verbose = options.verbose;
    setup.logPath = options.logPath;
    setup.telemetryPath = options.telemetryPath;
    setup.data = options.data;
    setup.recordDir = options.replaysDir;
    return setup;
}

// store, when there is one, has its messages in the game log.
CampaignResult Play(const game::content::ContentSettings& content, engine::Prefs& prefs,
                    Store* store, const CampaignOptions& options, const std::vector<Stage>& plan,
                    std::FILE* out) {
    CampaignResult result;
    Session session(CampaignSetup(options), content, prefs, store);
    result.started = session.Start();
    if (!result.started) return result;
    engine::Engine& engine = session.engine();
    adnet::Networks& networks = adnet::Networks::Of(engine);

    const Clock::time_point start = Clock::now();
    // Declared after the session so that it is destroyed first: its destructor unsubscribes from
    // the session's engine.
    CampaignPlayer player(engine, options, plan, out);
    const double cap = GameTimeCap(plan);
    const float dt = static_cast<float>(options.frameDt);
    // A folder that cannot be used keeps the loop from running at all, so the problem is reported
    // before anything is played.
    result.fileProblem = PlotsFolderProblem(options.plotsDir);
    while (result.fileProblem.empty() && !player.finished() && !engine.quitRequested()) {
        // Measured in unscaled time, so the ad frames count towards the cap too. GiveUp still
        // records the open stage as not completed.
        if (engine.time().unscaledTime >= cap) {
            player.GiveUp();
            break;
        }
        // While an ad covers the screen the game stands still; only the ad's clock runs.
        session.Tick(networks.adsOnScreen() > 0 ? kAdFrame : dt);
        // Runs before the player reacts, so the hook sees the frame as it was played, without the
        // clicks that follow from it.
        if (options.afterFrame) options.afterFrame(engine);
        player.AfterFrame();
        result.fileProblem = FirstOf(session.FileProblem(), player.plotProblem());
    }
    // Finish is called however the loop ended, but its problem is reported only when none came up
    // earlier.
    result.fileProblem = FirstOf(result.fileProblem, session.Finish());
    result.wallSeconds = Seconds(Clock::now() - start);
    result.frames = engine.time().frameCount;
    result.gameSeconds = engine.time().time;
    result.levels = std::move(player.results());
    return result;
}

}  // namespace

CampaignResult PlayCampaign(engine::Prefs& prefs, const CampaignOptions& options,
                            const std::vector<Stage>& plan, std::FILE* out) {
    game::content::ContentSettings content;
    // No Store is passed here: the caller owns the prefs, and a failed read comes back as a result
    // that never started.
    if (ReadData(CampaignSetup(options), content))
        return Play(content, prefs, nullptr, options, plan, out);
    CampaignResult refused;
    refused.started = false;
    return refused;
}

void PrintCampaignSummary(std::FILE* out, const CampaignResult& result, std::size_t stages) {
    std::fprintf(out,
                 "summary: level  bus  time used  limit  coins  checkpoints  second chances"
                 "  ads  result\n");
    int completed = 0;
    for (const LevelResult& r : result.levels) {
        // Adds 1 for a completed level. The last line sets this sum against the planned stages, so
        // stages that were never reached show as missing.
        completed += r.completed;
        std::fprintf(out, "summary: %5d  %3d  %7.2f s  %3.0f s  %5d  %11d  %14d  %3d  %s\n",
                     r.level + 1, r.bus + 1, r.timeUsed, r.timeLimit, r.coins, r.checkpoints,
                     r.secondChances, r.adsShown, r.completed ? "complete" : "not complete");
    }
    std::fprintf(out, "summary: %d of %zu levels complete, %ld frames, %.2f s of game time\n",
                 completed, stages, result.frames, result.gameSeconds);
}

int RunCampaign(const std::string& prefsPath, const CampaignOptions& options) {
    game::content::ContentSettings content;
    // Read before the store is opened, so bad data ends the run without one.
    if (!ReadData(CampaignSetup(options), content)) return kBadInput;
    Store store(false, prefsPath, options.verbose);
    if (StopBeforePlaying(store, options.logPath, options.telemetryPath)) return kBadInput;
    const std::vector<Stage> plan = FullCampaign();
    const CampaignResult result = Play(content, store.prefs(), &store, options, plan, stdout);
    if (!result.started) return kBadInput;
    // A file problem decides the exit code even if every level was completed, and it skips the
    // summary and the store's report.
    if (!result.fileProblem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", result.fileProblem.c_str());
        return kBadInput;
    }
    if (!options.quiet) {
        PrintCampaignSummary(stdout, result, plan.size());
        std::printf("summary: store %s%s\n", store.where().c_str(),
                    options.storeRemoved ? " (removed after the run; --keep-store keeps it)" : "");
    }
    // The campaign's outcome goes in as the code for ReportStore to work with, and what it returns
    // becomes the exit code.
    return ReportStore(store, stdout, options.quiet,
                       result.allCompleted(plan.size()) ? kSuccess : kExpectationFailed);
}

}  // namespace runner
