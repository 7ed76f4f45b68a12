#include <string>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "game/content/CourseData.h"
#include "game/content/LevelPages.h"
#include "game/content/Scenes.h"
#include "game/content/Widgets.h"
#include "game/menus/AcceptPage.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuSettings.h"

namespace game::content {

namespace {

constexpr int kLevelCount = 10;

// A button handler that calls a component's method for as long as the component lives.
template <class C, class... Args>
std::function<void()> Call(C& component, void (C::*method)(Args...), Args... args) {
    engine::Ref<C> target = component;
    return [target, method, args...] {
        if (target) (target.get()->*method)(args...);
    };
}

// The plain page changes the main page's play button and the back buttons make.
void AddPageChange(engine::Button& button, engine::Object& hide, engine::Object& show) {
    engine::Ref<engine::Object> hidden = hide, shown = show;
    button.AddListener("Page.Hide(" + hide.name() + ")", [hidden] {
        if (hidden) hidden->SetActive(false);
    });
    button.AddListener("Page.Show(" + show.name() + ")", [shown] {
        if (shown) shown->SetActive(true);
    });
}

engine::Button& MakePlainButton(engine::Engine& engine, engine::Object& parent,
                                const std::string& name, const std::string& label) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.SetLayer(5);
    object.AddComponent<engine::Text>().text = label;
    return object.AddComponent<engine::Button>();
}

void BuildMainPage(engine::Engine& engine, menumanager& manager, const MenuSettings& settings) {
    engine::Object& page = MakePage(engine, "MainPage", nullptr, true);
    MakeText(engine, page, "Title", "Bus Stunt Driver");
    manager.MenuPage = page;
    manager.RateUrl = settings.RateUrl;
    manager.MoreGamesUrl = settings.MoreGamesUrl;
    MakeButton(engine, page, "RateBtn", "Rate Us", "menumanager.ShowRate",
               Call(manager, &menumanager::ShowRate));
    MakeButton(engine, page, "MoreGamesBtn", "More Games", "menumanager.ShowMoregames",
               Call(manager, &menumanager::ShowMoregames));
    // The toggle's faces start as the sound is now: it stays as set across menu openings.
    const bool soundOn = engine::AudioListener::volume > 0;
    engine::Button& on = MakeButton(engine, page, "SoundOnBtn", "Sound: On", "menumanager.SoundOn",
                                    Call(manager, &menumanager::SoundOn));
    engine::Button& off = MakeButton(engine, page, "SoundOffBtn", "Sound: Off",
                                     "menumanager.SoundOn", Call(manager, &menumanager::SoundOn));
    on.gameObject().SetActive(soundOn);
    off.gameObject().SetActive(!soundOn);
    manager.SoundOnBtn = on.gameObject();
    manager.SoundOffBtn = off.gameObject();
}

engine::Object& BuildLevelSelectionPage(engine::Engine& engine, menumanager& manager) {
    engine::Object& page = MakePage(engine, "LevelSelectionPage", nullptr, false);
    MakeText(engine, page, "Title", "Select Level");
    for (int i = 0; i < kLevelCount; ++i) {
        const std::string number = std::to_string(i + 1);
        engine::Button& button = MakeButton(engine, page, "LevelBtn" + number, "Level " + number,
                                            "menumanager.SelectLevel(" + std::to_string(i) + ")",
                                            Call(manager, &menumanager::SelectLevel, i));
        engine::Object& lock = engine.CreateObject("Lock" + number, &button.gameObject());
        lock.SetLayer(5);
        auto& icon = lock.AddComponent<engine::Image>();
        icon.sprite = "lock";
        manager.levels.emplace_back(button.gameObject());
        manager.locks.emplace_back(icon);
    }
    manager.levelSelectionPage = page;
    return page;
}

engine::Object& BuildGarage(engine::Engine& engine, menumanager& manager,
                            const MenuSettings& settings) {
    engine::Object& page = MakePage(engine, "UpgradePage", nullptr, false);
    MakeText(engine, page, "Title", "Garage");
    for (int i = 0; i < menumanager::BusCount; ++i) {
        engine::Object& model = engine.CreateObject("GarageBus" + std::to_string(i + 1), &page);
        model.SetActive(false);
        manager.Allbus.emplace_back(model);
    }
    manager.carsPrice = settings.carsPrice;
    manager.priceText = MakeText(engine, page, "priceText", "0");
    MakeButton(engine, page, "PrevBtn", "<", "menumanager.PrevClick",
               Call(manager, &menumanager::PrevClick));
    MakeButton(engine, page, "NextBtn", ">", "menumanager.NextClick",
               Call(manager, &menumanager::NextClick));
    manager.SelBtn = MakeButton(engine, page, "SelBtn", "Select", "menumanager.Play",
                                Call(manager, &menumanager::Play))
                         .gameObject();
    manager.CostBtn = MakeButton(engine, page, "CostBtn", "Buy", "menumanager.BuyBtnFun",
                                 Call(manager, &menumanager::BuyBtnFun))
                          .gameObject();
    manager.UpgradePage = page;
    return page;
}

// Shown on the first run only. Its close button is a plain page change: nothing in the game's
// code closes it.
void BuildConsentPage(engine::Engine& engine, menumanager& manager, const MenuSettings& settings) {
    engine::Object& page = MakePage(engine, "AcceptPage", nullptr, false);
    page.AddComponent<engine::ModalPage>();
    auto& consent = page.AddComponent<AcceptPage>();
    consent.TermsOfUseUrl = settings.TermsOfUseUrl;
    consent.PrivacyPolicyUrl = settings.PrivacyPolicyUrl;
    MakeText(engine, page, "Title", "Before you play");
    MakeButton(engine, page, "TermsBtn", "Terms of Use", "AcceptPage.Termsofuse",
               Call(consent, &AcceptPage::Termsofuse));
    MakeButton(engine, page, "PrivacyBtn", "Privacy Policy", "AcceptPage.privacypolicy",
               Call(consent, &AcceptPage::privacypolicy));
    engine::Ref<engine::Object> self = page;
    MakePlainButton(engine, page, "AcceptBtn", "Accept")
        .AddListener("Page.Hide(AcceptPage)", [self] {
            if (self) self->SetActive(false);
        });
    manager.AcceptPage = page;
}

}  // namespace

// The main menu: main page, level selection, garage, consent page, coin balance and exit page.
void BuildMenuScene(engine::Engine& engine) {
    BuildMenuSceneFrom(engine, ShippedData());
}

void BuildMenuSceneFrom(engine::Engine& engine, const GameData& data) {
    MenuSettings settings;
    for (const BusDesign& bus : data.buses) settings.carsPrice.push_back(bus.price);
    auto& manager = engine.CreateObject("menumanager").AddComponent<menumanager>();

    engine::Object& coins = MakePage(engine, "CoinBar", nullptr, true);
    manager.TotalCash = MakeText(engine, coins, "TotalCash", "0");

    BuildMainPage(engine, manager, settings);
    engine::Object& levelSelection = BuildLevelSelectionPage(engine, manager);
    engine::Object& garage = BuildGarage(engine, manager, settings);
    BuildConsentPage(engine, manager, settings);

    engine::Object& mainPage = *manager.MenuPage;
    AddPageChange(MakePlainButton(engine, mainPage, "PlayBtn", "Play"), mainPage, levelSelection);
    AddPageChange(MakePlainButton(engine, levelSelection, "LevelBackBtn", "Back"), levelSelection,
                  mainPage);
    AddPageChange(MakePlainButton(engine, garage, "GarageBackBtn", "Back"), garage, levelSelection);
    BuildExitPage(engine);
}

}  // namespace game::content
