/*
 * Builds the level's HUD and the pages that cover it, then leaves them to other components to run.
 * Each page builder gets a titled panel, adds a controller, binds the buttons to that controller's
 * methods and stores the page where its owner finds it: GameManager for the level pages,
 * ExitPageHandler for the exit page. The HUD is wired the same way, its read-outs shared out
 * between GameManager and LevelHud and its steering objects given to TouchSteering. Positions are
 * offsets from an anchor on the parent with y growing upwards, so items hung from the top have
 * negative y. A controller has to exist before a button can be bound to it, which fixes the order
 * inside each builder.
 */
#include "game/content/LevelPages.h"

#include <algorithm>
#include <string>

#include "engine/Layers.h"
#include "engine/Ref.h"
#include "game/content/Widgets.h"
#include "game/leaderboard/LeaderboardViews.h"
#include "game/level/GameManager.h"
#include "game/level/LevelEndPages.h"
#include "game/level/LevelHud.h"
#include "game/level/PreLf.h"
#include "game/level/TouchSteering.h"
#include "game/menus/ExitPageHandler.h"
#include "kit/InputSource.h"

namespace game::content {

namespace {

// Placed at x -140 and 140, two buttons span -265 to -15 and 15 to 265, leaving a gap of 30. The
// narrowest panel using them, the exit page's 640, reaches 320 to each side.
constexpr engine::Vector2 kPageButton{250, 92};  // side by side at a panel's foot

// A page that covers the level: a panel in the middle of the screen with its title on top. While
// it is the top page, nothing under it takes a click.
engine::Object& MakeCoveringPage(engine::Engine& engine, const std::string& name,
                                 engine::Object* parent, bool shown, engine::Vector2 panelSize,
                                 const std::string& title, engine::Color titleColor) {
    engine::Object& page = MakeScreenPage(engine, name, parent, shown);
    page.AddComponent<engine::ModalPage>();
    engine::Object& panel =
        Place(MakePanel(engine, page, name + "Panel"), at::Centre, {0, 0}, panelSize);
    // Upright screens cap the width at 680: the 720 and 700 wide panels shrink, the narrower ones
    // keep their size. The contents are not laid out again, so they must fit the capped width too;
    // the title of a 720 panel is 660 wide and still does.
    PlacePortrait(panel, at::Centre, {0, 0}, {std::min(panelSize.x, 680.0f), panelSize.y});
    Place(Style(MakeText(engine, panel, "Title", title),
                {.size = type::Title, .bold = true, .color = titleColor}),
          at::Top, {0, -34}, {panelSize.x - 60, 70});
    // The panel is returned because callers fill it, and they reach the page through its parent.
    // Putting another object between the two would place controllers and manager references on the
    // wrong object.
    return panel;
}

// The distance from the top is passed as a negative y, as in -120. The box has a fixed 600 by 64,
// which fits the narrowest panel here (640) and is meant for short text, with line breaks written
// into the string.
void AddNote(engine::Engine& engine, engine::Object& panel, const std::string& name,
             const std::string& text, float fromTop) {
    Place(Style(MakeText(engine, panel, name, text), {.size = type::Body, .color = palette::Muted}),
          at::Top, {0, fromTop}, {600, 64});
}

void BuildCompletePage(engine::Engine& engine, GameManager& manager) {
    engine::Object& panel = MakeCoveringPage(engine, "LevelCompletePage", nullptr, true, {720, 560},
                                             "Level Complete!", palette::Gold);
    engine::Object& page = *panel.parent();
    // References to this component and the ones added below are kept while more are added to the
    // same page, so adding a component must not move the existing ones.
    auto& controller = page.AddComponent<LevelComplete>();
    auto& result = page.AddComponent<LevelResult>();
    result.stars = MakeImage(engine, panel, "Stars", "stars", palette::Gold);
    // The stars start unfilled; LevelResult holds the image, so the rating can be shown by raising
    // this fraction.
    result.stars->fillAmount = 0;
    Place(*result.stars, at::Top, {0, -104}, {270, 74});
    // The attempt's time and the level's best, meeting at the panel's middle line.
    result.time = MakeText(engine, panel, "LcTime", "");
    Style(*result.time, {.size = type::Body, .bold = true, .align = engine::TextAlign::Right});
    Place(*result.time, at::Top, {-130, -196}, {240, 36});
    result.best = MakeText(engine, panel, "LcBest", "");
    Style(
        *result.best,
        {.size = type::Body, .bold = true, .color = palette::Go, .align = engine::TextAlign::Left});
    Place(*result.best, at::Top, {130, -196}, {240, 36});
    // The booked reward stays in MyLevelScore; the page shows it counted up beside the balance.
    controller.MyLevelScore = MakeText(engine, panel, "MyLevelScore", "0");
    // Only the label's own object is switched off, so the controller keeps a valid text to write
    // to while the rest of the page shows.
    controller.MyLevelScore->gameObject().SetActive(false);
    auto& count = page.AddComponent<RewardCountUp>();
    // The count-up is tied to the controller on this same page, through which it can reach the
    // hidden reward text.
    count.page = controller;
    engine::Object& row =
        Place(MakePanel(engine, panel, "RewardRow", palette::Chip), at::Top, {0, -246}, {420, 84});
    Place(MakeImage(engine, row, "RewardIcon", "coin", palette::Gold), at::Left, {22, 0}, {56, 56});
    count.reward = MakeText(engine, row, "RewardCount", "+0");
    Style(*count.reward, {.size = type::Title, .bold = true, .color = palette::Gold});
    // The shift of 30 clears the icon: in a row 420 wide the icon ends at 78 and the text box runs
    // from 90 to 390.
    Place(*count.reward, at::Centre, {30, 0}, {300, 70});
    // "Total:" and the balance meet at the panel's middle line.
    count.total = MakeText(engine, panel, "NewTotal", "");
    Style(*count.total, {.size = type::Body, .bold = true, .align = engine::TextAlign::Left});
    Place(*count.total, at::Top, {156, -346}, {300, 36});
    Place(Style(MakeText(engine, panel, "NewTotalLabel", "Total:"),
                {.size = type::Body, .color = palette::Muted, .align = engine::TextAlign::Right}),
          at::Top, {-84, -346}, {160, 36});
    // The level's leaderboard and what became of the run sent to it, while the leaderboards are on.
    auto& board = page.AddComponent<LeaderboardLine>();
    board.board = true;
    board.text = Style(MakeText(engine, panel, "LcLeaderboard", ""),
                       {.size = type::Small, .color = palette::Muted});
    Place(*board.text, at::Top, {0, -386}, {660, 50});
    // In every button of these pages the string and the bound method name the same handler. The
    // compiler checks only the Call, so a renamed method needs its string changed by hand.
    Place(Look(MakeButton(engine, panel, "LcHomeBtn", "Home", "LevelComplete.homeBtnClick",
                          Call(controller, &LevelComplete::homeBtnClick)),
               {.icon = "home"}),
          at::Bottom, {-140, 30}, kPageButton);
    Place(Look(MakeButton(engine, panel, "LcNextBtn", "Next", "LevelComplete.NeXtBtnClick",
                          Call(controller, &LevelComplete::NeXtBtnClick)),
               {.face = palette::Go, .icon = "next"}),
          at::Bottom, {140, 30}, kPageButton);
    // The manager gets the whole page, not the panel, so that hiding it also removes the modal
    // cover.
    manager.LevelCompletePage = page;
}

void BuildFailPage(engine::Engine& engine, GameManager& manager) {
    engine::Object& panel = MakeCoveringPage(engine, "LevelFailPage", nullptr, true, {680, 400},
                                             "Level Failed", palette::Danger);
    engine::Object& page = *panel.parent();
    auto& controller = page.AddComponent<MyLevelFail>();
    AddNote(engine, panel, "FailText", "The bus did not make it this time.\nGive it another go!",
            -120);
    Place(Look(MakeButton(engine, panel, "LfHomeBtn", "Home", "MyLevelFail.homeBtnClick",
                          Call(controller, &MyLevelFail::homeBtnClick)),
               {.icon = "home"}),
          at::Bottom, {-140, 30}, kPageButton);
    Place(Look(MakeButton(engine, panel, "LfRetryBtn", "Retry", "MyLevelFail.RetryClick",
                          Call(controller, &MyLevelFail::RetryClick)),
               {.face = palette::Warning, .icon = "retry"}),
          at::Bottom, {140, 30}, kPageButton);
    manager.LevelFailPage = page;
}

void BuildSecondChancePage(engine::Engine& engine, GameManager& manager) {
    engine::Object& panel = MakeCoveringPage(engine, "PreLfPage", nullptr, true, {700, 470},
                                             "Second Chance?", palette::Text);
    engine::Object& page = *panel.parent();
    auto& controller = page.AddComponent<PreLf>();
    AddNote(engine, panel, "PreLfText", "Watch a short video and go on\nfrom the last checkpoint.",
            -118);
    engine::Image& fill = MakeImage(engine, panel, "FillBar", "bar", palette::Gold);
    Place(fill, at::Top, {0, -200}, {540, 22});
    controller.fillBar = fill;
    // The controller keeps this button as well as handling its click, unlike the one below, which
    // is only bound.
    controller.watchButton =
        Place(Look(MakeButton(engine, panel, "PreLfWatchBtn", "Watch Video", "PreLf.ContinueGame",
                              Call(controller, &PreLf::ContinueGame)),
                   {.face = palette::Go, .icon = "video", .size = type::Heading}),
              at::Bottom, {0, 104}, {440, 104});
    Place(Look(MakeButton(engine, panel, "PreLfGiveUpBtn", "No Thanks", "PreLf.ExitGame",
                          Call(controller, &PreLf::ExitGame)),
               {.face = palette::Clear, .size = type::Body}),
          at::Bottom, {0, 24}, {260, 62});
    manager.PreLfPage = page;
}

void BuildPausePage(engine::Engine& engine, GameManager& manager) {
    // Unlike the three pages above, this one is created hidden, so it does not depend on the
    // manager hiding it at the start.
    engine::Object& panel =
        MakeCoveringPage(engine, "PausePage", nullptr, false, {560, 480}, "Paused", palette::Text);
    engine::Object& page = *panel.parent();
    auto& controller = page.AddComponent<PausePage>();
    constexpr engine::Vector2 kButton{380, 92};
    Place(Look(MakeButton(engine, panel, "PauseResumeBtn", "Resume", "PausePage.ResumeClick",
                          Call(controller, &PausePage::ResumeClick)),
               {.face = palette::Go, .icon = "play"}),
          at::Top, {0, -124}, kButton);
    // Each button sits 112 below the last: 92 of height and a gap of 20. The third ends at 440 in
    // a panel of 480, so a fourth needs more height.
    Place(Look(MakeButton(engine, panel, "PauseRetryBtn", "Retry", "PausePage.RetryClick",
                          Call(controller, &PausePage::RetryClick)),
               {.face = palette::Warning, .icon = "retry"}),
          at::Top, {0, -236}, kButton);
    Place(Look(MakeButton(engine, panel, "PauseHomeBtn", "Home", "PausePage.HomeClick",
                          Call(controller, &PausePage::HomeClick)),
               {.icon = "home"}),
          at::Top, {0, -348}, kButton);
    manager.PausePage = page;
}

// A chip in a corner of the HUD: a dark rounded plate that keeps its read-out legible over the
// road and the sky.
engine::Object& MakeChip(engine::Engine& engine, engine::Object& hud, const std::string& name,
                         engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    return Place(MakePanel(engine, hud, name, palette::Chip), anchor, position, size);
}

// Widgets are children of their chip or of the gauge, so only those parents need a portrait place.
// The clock and hearts go to the manager, the balance, goal, speed and gear to LevelHud.
void BuildReadouts(engine::Engine& engine, engine::Object& hud, GameManager& manager,
                   LevelHud& readouts) {
    engine::Object& clock = MakeChip(engine, hud, "TimerChip", at::TopLeft, {20, -16}, {214, 66});
    Place(MakeImage(engine, clock, "TimerIcon", "clock", palette::Text), at::Left, {14, 0},
          {40, 40});
    manager.timer = MakeText(engine, clock, "timer", "00:00");
    Style(*manager.timer, {.size = type::Heading, .bold = true});
    Place(*manager.timer, at::Right, {-16, 0}, {140, 54});
    // Against the ghost of the best run: the time gained or lost at the latest checkpoint.
    engine::Text& delta =
        Style(MakeText(engine, hud, "GhostDelta", ""), {.size = type::Heading, .bold = true});
    // Upright, the hearts take the place under the clock, from 94 to 160, so this moves down from
    // 90 to 168.
    PlacePortrait(Place(delta, at::TopLeft, {20, -90}, {214, 48}), at::TopLeft, {20, -168},
                  {214, 48});

    // Upright, the hearts go under the clock and the pointer under the balance.
    engine::Object& hearts = MakeChip(engine, hud, "Hearts", at::TopLeft, {246, -16}, {176, 66});
    PlacePortrait(hearts, at::TopLeft, {20, -94}, {176, 66});
    engine::Object* bars[3];
    for (int i = 0; i < 3; ++i) {
        // Hearts are 44 wide at a step of 52, so they start at 14, 66 and 118. The last ends at
        // 162, leaving the same margin of 14 in the chip's 176.
        bars[i] = &Place(
            MakeImage(engine, hearts, "bar_" + std::to_string(i + 1), "heart", palette::Danger),
            at::Left, {14.0f + 52.0f * static_cast<float>(i), 0}, {44, 44});
    }
    manager.bar_1 = bars[0];
    manager.bar_2 = bars[1];
    manager.bar_3 = bars[2];

    // The inset of 112 leaves room for the pause button, which BuildLevelHud puts in the same
    // corner and which reaches 96 from the edge.
    engine::Object& coins =
        MakeChip(engine, hud, "HudCoinChip", at::TopRight, {-112, -20}, {196, 58});
    Place(MakeImage(engine, coins, "HudCoinIcon", "coin", palette::Gold), at::Left, {10, 0},
          {40, 40});
    readouts.coinsText = MakeText(engine, coins, "HudCoins", "0");
    Style(*readouts.coinsText,
          {.size = type::Button, .bold = true, .align = engine::TextAlign::Right});
    Place(*readouts.coinsText, at::Right, {-14, 0}, {130, 46});

    engine::Object& goal = MakeChip(engine, hud, "GoalChip", at::Top, {0, -16}, {300, 104});
    // Upright it starts at 100, below both the pause button, which ends at 92, and the balance,
    // which ends at 78.
    PlacePortrait(goal, at::TopRight, {-20, -100}, {300, 104});
    engine::Image& arrow = MakeImage(engine, goal, "GoalPointer", "pointer", palette::Gold);
    Place(arrow, at::Top, {0, -8}, {52, 52});
    // LevelHud is given the arrow's layout rather than its image. The dereference relies on the
    // image's object already having a RectLayout.
    readouts.pointer = *arrow.gameObject().GetComponent<engine::RectLayout>();
    readouts.goalText = MakeText(engine, goal, "GoalText", "");
    Style(*readouts.goalText, {.size = type::Small, .bold = true});
    Place(*readouts.goalText, at::Bottom, {0, 8}, {280, 32});

    engine::Image& gauge = MakeImage(engine, hud, "Speedometer", "gauge", palette::Gold);
    // Beside the pedals, so the bus the chase view shows at the foot of the screen stays in sight.
    Place(gauge, at::Bottom, {190, 14}, {200, 200});
    PlacePortrait(gauge, at::BottomLeft, {40, 200}, {200, 200});
    readouts.speedGauge = gauge;
    readouts.speedText = MakeText(engine, gauge.gameObject(), "SpeedText", "0");
    Style(*readouts.speedText, {.size = 60, .bold = true});
    Place(*readouts.speedText, at::Centre, {0, 12}, {160, 70});
    Place(Style(MakeText(engine, gauge.gameObject(), "SpeedUnit", "km/h"),
                {.size = type::Small, .color = palette::Muted}),
          at::Centre, {0, -32}, {120, 26});
    engine::Object& gear = Place(MakePanel(engine, gauge.gameObject(), "GearChip", palette::Chip),
                                 at::Bottom, {0, 14}, {64, 40});
    readouts.gearText = MakeText(engine, gear, "GearText", "1");
    Style(*readouts.gearText, {.size = type::Body, .bold = true, .color = palette::Gold});
}

// The on-screen controls: steering on the left thumb, the pedals on the right.
void BuildTouchControls(engine::Engine& engine, engine::Object& hud) {
    struct Control {
        const char* name;
        kit::TouchControl control;
        const char* icon;
        engine::Vector2 anchor, position, size;
    };
    // Offsets run inwards from the corner, so x is negative on the right. The handbrake stands
    // over the brake: that one ends at 28 + 170 = 198 and this starts at 214.
    const Control controls[] = {
        {"SteerLeftBtn",
         kit::TouchControl::Left,
         "steer-left",
         at::BottomLeft,
         {28, 28},
         {150, 150}},
        {"SteerRightBtn",
         kit::TouchControl::Right,
         "steer-right",
         at::BottomLeft,
         {198, 28},
         {150, 150}},
        {"BrakeBtn", kit::TouchControl::Brake, "brake", at::BottomRight, {-206, 28}, {136, 170}},
        {"GasBtn", kit::TouchControl::Gas, "gas", at::BottomRight, {-28, 28}, {156, 220}},
        {"HandbrakeBtn",
         kit::TouchControl::Handbrake,
         "handbrake",
         at::BottomRight,
         {-206, 214},
         {136, 86}},
    };
    // The steering buttons share a group, which the steering wheel or tilt replaces.
    engine::Object& steerButtons = engine.CreateObject("SteerButtons", &hud);
    // The group is created directly, not by a widget helper, so its UI layer is set here.
    steerButtons.SetLayer(engine::kUiLayer);
    for (const Control& c : controls) {
        const bool steers =
            c.control == kit::TouchControl::Left || c.control == kit::TouchControl::Right;
        // Only the steering pair goes into the group; a pedal put there would vanish together with
        // the buttons.
        engine::Image& face =
            MakeImage(engine, steers ? steerButtons : hud, c.name, c.icon, palette::Text);
        face.gameObject().AddComponent<kit::OnScreenControl>().control = c.control;
        Place(face, c.anchor, c.position, c.size);
    }
    // The wheel hangs on the HUD, outside the group, so hiding the buttons does not hide it. Both
    // use the same corner and overlap, so only one should show at a time; that choice is left to
    // TouchSteering.
    engine::Image& wheel = MakeImage(engine, hud, "SteerWheel", "wheel", palette::Text);
    wheel.gameObject().AddComponent<kit::OnScreenControl>().control = kit::TouchControl::Wheel;
    Place(wheel, at::BottomLeft, {28, 28}, {300, 300});
    auto& steering = hud.AddComponent<TouchSteering>();
    steering.buttons = steerButtons;
    steering.wheel = wheel.gameObject();
}

}  // namespace

void BuildLevelHud(engine::Engine& engine, GameManager& manager) {
    engine::Object& hud = MakeScreenPage(engine, "HUD", nullptr, true);
    // Added before the read-outs are built, because BuildReadouts fills its fields through this
    // reference.
    auto& readouts = hud.AddComponent<LevelHud>();
    BuildReadouts(engine, hud, manager, readouts);
    BuildTouchControls(engine, hud);
    Place(Look(MakeButton(engine, hud, "PauseBtn", "Pause", "GameManager.ShowPausePage",
                          Call(manager, &GameManager::ShowPausePage)),
               {.icon = "pause"}),
          at::TopRight, {-20, -16}, {76, 76});
}

// The pages start shown as laid out; the manager hides all but the pause page when it wakes,
// before any page's controller has run.
void BuildLevelPages(engine::Engine& engine, GameManager& manager) {
    BuildCompletePage(engine, manager);
    BuildFailPage(engine, manager);
    BuildSecondChancePage(engine, manager);
    BuildPausePage(engine, manager);
    // The returned handler is not needed here: this page has its own root object and is not
    // registered with the manager.
    BuildExitPage(engine);
}

ExitPageHandler& BuildExitPage(engine::Engine& engine) {
    // The handler sits on a holder that stays active, with the page as a hidden child. On the page
    // itself, as the other controllers are, it would be inactive whenever the page is closed.
    engine::Object& holder = engine.CreateObject("ExitPageHandler");
    auto& handler = holder.AddComponent<ExitPageHandler>();
    engine::Object& panel = MakeCoveringPage(engine, "ExitPage", &holder, false, {640, 360},
                                             "Leave the game?", palette::Text);
    AddNote(engine, panel, "ExitText", "Your coins and buses are saved.", -116);
    Place(Look(MakeButton(engine, panel, "ExitNoBtn", "No", "ExitPageHandler.NoClick",
                          Call(handler, &ExitPageHandler::NoClick)),
               {.face = palette::Go}),
          at::Bottom, {-140, 30}, kPageButton);
    Place(Look(MakeButton(engine, panel, "ExitYesBtn", "Yes", "ExitPageHandler.YesClick",
                          Call(handler, &ExitPageHandler::YesClick)),
               {.face = palette::Danger}),
          at::Bottom, {140, 30}, kPageButton);
    // The handler gets the page, the panel's parent, so showing or hiding it takes the cover along
    // and leaves the holder alone.
    handler.ExitPage_NoAd = *panel.parent();
    return handler;
}

}  // namespace game::content
