#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

// The level-complete page. The first time it opens in a load of the level scene it books the
// reward and the unlock and asks for an interstitial; opening it again books nothing.
class LevelComplete : public engine::Component {
public:
    static constexpr int FirstLevelScore = 350;   // coins for level index 0
    static constexpr int LevelScoreAbove0 = 720;  // coins for every later level

    engine::Ref<engine::Text> MyLevelScore;
    int LevelScore = 0;  // coins this completion paid

    // The reward for completing the level at an index.
    static int ScoreFor(int level);

    void Start() override;

    void NeXtBtnClick();
    void homeBtnClick();
};

// The level-fail page: asks for an interstitial the first time it opens in a scene load.
class MyLevelFail : public engine::Component {
public:
    void Start() override;

    void RetryClick();
    void homeBtnClick();
};

// The pause page. The pause button stops game time when it opens the page; every button here
// sets the time scale back to 1, as it outlives the level scene. Like every way out of the
// attempt, the level-complete and level-fail pages' buttons set it back to 1 too.
class PausePage : public engine::Component {
public:
    void ResumeClick();
    void RetryClick();
    void HomeClick();

private:
    void Leave(bool toLevelSelection);
};

}  // namespace game
