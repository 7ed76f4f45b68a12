#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class menumanager;

// What the garage tells of the bus on the turntable, beside the price and the two buttons that
// menumanager shows: its name, its place in the garage, its stat bars, and which of three states
// it is in: owned (the select button), affordable (the buy button with its price) or beyond the
// coins (the buy button greyed, with how many coins are missing). Refreshed every frame from
// the garage's index and the store.
class GarageView : public engine::Component {
public:
    // One bus as the garage presents it. Shares are of the garage's best value, in (0, 1].
    struct Bus {
        std::string name;
        int topSpeed = 0;  // km/h
        float topSpeedShare = 0;
        float accelerationShare = 0;
        float gripShare = 0;
    };

    engine::Ref<menumanager> garage;
    std::vector<Bus> buses;  // by garage index
    engine::Ref<engine::Text> busName;
    engine::Ref<engine::Text> busCounter;  // "3 / 12"
    engine::Ref<engine::Text> topSpeedText;
    std::array<engine::Ref<engine::Image>, 3> statBars;  // top speed, acceleration, grip
    engine::Ref<engine::Object> ownedBadge;
    engine::Ref<engine::Object> priceTag;
    engine::Ref<engine::Object> lockedIcon;  // over a bus not owned, drawn as a silhouette
    engine::Ref<engine::Text> moreCoins;     // "N more coins", shown while the bus is beyond them
    engine::Ref<engine::Image> buyFace;      // the buy button's face
    engine::Color buyColor;
    engine::Color cannotBuyColor;

    void Update() override;
    void Refresh();
};

// The level selection's cards: a mark on every level completed at least once, which is every
// level below the highest unlocked one.
class LevelSelectionView : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> completedMarks;  // by level index
    std::vector<engine::Ref<engine::Text>> bestTimes;         // by level index
    std::vector<engine::Ref<engine::Image>> stars;  // by level index: filled a third per star

    // "Best M:SS.ss" of a kept best time, empty for none.
    static std::string BestTimeText(float seconds);

    void Update() override;
};

// Turns its object about the vertical axis: the garage's turntable.
class Turntable : public engine::Component {
public:
    float degreesPerSecond = 20;

    void Update() override;
};

// Frames the garage's turntable on a screen of any shape: the camera looks a little down at
// `target` from far enough back that a span `width` across and `height` up fits its view, so a
// bus turned side on still fits across a screen held upright.
class GarageCamera : public engine::Component {
public:
    engine::Vector3 target;
    float width = 20;     // m
    float height = 16;    // m
    float pitch = 6;      // degrees below the horizon, on a screen held sideways
    float tallPitch = 6;  // on a screen held upright
    // Where on the screen the target stands, in halves of its width and height from the middle
    // (right and up positive): on a screen held sideways, and on one held upright.
    engine::Vector2 wideOffset;
    engine::Vector2 tallOffset;

    void Update() override;
};

// The start-up splash's bar: fills over the wait before the menu loads, which is all the
// start-up does.
class SplashProgress : public engine::Component {
public:
    engine::Ref<engine::Image> bar;
    float seconds = 3.0f;  // game time to a full bar

    void OnEnable() override;
    void Update() override;

private:
    double shownAt_ = 0;
};

}  // namespace game
