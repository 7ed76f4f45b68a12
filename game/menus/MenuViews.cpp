/*
 * Redraws the menu's display-only parts from state held elsewhere. GarageView follows the garage's
 * busSelector and the store, and LevelSelectionView follows the store alone; both poll every
 * frame, so clicks and purchases need no notification. The turntable, camera and splash bar are
 * independent components driven by engine time or the screen's shape.
 */
#include "game/menus/MenuViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PortableMath.h"
#include "engine/Renderer.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/menus/MenuManager.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetFill(const engine::Ref<engine::Image>& image, float share) {
    if (image) image->fillAmount = std::clamp(share, 0.0f, 1.0f);
}

}  // namespace

void GarageView::Update() {
    Refresh();
}

void GarageView::Refresh() {
    if (!garage) return;
    const int index = garage->busSelector;
    if (index < 0 || index >= static_cast<int>(buses.size())) return;
    const Bus& bus = buses[static_cast<std::size_t>(index)];
    SetText(busName, bus.name);
    // The index counts from 0 and the label from 1, so index 2 of 12 buses reads "3 / 12".
    SetText(busCounter,
            std::to_string(index + 1) + " / " + std::to_string(static_cast<int>(buses.size())));
    SetText(topSpeedText, std::to_string(bus.topSpeed) + " km/h");
    SetFill(statBars[0], bus.topSpeedShare);
    SetFill(statBars[1], bus.accelerationShare);
    SetFill(statBars[2], bus.gripShare);

    const engine::Prefs& prefs = engine().prefs();
    const bool owned = prefs.GetInt(keys::BusStatus(index)) == 1;
    const int price = index < static_cast<int>(garage->carsPrice.size())
                          ? garage->carsPrice[static_cast<std::size_t>(index)]
                          : 0;
    // Zero or less means affordable: a price of 500 against 350 coins leaves 150 missing, against
    // 600 it gives -100.
    const int missing = price - prefs.GetInt(keys::TotalCoins);
    Show(ownedBadge, owned);
    Show(priceTag, !owned);
    Show(lockedIcon, !owned);
    // Covers all the models, each by its own stored status, so a bus loses its silhouette on the
    // first refresh after it is bought.
    for (std::size_t i = 0; i < garage->Allbus.size(); ++i)
        if (engine::Object* bus = garage->Allbus[i].get())
            if (auto* body = bus->GetComponentInChildren<engine::Renderer>(true))
                body->silhouette = prefs.GetInt(keys::BusStatus(static_cast<int>(i))) != 1;
    if (moreCoins) {
        moreCoins->gameObject().SetActive(!owned && missing > 0);
        moreCoins->text = std::to_string(missing) + " more coins";
    }
    if (buyFace) buyFace->color = missing > 0 ? cannotBuyColor : buyColor;
}

void LevelSelectionView::Update() {
    const int unlocked = engine().prefs().GetInt(keys::UnlockLevels);
    // The highest open level itself gets no mark: with 3 stored, levels 0 to 2 are marked.
    for (std::size_t i = 0; i < completedMarks.size(); ++i)
        Show(completedMarks[i], static_cast<int>(i) < unlocked);
    for (std::size_t i = 0; i < bestTimes.size(); ++i)
        if (bestTimes[i])
            bestTimes[i]->text =
                BestTimeText(keys::ReadBestTime(engine().prefs(), static_cast<int>(i)));
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i])
            stars[i]->fillAmount =
                static_cast<float>(keys::ReadStars(engine().prefs(), static_cast<int>(i))) / 3;
}

std::string LevelSelectionView::BestTimeText(float seconds) {
    // Written as a negated test so that NaN also gives the empty text.
    if (!(seconds > 0)) return {};
    // Rounding to whole hundredths before splitting carries into the minutes: 59.999 s becomes
    // 6000 and reads "1:00.00", not "0:60.00".
    const long hundredths = std::lround(static_cast<double>(seconds) * 100);
    char text[32];
    std::snprintf(text, sizeof text, "Best %ld:%02ld.%02ld", hundredths / 6000,
                  hundredths / 100 % 60, hundredths % 100);
    return text;
}

void Turntable::Update() {
    // Unscaled time keeps the turntable's speed independent of the game's time scale.
    transform().Rotate(engine::Vector3::up(), degreesPerSecond * engine().time().unscaledDeltaTime);
}

void GarageCamera::Update() {
    const auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    const engine::Screen& screen = engine().screen();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    // Half the view's height at distance 1; times the aspect it gives half the width.
    const float up = engine::portable::Tan(camera->fieldOfView * engine::kDeg2Rad / 2);
    const float across = up * aspect;
    // The larger distance fits both spans. With a 60 degree view, a height of 16 needs about 13.9;
    // a width of 20 needs about 34.6 at aspect 0.5, so there the width decides.
    const float distance = std::max(height / 2 / up, width / 2 / across);
    const bool wide = aspect >= 1;
    const engine::Quaternion rotation = engine::Quaternion::Euler(wide ? pitch : tallPitch, 0, 0);
    const engine::Vector2 offset = wide ? wideOffset : tallOffset;
    // Subtracted from the position below, so the camera moves opposite to the offset: with
    // offset.x at 0.5 it shifts left and the target appears halfway from the middle to the right
    // edge.
    const engine::Vector3 aside = rotation * engine::Vector3::right() * (offset.x * across) +
                                  rotation * engine::Vector3::up() * (offset.y * up);
    transform().SetPositionAndRotation(
        target - (rotation * engine::Vector3::forward() + aside) * distance, rotation);
}

void SplashProgress::OnEnable() {
    // Enabling the object again restarts the bar from empty.
    shownAt_ = engine().time().time;
}

void SplashProgress::Update() {
    if (!bar || seconds <= 0) return;
    bar->fillAmount = std::min(1.0f, static_cast<float>(engine().time().time - shownAt_) / seconds);
}

}  // namespace game
