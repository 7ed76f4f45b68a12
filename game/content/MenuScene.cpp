/*
 * Builds the menu as a tree of screen pages and wires their buttons. BuildMenuSceneFrom gathers
 * the bus prices, creates the manager, and has the page builders store references to their widgets
 * in that manager and in the views. Buttons that lead from one page to another are added once both
 * ends exist. A press then either calls a handler on the manager or a page's component, or just
 * hides one page and shows another. Creation order also decides what covers what. The main page
 * and the garage each have a 3D stage, and they share one turntable of bus models.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PortableMath.h"
#include "engine/Renderer.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/CourseData.h"
#include "game/content/LevelPages.h"
#include "game/content/Scenes.h"
#include "game/content/Themes.h"
#include "game/content/Widgets.h"
#include "game/leaderboard/LeaderboardViews.h"
#include "game/level/GameManager.h"
#include "game/menus/AcceptPage.h"
#include "game/menus/ExitPageHandler.h"
#include "game/menus/KeysPage.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/MenuViews.h"
#include "game/menus/SettingsPage.h"
#include "game/vehicle/AiCar.h"

namespace game::content {

namespace {

// Sets how many cards the level grid gets, whatever the number of courses in the data.
// GameManager::TimeLimits is indexed up to this count, and the grid's 5 by 2 and 2 by 5 sizes in
// BuildLevelSelectionPage are worked out for ten, so these have to change together.
constexpr int kLevelCount = 10;
constexpr engine::Vector2 kCornerButton{84, 84};  // the round buttons in the screen's corners

// A press that shows or hides a page, for as long as the page lives.
void AddShowPage(engine::Button& button, engine::Object& page, bool shown) {
    // The listener outlives this call, so it captures a Ref by value instead of the page
    // parameter. The test inside it turns a press into nothing once the page is gone.
    engine::Ref<engine::Object> target = page;
    // The first argument is the listener's label, such as "Page.Hide(MainPage)". It is put
    // together now, so renaming the page later does not change it.
    button.AddListener((shown ? "Page.Show(" : "Page.Hide(") + page.name() + ")", [target, shown] {
        if (target) target->SetActive(shown);
    });
}

// The plain page changes the main page's play button and the back buttons make.
void AddPageChange(engine::Button& button, engine::Object& hide, engine::Object& show) {
    // Puts two separate listeners on the one button. Both pages have to exist by now, which is why
    // the callers add these buttons after building the pages they join.
    AddShowPage(button, hide, false);
    AddShowPage(button, show, true);
}

void AddBackdrop(engine::Engine& engine, engine::Object& page) {
    // Named after its page, as in "SettingsPageBackdrop", which keeps the names apart between
    // pages. Callers add it before the page's other widgets, so that those are drawn over it.
    Fill(MakeImage(engine, page, page.name() + "Backdrop", "backdrop", palette::Backdrop)
             .gameObject());
}

// The balance in the top right corner, over every menu page.
void BuildCoinBar(engine::Engine& engine, menumanager& manager) {
    // A page of its own instead of a part of the main page, so the page changes, which switch
    // single pages on and off, leave the balance standing.
    engine::Object& bar = MakeScreenPage(engine, "CoinBar", nullptr, true);
    engine::Object& chip = Place(MakePanel(engine, bar, "CoinChip", palette::Chip), at::TopRight,
                                 {-24, -20}, {220, 64});
    Place(MakeImage(engine, chip, "CoinIcon", "coin", palette::Gold), at::Left, {12, 0}, {44, 44});
    manager.TotalCash = MakeText(engine, chip, "TotalCash", "0");
    // Right-aligned, so a longer balance grows leftwards from a fixed edge towards the coin icon.
    Style(*manager.TotalCash,
          {.size = type::Heading, .bold = true, .align = engine::TextAlign::Right});
    Place(*manager.TotalCash, at::Right, {-18, 0}, {150, 52});
}

// Declared ahead because BuildMainPage calls it, while its definition stands further down beside
// the garage's stage.
void BuildMenuStage(engine::Engine& engine, engine::Object& page);

// Makes the parts of the main page that need nothing but the manager and the settings. The play,
// garage, settings and exit buttons lead to pages that do not exist yet, so BuildMenuSceneFrom
// adds them later.
void BuildMainPage(engine::Engine& engine, menumanager& manager, const MenuSettings& settings) {
    engine::Object& page = MakeScreenPage(engine, "MainPage", nullptr, true);
    // The stage is made a child of the page, so hiding the page takes the scenery and its camera
    // away with it.
    BuildMenuStage(engine, page);
    // Sideways the title and the buttons stand in a column on the left, the bus on the right;
    // upright the title is on top, the bus under it and the buttons below.
    PlacePortrait(Place(Style(MakeText(engine, page, "Title", kGameTitle),
                              {.size = type::Hero, .bold = true}),
                        at::TopLeft, {130, -70}, {640, 110}),
                  at::Top, {0, -150}, {680, 110});
    PlacePortrait(
        Place(Style(MakeText(engine, page, "Tagline", "Stunt courses high above the city"),
                    {.size = type::Body, .bold = true, .color = palette::Gold}),
              at::TopLeft, {130, -176}, {640, 40}),
        at::Top, {0, -254}, {680, 40});
    // BuildMenuSceneFrom reads the main page back through this reference, so it has to be set
    // before this function returns.
    manager.MenuPage = page;
    manager.RateUrl = settings.RateUrl;
    manager.MoreGamesUrl = settings.MoreGamesUrl;
    // The foot of the page is one row with gaps of 16: the sound button covers 24 to 108, this one
    // 124 to 324 and More Games 340 to 590. None of them has an upright placement of its own, so a
    // wider button pushes into its neighbour both ways.
    Place(Look(MakeButton(engine, page, "RateBtn", "Rate Us", "menumanager.ShowRate",
                          Call(manager, &menumanager::ShowRate)),
               {.icon = "star", .size = type::Body}),
          at::BottomLeft, {124, 24}, {200, 84});
    Place(Look(MakeButton(engine, page, "MoreGamesBtn", "More Games", "menumanager.ShowMoregames",
                          Call(manager, &menumanager::ShowMoregames)),
               {.icon = "grid", .size = type::Body}),
          at::BottomLeft, {340, 24}, {250, 84});
    // The toggle's faces start as the sound is now: it stays as set across menu openings.
    const bool soundOn = engine.audioListener().volume > 0;
    // Both buttons call the same handler, menumanager::SoundOn. The label and face tell the
    // present state, not what a press will do: "Sound: Off" is the one that shows while the volume
    // is 0.
    engine::Button& on =
        Look(MakeButton(engine, page, "SoundOnBtn", "Sound: On", "menumanager.SoundOn",
                        Call(manager, &menumanager::SoundOn)),
             {.icon = "sound-on"});
    engine::Button& off =
        Look(MakeButton(engine, page, "SoundOffBtn", "Sound: Off", "menumanager.SoundOn",
                        Call(manager, &menumanager::SoundOn)),
             {.face = palette::Disabled, .icon = "sound-off"});
    // The two faces share one spot, so just one of them may be active at a time. The start state
    // comes from soundOn and its negation, and the manager gets both objects so that it can swap
    // them.
    Place(on, at::BottomLeft, {24, 24}, kCornerButton);
    Place(off, at::BottomLeft, {24, 24}, kCornerButton);
    on.gameObject().SetActive(soundOn);
    off.gameObject().SetActive(!soundOn);
    manager.SoundOnBtn = on.gameObject();
    manager.SoundOffBtn = off.gameObject();
}

// A card of the level grid: its number, its time limit, the lock over it while it is locked and
// a mark and its best time once it has been completed.
void BuildLevelCard(engine::Engine& engine, engine::Object& grid, menumanager& manager,
                    LevelSelectionView& view, LevelCardBoards& boards, int level) {
    // BuildLevelSelectionPage repeats these sizes as plain numbers when it sizes the grid, so
    // change them there as well.
    constexpr engine::Vector2 kCard{180, 160};
    constexpr float kGap = 28;
    // Names and visible numbers count from 1, while the handlers and lists take the level from 0:
    // the first card is "LevelBtn1" and calls SelectLevel(0).
    const std::string number = std::to_string(level + 1);
    engine::Button& card = Look(MakeButton(engine, grid, "LevelBtn" + number, "",
                                           "menumanager.SelectLevel(" + std::to_string(level) + ")",
                                           Call(manager, &menumanager::SelectLevel, level)),
                                {.face = palette::Card});
    // Five columns on a screen held sideways, two on one held upright.
    const auto cell = [&](int columns) {
        // The remainder gives the column and the quotient the row; y is negative because it runs
        // down from the grid's top left corner. Level 7 in five columns is column 2, row 1, at
        // (416, -188); in two columns it is column 1, row 3, at (208, -564).
        return engine::Vector2{static_cast<float>(level % columns) * (kCard.x + kGap),
                               -static_cast<float>(level / columns) * (kCard.y + kGap)};
    };
    Place(card, at::TopLeft, cell(5), kCard);
    PlacePortrait(card, at::TopLeft, cell(2), kCard);
    // From the top: the number, the stars earned, the best time, the time limit.
    engine::Object& face = card.gameObject();
    Place(Style(MakeText(engine, face, "LevelNumber" + number, number), {.size = 56, .bold = true}),
          at::Top, {0, -4}, {120, 62});
    engine::Image& stars = MakeImage(engine, face, "LevelStars" + number, "stars", palette::Gold);
    // A single picture holds all the stars, and its fill decides how much of it shows. At 0 the
    // card starts with none.
    stars.fillAmount = 0;
    Place(stars, at::Top, {0, -68}, {108, 30});
    // This list, like the others the card appends to in the view, the boards and the manager, gets
    // one entry per card. An entry's index is therefore its level, and skipping an append for some
    // card would shift the later ones.
    view.stars.emplace_back(stars);
    engine::Text& best = Style(MakeText(engine, face, "LevelBest" + number, ""),
                               {.size = type::Small, .bold = true, .color = palette::Go});
    // The two lower lines are measured from the card's foot: the limit fills 6 to 32 and the best
    // time 32 to 58. In a card 160 high that puts the best time 102 to 128 from the top, just
    // under the stars, which end at 98.
    Place(best, at::Bottom, {0, 32}, {164, 26});
    view.bestTimes.emplace_back(best);
    // The cast drops any fraction of a second. A limit of 95 gives "Limit 1:35", and the two-digit
    // field turns 65 into "Limit 1:05" instead of "Limit 1:5".
    const int seconds = static_cast<int>(GameManager::TimeLimits[static_cast<std::size_t>(level)]);
    // Roomy enough for the largest int: six characters of "Limit ", eight digits of minutes, the
    // colon, two digits of seconds and the terminator make 18.
    char limit[24];
    std::snprintf(limit, sizeof limit, "Limit %d:%02d", seconds / 60, seconds % 60);
    engine::Text& limitLine = Style(MakeText(engine, face, "LevelTime" + number, limit),
                                    {.size = type::Small, .color = palette::Muted});
    Place(limitLine, at::Bottom, {0, 6}, {164, 26});
    boards.lines.emplace_back(limitLine);
    // The limit's text is kept at the same index as the line that shows it, apart from whatever
    // that line is later set to.
    boards.limits.emplace_back(limit);
    // Shown once the level's leaderboard has a time to race.
    engine::Button& race = Look(MakeButton(engine, face, "RaceBtn" + number, "",
                                           "menumanager.RaceGhost(" + std::to_string(level) + ")",
                                           Call(manager, &menumanager::RaceGhost, level)),
                                {.face = palette::Gold, .icon = "flag", .size = type::Small});
    Place(race, at::TopLeft, {8, -8}, {44, 44});
    // Starts hidden, and its object goes into the boards so that they can bring it up for this
    // level.
    race.gameObject().SetActive(false);
    boards.raceButtons.emplace_back(race.gameObject());
    engine::Image& done =
        MakeImage(engine, card.gameObject(), "Done" + number, "check-badge", palette::Go);
    Place(done, at::TopRight, {-8, -8}, {44, 44});
    view.completedMarks.emplace_back(done.gameObject());
    // Made last, so the shade covers everything else on the card. The padlock and the level's name
    // are its children and appear and vanish with it; the name is written again because the card's
    // own number lies under the shade.
    engine::Image& lock =
        MakeImage(engine, card.gameObject(), "Lock" + number, "shade", palette::Shade);
    Fill(lock.gameObject());
    Place(MakeImage(engine, lock.gameObject(), "LockIcon" + number, "lock", palette::Muted),
          at::Centre, {0, 14}, {64, 64});
    Place(Style(MakeText(engine, lock.gameObject(), "LockNumber" + number, "Level " + number),
                {.size = type::Small, .bold = true, .color = palette::Muted}),
          at::Bottom, {0, 12}, {160, 28});
    // The manager gets the card as an object but the lock as its image, both at this level's
    // index.
    manager.levels.emplace_back(card.gameObject());
    manager.locks.emplace_back(lock);
}

// Returns the page, besides storing it in the manager, so that BuildMenuSceneFrom can wire the
// buttons that lead to and from it.
engine::Object& BuildLevelSelectionPage(engine::Engine& engine, menumanager& manager) {
    engine::Object& page = MakeScreenPage(engine, "LevelSelectionPage", nullptr, false);
    AddBackdrop(engine, page);
    auto& view = page.AddComponent<LevelSelectionView>();
    auto& boards = page.AddComponent<LevelCardBoards>();
    PlacePortrait(Place(Style(MakeText(engine, page, "Title", "Select Level"),
                              {.size = type::Title, .bold = true}),
                        at::Top, {0, -30}, {700, 76}),
                  at::Top, {0, -120}, {680, 76});
    engine::Object& grid = engine.CreateObject("LevelGrid", &page);
    // The grid is a bare object made without the widget helpers, so it is given the page's layer
    // by hand.
    grid.SetLayer(page.layer());
    // Cards plus the gaps between them: 1012 by 348 sideways and 388 by 912 upright. The cards are
    // placed from the grid's top left corner, so a wrong size here would put the whole block off
    // centre.
    Place(grid, at::Centre, {0, -36}, {5 * 180 + 4 * 28, 2 * 160 + 28});
    PlacePortrait(grid, at::Centre, {0, -60}, {2 * 180 + 28, 5 * 160 + 4 * 28});
    // Ascending order matters, because the cards append themselves to lists that are later read by
    // level.
    for (int i = 0; i < kLevelCount; ++i) BuildLevelCard(engine, grid, manager, view, boards, i);
    // What the leaderboards said last, quietly, under the grid.
    auto& line = page.AddComponent<LeaderboardLine>();
    // Starts empty; the line's component holds the reference through which the note is set.
    line.text = Style(MakeText(engine, page, "LeaderboardNote", ""),
                      {.size = type::Small, .color = palette::Muted});
    Place(*line.text, at::Bottom, {0, 18}, {1000, 30});
    PlacePortrait(*line.text, at::Bottom, {0, 18}, {680, 30});
    manager.levelSelectionPage = page;
    return page;
}

// A box of the garage's stage that is only looked at: a colour, no collider.
void StagePiece(engine::Engine& engine, const std::string& name, engine::Object& parent,
                engine::Vector3 size, engine::Vector3 centre, engine::Color color) {
    // The box is placed by the renderer's centre while the object itself stays at its parent's
    // origin. The coordinates passed in are therefore in the parent's frame, and they turn with
    // the parent if it turns.
    auto& renderer = engine.CreateObject(name, &parent).AddComponent<engine::Renderer>();
    renderer.shape = engine::RenderShape::Box;
    renderer.size = size;
    renderer.center = centre;
    renderer.color = color;
}

// The main page's stage: the selected bus turning on a lit podium in an arena at dusk, a
// skyline behind it, seen by a camera of its own that keeps the bus clear of
// the buttons (to their right sideways, between the title and them upright).
void BuildMenuStage(engine::Engine& engine, engine::Object& page) {
    engine::Object& stage = engine.CreateObject("MenuStage", &page);
    AddArena(stage);
    StagePiece(engine, "ArenaFloor", stage, {700, 0.2f, 420}, {0, -0.5f, 150},
               {0.06f, 0.07f, 0.13f, 1});
    // Takes the height of the disc's top face, not of its middle. The rim, with its top at -0.12
    // and 0.3 tall, is centred at -0.27 and reaches down to -0.42.
    auto round = [&engine, &stage](const std::string& name, float across, float tall, float top,
                                   engine::Color colour) {
        auto& disc = engine.CreateObject(name, &stage).AddComponent<engine::Renderer>();
        disc.shape = engine::RenderShape::Cylinder;
        disc.size = {across, tall, across};
        disc.center = {0, top - tall / 2, 0};
        disc.color = colour;
    };
    // The rim, the glow and the base each lie lower and wider than the one before, so a ring of
    // each stays in view. Their tops are above the floor's, which is at -0.4. The rim has the
    // measures of the garage's TurntableRim, since the same turntable stands inside both.
    round("PodiumRim", 13.4f, 0.3f, -0.12f, {1.0f, 0.72f, 0.12f, 1});
    round("PodiumGlow", 14.4f, 0.1f, -0.3f, {0.35f, 1.3f, 2.0f, 1});
    round("PodiumBase", 17.5f, 0.45f, -0.36f, {0.06f, 0.07f, 0.13f, 1});
    round("PodiumStep", 22.0f, 0.3f, -0.62f, {0.1f, 0.11f, 0.16f, 1});
    // A skyline behind the arena: towers of a few heights, lit from the front.
    for (int k = 0; k < 30; ++k) {
        const float t = static_cast<float>(k);
        // Waves of different lengths stand in for random numbers, so the skyline looks uneven yet
        // comes out alike on each run. The towers are 23 apart, shifted by up to 6 either way,
        // from about -330 to 337.
        const float x = -330 + t * 23 + 6 * engine::portable::Sin(t * 2.3f);
        // The wave is moved into the range 0 to 1 before it is scaled, which gives heights from 14
        // to 44. Towers 3, 10, 17 and 24, counted from 0, get 34 more and stand out as the tall
        // ones.
        const float tall = 14 + 30 * (0.5f + 0.5f * engine::portable::Sin(t * 1.7f + 0.4f)) +
                           (k % 7 == 3 ? 34.0f : 0.0f);
        const float wide = 14 + 10 * (0.5f + 0.5f * engine::portable::Cos(t * 0.9f));
        const float depth = 330 + 50 * (0.5f + 0.5f * engine::portable::Sin(t * 3.1f));
        // Runs from 0.6 to 1 and scales all three colour channels alike, so the towers differ in
        // brightness but keep one hue.
        const float shade = 0.8f + 0.2f * engine::portable::Sin(t * 1.3f);
        // Half the height less 0.5 puts each tower's foot at -0.5, inside the floor slab, whose
        // top is at -0.4. No gap can show under it, whatever its height.
        StagePiece(engine, "ArenaTower" + std::to_string(k + 1), stage, {wide, tall, wide},
                   {x, tall / 2 - 0.5f, depth}, {0.09f * shade, 0.11f * shade, 0.22f * shade, 1});
    }
    // A child of the stage, so it goes off with the main page.
    engine::Object& camera = engine.CreateObject("MenuCamera", &stage);
    auto& view = camera.AddComponent<engine::Camera>();
    view.fieldOfView = 34;
    view.backgroundColor = {0.05f, 0.07f, 0.24f, 1};
    // The garage's camera uses the same framing component, but here the width and height are set
    // as well. The wide offset is for the screen held sideways, where the bus stands beside the
    // buttons; the tall offset is for the upright one, where it stands between the title and the
    // buttons.
    auto& framing = camera.AddComponent<GarageCamera>();
    framing.target = {0, 2.2f, 0};
    framing.width = 16;
    framing.height = 15;
    framing.pitch = 10;
    framing.tallPitch = 10;
    framing.wideOffset = {0.36f, -0.12f};
    framing.tallOffset = {0, 0.04f};
}

// The garage's stage: a showroom's floor and back wall round an octagonal plinth that turns with
// the bus on it, seen by a camera of its own. Each bus is the level's own model, held still: it
// is shown, not driven. The camera looks a little over the bus, so that it stands in the band
// between the name at the top and the stats and buttons at the foot.
void BuildTurntable(engine::Engine& engine, engine::Object& page, menumanager& manager,
                    const GameData& data) {
    // The room belongs to the garage page and is hidden with it. The turntable and the garage's
    // camera are made at the root further down and are not.
    engine::Object& stage = engine.CreateObject("GarageStage", &page);
    AddShowroom(stage);
    // The slab is 0.2 thick around -0.5, so its top is at -0.4. The seams, the skirting and the
    // turntable's base are set against that height.
    StagePiece(engine, "GarageFloor", stage, {160, 0.2f, 120}, {0, -0.5f, 20},
               {0.24f, 0.26f, 0.32f, 1});
    StagePiece(engine, "GarageWall", stage, {160, 60, 1}, {0, 20, 60}, {0.11f, 0.14f, 0.23f, 1});
    // Tiles of polished stone: seams every 8 m across and along the floor.
    for (int k = -8; k <= 8; ++k) {
        // The seams across run from x = -60 at k = -8 to x = 68 at k = 8. Each is centred at -0.39
        // and 0.02 thick, so its top rises 0.02 above the floor; lying flush with it, the two
        // surfaces would flicker against each other.
        const float at = static_cast<float>(k) * 8;
        StagePiece(engine, "GarageSeamAcross" + std::to_string(k + 9), stage, {0.12f, 0.02f, 120},
                   {at + 4, -0.39f, 20}, {0.17f, 0.18f, 0.23f, 1});
        // The seams along the floor start at k = -3, which is z = -4, and k + 4 numbers them from
        // 1.
        if (k >= -3)
            StagePiece(engine, "GarageSeamAlong" + std::to_string(k + 4), stage,
                       {160, 0.02f, 0.12f}, {0, -0.39f, at + 20}, {0.17f, 0.18f, 0.23f, 1});
    }
    // Pillars along the wall between tall panels, and a strip of light along it.
    for (int k = -6; k <= 6; ++k)
        StagePiece(engine, "GaragePillar" + std::to_string(k + 7), stage, {1.6f, 60, 1.2f},
                   {static_cast<float>(k) * 12, 20, 59.2f}, {0.17f, 0.2f, 0.3f, 1});
    // The strip's front, at z = 58.3, lies before the pillars' fronts at 58.6, so the light runs
    // on unbroken across them. The skirting's front, at 58.7, is just behind, so the pillars
    // interrupt it.
    StagePiece(engine, "GarageLightStrip", stage, {160, 0.35f, 0.4f}, {0, 1.1f, 58.5f},
               {1.3f, 1.45f, 2.0f, 1});
    StagePiece(engine, "GarageSkirting", stage, {160, 0.9f, 0.6f}, {0, 0.0f, 59},
               {0.06f, 0.07f, 0.1f, 1});
    // At the root, so that the main page's stage shows the selected bus on it too.
    engine::Object& turntable = engine.CreateObject("Turntable");
    // The order below counts: the plinth and the bus models are made as children of this object,
    // so whatever turns it turns them together.
    turntable.AddComponent<Turntable>();
    // The first bus shown faces the player three-quarters on.
    turntable.transform().SetLocalRotation(engine::Quaternion::Euler(0, 145, 0));
    // The plinth the buses stand on is felt as two crossed squares and seen as a round table.
    for (int i = 0; i < 2; ++i) {
        engine::Object& plinth = engine.CreateObject("Plinth" + std::to_string(i + 1), &turntable);
        auto& box = plinth.AddComponent<engine::BoxCollider>();
        // At 0.4 high and centred at -0.2, the box has its top at exactly 0, level with the round
        // top that is drawn there. Changing the height means moving the centre by half as much.
        box.size = {11, 0.4f, 11};
        box.center = {0, -0.2f, 0};
        plinth.AddComponent<engine::Renderer>().SetEnabled(false);
        // The first square stays straight and the second is turned by 45 degrees, so their corners
        // alternate around the centre.
        plinth.transform().SetLocalRotation(engine::Quaternion::Euler(0, 45.0f * i, 0));
    }
    // As on the main page's stage, top is the height of the upper face. The parent is passed in
    // here because some discs turn and others stand still.
    auto round = [&engine](const std::string& name, engine::Object& parent, float across,
                           float tall, float top, engine::Color colour) {
        auto& disc = engine.CreateObject(name, &parent).AddComponent<engine::Renderer>();
        disc.shape = engine::RenderShape::Cylinder;
        disc.size = {across, tall, across};
        disc.center = {0, top - tall / 2, 0};
        disc.color = colour;
    };
    // The top hangs on the turntable, so it turns with the bus and is there for both stages. The
    // rim and base hang on the garage's stage, stand still and vanish with the page; the main page
    // has a podium of its own in their place.
    round("TurntableTop", turntable, 12.4f, 0.42f, 0.0f, {0.5f, 0.54f, 0.62f, 1});
    round("TurntableRim", stage, 13.4f, 0.3f, -0.12f, {0.85f, 0.62f, 0.12f, 1});
    round("TurntableBase", stage, 14.6f, 0.2f, -0.36f, {0.12f, 0.13f, 0.17f, 1});
    for (std::size_t i = 0; i < data.buses.size(); ++i) {
        // Builds the same object that the level does, and the lines after it undo what would make
        // it act as the player's bus.
        engine::Object& model = BuildBus(engine, data.buses[i], static_cast<int>(i) + 1);
        model.SetName("GarageBus" + std::to_string(i + 1));
        // BuildBus gives the bus the MyPlayer tag. Taking it off keeps a search for the player's
        // vehicle by that tag from finding one of the garage's models.
        model.SetTag(engine::kUntagged);
        model.SetParent(&turntable, false);
        // Set after the change of parent, because the position is relative to the turntable. The
        // bus is raised by its own ride height above the table's top at 0.
        model.transform().SetLocalPosition({0, data.buses[i].build.rideHeight, 0});
        // Kinematic, so that gravity and contacts do not move the model off its place. Neither
        // this body nor the controller below is checked for null, so BuildBus has to provide both
        // for each bus.
        model.GetComponent<engine::Rigidbody>()->isKinematic = true;
        model.GetComponent<AiCar>()->SetEnabled(false);
        model.SetActive(false);
        // Appended in the order of data.buses, which the prices and the garage view's stats follow
        // too, so one index picks the same bus in all three. The models start inactive, since they
        // all stand on the same spot.
        manager.Allbus.emplace_back(model);
    }
    // Made at the root, unlike the main page's camera, so hiding the garage page does not switch
    // it off.
    engine::Object& camera = engine.CreateObject("GarageCamera");
    auto& view = camera.AddComponent<engine::Camera>();
    view.fieldOfView = 34;
    // The same colour as GarageWall, so the edge of the wall does not stand out against what lies
    // beyond it.
    view.backgroundColor = {0.11f, 0.14f, 0.23f, 1};
    // Upright, the camera looks down from higher, so that the floor and the turntable fill the
    // band between the name and the stats, and the bus stands in its middle.
    auto& framing = camera.AddComponent<GarageCamera>();
    framing.target = {0, 2.6f, 0};
    framing.tallPitch = 16;
    framing.tallOffset = {0, 0.14f};
}

// Stat shares of the garage's best bus: what the proving ground measured of each (top speed,
// 0-50 against the quickest, lateral grip); the design's own figures (top speed, pulling power
// per tonne, tyre grip) when a bus has no measured figures, so that every bar compares alike.
std::vector<GarageView::Bus> GarageBuses(const GameData& data) {
    // One bus without measured figures switches the whole list to the design figures. Mixing the
    // two would set values of different kinds against each other.
    const bool measured = std::all_of(data.buses.begin(), data.buses.end(),
                                      [](const BusDesign& d) { return d.measured.has_value(); });
    struct Stats {
        float topSpeed, acceleration, grip;
    };
    auto stats = [measured](const BusDesign& d) -> Stats {
        // The time is inverted so that more is better, as with the other two stats: 4 seconds
        // gives 0.25 and 8 seconds 0.125, half the bar. A measured time must therefore not be
        // zero.
        if (measured)
            return {d.measured->topSpeed, 1 / d.measured->zeroToFifty, d.measured->lateralG};
        return {d.build.maxspeed, d.build.maxEngineTorque * d.build.finalRatio / d.build.mass,
                d.build.grip};
    };
    // Starting above zero keeps the divisions below defined even when a stat is 0 for all the
    // buses; their bars then come out empty.
    Stats best{1, 1e-6f, 1e-6f};
    for (const BusDesign& d : data.buses) {
        const Stats s = stats(d);
        // Each stat keeps its own maximum, so the three best values may come from three different
        // buses, and no bus need have a full bar in all of them.
        best = {std::max(best.topSpeed, s.topSpeed), std::max(best.acceleration, s.acceleration),
                std::max(best.grip, s.grip)};
    }
    std::vector<GarageView::Bus> buses;
    for (const BusDesign& d : data.buses) {
        const Stats s = stats(d);
        // The speed is rounded to a whole number for the text, while the bar uses the exact value:
        // 90 against a best of 120 fills 0.75. The values are given by position, so their order
        // has to follow the fields of GarageView::Bus.
        buses.push_back({d.name, static_cast<int>(std::lround(s.topSpeed)),
                         s.topSpeed / best.topSpeed, s.acceleration / best.acceleration,
                         s.grip / best.grip});
    }
    return buses;
}

void BuildStats(engine::Engine& engine, engine::Object& page, GarageView& view) {
    engine::Object& panel =
        Place(MakePanel(engine, page, "StatsPanel"), at::BottomLeft, {24, 24}, {400, 204});
    // Upright, the garage's foot is one stack: the action button from 24 to 124, the price or
    // badge from 140 to 204, the note on missing coins from 218 to 254, and this panel from 264. A
    // taller part means moving all those above it.
    PlacePortrait(panel, at::Bottom, {0, 264}, {400, 204});
    // This order fixes the index in view.statBars: 0 for top speed, 1 for acceleration and 2 for
    // grip.
    const char* names[] = {"Top Speed", "Acceleration", "Grip"};
    for (int i = 0; i < 3; ++i) {
        // Rows start 62 apart, at -18, -80 and -142, with each bar 34 below its name. The last bar
        // ends 192 down, inside the panel's 204.
        const float top = -18.0f - 62.0f * static_cast<float>(i);
        Place(Style(MakeText(engine, panel, "Stat" + std::to_string(i + 1), names[i]),
                    {.size = type::Body, .bold = true, .align = engine::TextAlign::Left}),
              at::TopLeft, {22, top}, {220, 30});
        engine::Image& bar =
            MakeImage(engine, panel, "StatBar" + std::to_string(i + 1), "bar", palette::Gold);
        Place(bar, at::TopLeft, {22, top - 34}, {356, 16});
        view.statBars[static_cast<std::size_t>(i)] = bar;
    }
    // Shares the first row with the "Top Speed" label, at the same height but against the right
    // edge. It starts empty and is filled through the view.
    view.topSpeedText = MakeText(engine, panel, "TopSpeedText", "");
    Style(*view.topSpeedText,
          {.size = type::Body, .color = palette::Muted, .align = engine::TextAlign::Right});
    Place(*view.topSpeedText, at::TopRight, {-22, -18}, {160, 30});
}

// The buttons and what the shown bus costs: a price tag, or an owned badge; the note of the
// coins missing.
void BuildGarageActions(engine::Engine& engine, engine::Object& page, menumanager& manager,
                        GarageView& view) {
    constexpr engine::Vector2 kAction{340, 100};
    engine::Button& select = Look(MakeButton(engine, page, "SelBtn", "Play", "menumanager.Play",
                                             Call(manager, &menumanager::Play)),
                                  {.face = palette::Go, .icon = "play", .size = type::Heading});
    engine::Button& buy = Look(MakeButton(engine, page, "CostBtn", "Buy", "menumanager.BuyBtnFun",
                                          Call(manager, &menumanager::BuyBtnFun)),
                               {.face = palette::Gold, .icon = "cart", .size = type::Heading});
    // Play and Buy get the same place in both layouts, so they must not be active together. The
    // manager holds both objects in order to switch between them.
    for (engine::Button* action : {&select, &buy}) {
        Place(*action, at::BottomRight, {-24, 24}, kAction);
        PlacePortrait(*action, at::Bottom, {0, 24}, kAction);
    }
    manager.SelBtn = select.gameObject();
    manager.CostBtn = buy.gameObject();
    // The view needs the button's own image to recolour it between buyColor and cannotBuyColor.
    // The image is dereferenced unchecked, so it relies on MakeButton putting one on the button's
    // object.
    view.buyFace = *buy.gameObject().GetComponent<engine::Image>();
    view.buyColor = palette::Gold;
    view.cannotBuyColor = palette::Disabled;

    // Stands 16 above the action buttons, which end at 124. The owned badge further down has the
    // same place and size, so the view may show one or the other but not both.
    engine::Object& tag = Place(MakePanel(engine, page, "PriceTag", palette::Chip), at::BottomRight,
                                {-24, 140}, {340, 64});
    PlacePortrait(tag, at::Bottom, {0, 140}, {340, 64});
    Place(MakeImage(engine, tag, "PriceIcon", "coin", palette::Gold), at::Left, {18, 0}, {44, 44});
    // The number belongs to the manager, while the tag around it belongs to the view: one sets the
    // price and the other decides whether it is seen.
    manager.priceText = MakeText(engine, tag, "priceText", "0");
    Style(*manager.priceText, {.size = type::Heading, .bold = true, .color = palette::Gold});
    Place(*manager.priceText, at::Centre, {20, 0}, {220, 52});
    view.priceTag = tag;
    // A bus not owned stands as a dark silhouette behind a padlock.
    engine::Image& padlock = MakeImage(engine, page, "LockedIcon", "lock", palette::Gold);
    Place(padlock, at::Centre, {0, 20}, {110, 110});
    view.lockedIcon = padlock.gameObject();

    engine::Object& badge = Place(MakePanel(engine, page, "OwnedBadge", palette::Chip),
                                  at::BottomRight, {-24, 140}, {340, 64});
    PlacePortrait(badge, at::Bottom, {0, 140}, {340, 64});
    Place(MakeImage(engine, badge, "OwnedIcon", "check-badge", palette::Go), at::Left, {18, 0},
          {44, 44});
    Place(Style(MakeText(engine, badge, "OwnedText", "Owned"),
                {.size = type::Heading, .bold = true, .color = palette::Go}),
          at::Centre, {20, 0}, {220, 52});
    view.ownedBadge = badge;

    // Empty until there is something to say, so it needs no switching on and off. Sideways it sits
    // 8 above the price tag, which ends at 204.
    view.moreCoins = MakeText(engine, page, "MoreCoins", "");
    Style(*view.moreCoins, {.size = type::Body, .bold = true, .color = palette::Warning});
    Place(*view.moreCoins, at::BottomRight, {-24, 212}, {340, 36});
    PlacePortrait(*view.moreCoins, at::Bottom, {0, 218}, {340, 36});
}

// Joins the garage's two halves: the manager takes the clicks and holds the buttons, prices and
// models, and the view holds the texts and bars that describe the bus on show.
engine::Object& BuildGarage(engine::Engine& engine, menumanager& manager,
                            const MenuSettings& settings, const GameData& data) {
    engine::Object& page = MakeScreenPage(engine, "UpgradePage", nullptr, false);
    auto& view = page.AddComponent<GarageView>();
    // The view is given the manager here because it has to know which bus is selected.
    view.garage = manager;
    view.buses = GarageBuses(data);
    // Upright, the header sits under the back button and the balance.
    PlacePortrait(Place(Style(MakeText(engine, page, "Title", "GARAGE"),
                              {.size = type::Body, .bold = true, .color = palette::Muted}),
                        at::Top, {0, -26}, {400, 34}),
                  at::Top, {0, -120}, {400, 34});
    view.busName = MakeText(engine, page, "BusName", "");
    Style(*view.busName, {.size = type::Title, .bold = true});
    Place(*view.busName, at::Top, {0, -60}, {820, 70});
    PlacePortrait(*view.busName, at::Top, {0, -154}, {680, 70});
    view.busCounter = MakeText(engine, page, "BusCounter", "");
    Style(*view.busCounter, {.size = type::Body, .color = palette::Muted});
    Place(*view.busCounter, at::Top, {0, -132}, {300, 32});
    PlacePortrait(*view.busCounter, at::Top, {0, -226}, {300, 32});
    BuildTurntable(engine, page, manager, data);
    // The prices were gathered from the same data.buses that BuildTurntable walks, so price i
    // belongs to model i. BuildMenuSceneFrom has to fill them before it calls this function.
    manager.carsPrice = settings.carsPrice;
    Place(Look(MakeButton(engine, page, "PrevBtn", "<", "menumanager.PrevClick",
                          Call(manager, &menumanager::PrevClick)),
               {.icon = "arrow-left"}),
          at::Left, {28, 40}, {100, 100});
    Place(Look(MakeButton(engine, page, "NextBtn", ">", "menumanager.NextClick",
                          Call(manager, &menumanager::NextClick)),
               {.icon = "arrow-right"}),
          at::Right, {-28, 40}, {100, 100});
    BuildStats(engine, page, view);
    BuildGarageActions(engine, page, manager, view);
    manager.UpgradePage = page;
    return page;
}

// Shown on the first run only. Its close button is a plain page change: nothing in the game's
// code closes it.
void BuildConsentPage(engine::Engine& engine, menumanager& manager, const MenuSettings& settings) {
    // Made switched off; the reference stored in the manager at the end is what lets it be opened.
    engine::Object& page = MakeScreenPage(engine, "AcceptPage", nullptr, false);
    page.AddComponent<engine::ModalPage>();
    auto& consent = page.AddComponent<AcceptPage>();
    consent.TermsOfUseUrl = settings.TermsOfUseUrl;
    consent.PrivacyPolicyUrl = settings.PrivacyPolicyUrl;
    engine::Object& panel =
        Place(MakePanel(engine, page, "AcceptPanel"), at::Centre, {0, 0}, {800, 480});
    PlacePortrait(panel, at::Centre, {0, 0}, {680, 520});
    Place(Style(MakeText(engine, panel, "Title", "Before you play"),
                {.size = type::Title, .bold = true}),
          at::Top, {0, -36}, {720, 70});
    Place(Style(MakeText(engine, panel, "AcceptText",
                         "Ads keep this game free. Please read our\nTerms of Use and Privacy "
                         "Policy before you play."),
                {.size = type::Body, .color = palette::Muted}),
          at::Top, {0, -124}, {720, 84});
    // What waits behind the page, on a chip between the note and the links.
    engine::Object& chip =
        Place(MakePanel(engine, panel, "AcceptChip", palette::Chip), at::Top, {0, -214}, {560, 52});
    Place(MakeImage(engine, chip, "AcceptTrophy", "trophy", palette::Gold), at::Left, {14, 0},
          {36, 36});
    // Fixed words, not counted from the data, so a change in the number of courses, buses or
    // worlds has to be made here by hand.
    Place(Style(MakeText(engine, chip, "AcceptWhat", "10 stunt courses  ·  12 buses  ·  5 worlds"),
                {.size = type::Body, .bold = true, .color = palette::Gold}),
          at::Centre, {18, 0}, {480, 40});
    engine::Button& terms =
        Look(MakeButton(engine, panel, "TermsBtn", "Terms of Use", "AcceptPage.Termsofuse",
                        Call(consent, &AcceptPage::Termsofuse)),
             {.face = palette::Clear, .size = type::Body});
    engine::Button& privacy =
        Look(MakeButton(engine, panel, "PrivacyBtn", "Privacy Policy", "AcceptPage.privacypolicy",
                        Call(consent, &AcceptPage::privacypolicy)),
             {.face = palette::Clear, .size = type::Body});
    // With a clear face only the text shows, so its colour is what marks these two as links. The
    // text is read from the button's own object, where MakeButton has to have put it.
    for (engine::Button* link : {&terms, &privacy})
        link->gameObject().GetComponent<engine::Text>()->color = palette::Link;
    Place(terms, at::Bottom, {-170, 150}, {300, 60});
    Place(privacy, at::Bottom, {170, 150}, {300, 60});
    engine::Button& accept = Look(MakePlainButton(engine, panel, "AcceptBtn", "Accept"),
                                  {.face = palette::Go, .icon = "check", .size = type::Heading});
    // Hides this page and shows nothing, because the main page has stayed open behind it.
    AddShowPage(accept, page, false);
    Place(accept, at::Bottom, {0, 34}, {380, 100});
    manager.AcceptPage = page;
}

// One row of the settings page: its name, the value between two arrows that step it.
void BuildSettingsRow(engine::Engine& engine, engine::Object& panel, SettingsPage& page,
                      SettingsPage::Row row, const std::string& key, const std::string& label) {
    // The row's number is its place on the panel as well as its slot in page.values. Rows are 64
    // apart: row 3 starts at -292, and row 6 starts at -484 and ends at -544, just above the
    // server line at -548.
    const float top = -100.0f - 64.0f * static_cast<float>(row);
    Place(Style(MakeText(engine, panel, key + "Label", label),
                {.size = type::Body, .bold = true, .align = engine::TextAlign::Left}),
          at::TopLeft, {32, top}, {250, 60});
    engine::Text& value = MakeText(engine, panel, key + "Value", "");
    Style(value, {.size = type::Body});
    // Measured from the right edge, the next arrow covers 24 to 84, the value 98 to 318 and the
    // previous arrow 330 to 390, so the value sits between its arrows.
    Place(value, at::TopRight, {-98, top}, {220, 60});
    page.values[static_cast<std::size_t>(row)] = value;
    // The first half of the listeners' labels, finished below as in "SettingsPage.Step(Sound,
    // -1)". It is text for naming; what runs is the bound call with the row and the step of -1 or
    // 1.
    const std::string handler = "SettingsPage.Step(" + key + ", ";
    Place(Look(MakeButton(engine, panel, key + "PrevBtn", "<", handler + "-1)",
                          Call(page, &SettingsPage::Step, row, -1)),
               {.icon = "arrow-left"}),
          at::TopRight, {-330, top}, {60, 60});
    Place(Look(MakeButton(engine, panel, key + "NextBtn", ">", handler + "+1)",
                          Call(page, &SettingsPage::Step, row, 1)),
               {.icon = "arrow-right"}),
          at::TopRight, {-24, top}, {60, 60});
}

// The keyboard's driving keys, each changed by pressing its button and then the new key; over
// the settings page, to which its back button returns.
engine::Object& BuildKeysPage(engine::Engine& engine, engine::Object& settingsPage) {
    engine::Object& page = MakeScreenPage(engine, "KeysPage", nullptr, false);
    page.AddComponent<engine::ModalPage>();
    // Added switched off, since the page wants a key just between the press on a row's button and
    // the new key.
    page.AddComponent<engine::ListensForKeys>().SetEnabled(false);
    AddBackdrop(engine, page);
    auto& keysPage = page.AddComponent<KeysPage>();
    engine::Object& panel =
        Place(MakePanel(engine, page, "KeysPanel"), at::Centre, {0, 0}, {860, 640});
    PlacePortrait(panel, at::Centre, {0, 0}, {680, 640});
    Place(Style(MakeText(engine, panel, "Title", "Keys"), {.size = type::Title, .bold = true}),
          at::Top, {0, -24}, {600, 64});
    for (int row = 0; row < KeyActionCount; ++row) {
        // The same row number picks the action, sets the height and is handed to KeysPage::Listen,
        // so the rows follow the order of KeyActions().
        const KeyAction& action = KeyActions()[static_cast<std::size_t>(row)];
        // The action's key also starts the names of the row's widgets, so two actions must not
        // share one.
        const std::string name(action.key);
        const float top = -100.0f - 76.0f * static_cast<float>(row);
        Place(Style(MakeText(engine, panel, name + "Label", std::string(action.label)),
                    {.size = type::Body, .bold = true, .align = engine::TextAlign::Left}),
              at::TopLeft, {32, top}, {300, 60});
        engine::Button& change = Look(MakeButton(engine, panel, name + "Btn", "",
                                                 "KeysPage.Listen(" + std::to_string(row) + ")",
                                                 Call(keysPage, &KeysPage::Listen, row)),
                                      {.size = type::Body});
        // The button's own label serves as the value, so the key's name shows on the button that
        // changes it. It starts empty and is filled through this reference.
        keysPage.values[static_cast<std::size_t>(row)] =
            *change.gameObject().GetComponent<engine::Text>();
        Place(change, at::TopRight, {-24, top}, {300, 64});
    }
    engine::Button& defaults =
        Look(MakeButton(engine, panel, "KeysDefaultsBtn", "Defaults", "KeysPage.Defaults",
                        Call(keysPage, &KeysPage::Defaults)),
             {.size = type::Body});
    Place(defaults, at::Bottom, {-170, 24}, {300, 84});
    engine::Button& back = Look(MakePlainButton(engine, panel, "KeysBackBtn", "Back"),
                                {.icon = "back", .size = type::Body});
    AddPageChange(back, page, settingsPage);
    Place(back, at::Bottom, {170, 24}, {300, 84});
    return page;
}

// Covers the main page while it is open; its back button returns to it.
engine::Object& BuildSettingsPage(engine::Engine& engine, engine::Object& mainPage) {
    // Takes the main page as an argument because its back button needs a page to return to, so the
    // main page has to be built first.
    engine::Object& page = MakeScreenPage(engine, "SettingsPage", nullptr, false);
    page.AddComponent<engine::ModalPage>();
    AddBackdrop(engine, page);
    auto& settings = page.AddComponent<SettingsPage>();
    engine::Object& panel =
        Place(MakePanel(engine, page, "SettingsPanel"), at::Centre, {0, 0}, {860, 700});
    PlacePortrait(panel, at::Centre, {0, 0}, {680, 700});
    Place(Style(MakeText(engine, panel, "Title", "Settings"), {.size = type::Title, .bold = true}),
          at::Top, {0, -24}, {600, 64});
    using Row = SettingsPage::Row;
    BuildSettingsRow(engine, panel, settings, Row::Sound, "Sound", "Sound volume");
    BuildSettingsRow(engine, panel, settings, Row::Music, "Music", "Music volume");
    BuildSettingsRow(engine, panel, settings, Row::Controls, "Controls", "Controls");
    BuildSettingsRow(engine, panel, settings, Row::Camera, "Camera", "Camera");
    BuildSettingsRow(engine, panel, settings, Row::Quality, "Quality", "Graphics");
    BuildSettingsRow(engine, panel, settings, Row::Ghost, "Ghost", "Ghost bus");
    BuildSettingsRow(engine, panel, settings, Row::Leaderboards, "Leaderboards", "Leaderboards");
    // Starts empty and is filled through the component. It is kept out of the rows because it has
    // no arrows and takes no step.
    settings.server = Style(MakeText(engine, panel, "LeaderboardServer", ""),
                            {.size = type::Small, .color = palette::Muted});
    Place(*settings.server, at::TopLeft, {32, -548}, {796, 30});
    PlacePortrait(*settings.server, at::TopLeft, {32, -548}, {616, 30});
    engine::Button& back = Look(MakePlainButton(engine, panel, "SettingsBackBtn", "Back"),
                                {.icon = "back", .size = type::Body});
    AddPageChange(back, page, mainPage);
    Place(back, at::Bottom, {0, 24}, {300, 84});
    engine::Button& keysButton = Look(MakePlainButton(engine, panel, "SettingsKeysBtn", "Keys"),
                                      {.icon = "keyboard", .size = type::Body});
    // The keys page is built right here, as an argument, because it needs this page for its own
    // back button. Being made after it, it also lies over it.
    AddPageChange(keysButton, page, BuildKeysPage(engine, page));
    Place(keysButton, at::TopRight, {-24, -24}, {180, 64});
    return page;
}

}  // namespace

// The main menu: main page, level selection, garage, settings, consent page, coin balance and exit
// page.
void BuildMenuScene(engine::Engine& engine) {
    BuildMenuSceneFrom(engine, ShippedData());
}

// Builds the menu from the data passed in, so another set of courses and buses can be used in
// place of the shipped one.
void BuildMenuSceneFrom(engine::Engine& engine, const GameData& data) {
    MenuSettings settings;
    // Done before any page is built, because BuildGarage hands the prices on to the manager. They
    // keep the order of data.buses.
    for (const BusDesign& bus : data.buses) settings.carsPrice.push_back(bus.price);
    auto& manager = engine.CreateObject("menumanager").AddComponent<menumanager>();

    // The order is part of the layout and of the wiring: the main page sets manager.MenuPage,
    // which is read below, and the coin bar comes after the three pages so that it is drawn over
    // them.
    BuildMainPage(engine, manager, settings);
    engine::Object& levelSelection = BuildLevelSelectionPage(engine, manager);
    engine::Object& garage = BuildGarage(engine, manager, settings, data);
    BuildCoinBar(engine, manager);

    engine::Object& mainPage = *manager.MenuPage;
    engine::Button& play = Look(MakePlainButton(engine, mainPage, "PlayBtn", "Play"),
                                {.face = palette::Go, .icon = "play", .size = 52});
    AddPageChange(play, mainPage, levelSelection);
    // Sideways the column is centred on x = 450: the title spans 130 to 770, this button 240 to
    // 660 and the garage button 290 to 610. A change of width needs its x moved by half as much.
    Place(play, at::Left, {240, -20}, {420, 128});
    PlacePortrait(play, at::Bottom, {0, 330}, {420, 128});
    engine::Button& toGarage =
        Look(MakePlainButton(engine, mainPage, "GarageBtn", "Garage"), {.icon = "garage"});
    AddPageChange(toGarage, mainPage, garage);
    Place(toGarage, at::Left, {290, -160}, {320, 88});
    PlacePortrait(toGarage, at::Bottom, {0, 232}, {320, 88});
    engine::Button& levelBack =
        Look(MakePlainButton(engine, levelSelection, "LevelBackBtn", "Back"), {.icon = "back"});
    AddPageChange(levelBack, levelSelection, mainPage);
    Place(levelBack, at::TopLeft, {24, -20}, kCornerButton);
    engine::Button& garageBack =
        Look(MakePlainButton(engine, garage, "GarageBackBtn", "Back"), {.icon = "back"});
    // Back leads to the level selection however the garage was opened, the main page's own garage
    // button included.
    AddPageChange(garageBack, garage, levelSelection);
    Place(garageBack, at::TopLeft, {24, -20}, kCornerButton);
    engine::Object& settingsPage = BuildSettingsPage(engine, mainPage);
    engine::Button& toSettings =
        Look(MakePlainButton(engine, mainPage, "SettingsBtn", "Settings"), {.size = type::Body});
    AddPageChange(toSettings, mainPage, settingsPage);
    Place(toSettings, at::BottomRight, {-24, 24}, {220, 84});
    // Upright, the buttons stack from the foot: the row of small ones from 24 to 108, this one
    // from 132 to 216, the garage from 232 to 320 and play from 330 to 458.
    PlacePortrait(toSettings, at::Bottom, {0, 132}, {320, 84});
    BuildConsentPage(engine, manager, settings);
    // Last, so that the confirmation covers every other page.
    ExitPageHandler& exit = BuildExitPage(engine);
    // The exit button comes after the exit page because its listener needs the handler. It is
    // still covered by the confirmation, as it belongs to the main page, which was made earlier.
    Place(Look(MakeButton(engine, mainPage, "ExitBtn", "Exit", "ExitPageHandler.Open",
                          Call(exit, &ExitPageHandler::Open)),
               {.face = palette::Danger, .icon = "exit"}),
          at::TopLeft, {24, -20}, kCornerButton);
}

}  // namespace game::content
