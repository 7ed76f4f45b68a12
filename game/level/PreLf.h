#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

// The second-chance page's controller. While the page is shown a bar drains; watching a
// rewarded video to its reward puts the bus back on the last checkpoint (or replays the level
// when there is none) and, after a time-out, grants more time. When the bar runs out the
// second chance is given up and the level-fail page opens.
class PreLf : public engine::Component {
public:
    static constexpr float DrainPerSecond = 0.15f;  // share of the bar per second of game time
    static constexpr float FailPageDelay = 0.3f;    // seconds from giving up to the fail page
    static constexpr float FreezeSeconds = 1.0f;    // a put-back bus stands still this long
    static constexpr float GrantedSeconds = 50.0f;  // time left after a continue at a time-out
    static constexpr float TimeOutLeft = 1.0f;      // at most this much time left is a time-out

    float countTimer = 0;  // remaining fill of the bar: 1 full, <= 0 run out
    bool isShowing = false;
    engine::Ref<engine::Image> fillBar;
    // Hidden once the second chance is given up: on a time-out the page stays up with its empty
    // bar until the level-fail page replaces it, and offers nothing more.
    engine::Ref<engine::Object> watchButton;

    void Start() override;
    void Update() override;

    // The watch-video button.
    void ContinueGame();
    // The reward arrived: put the bus back, or replay the level when no checkpoint was reached.
    void TestContinueGame();
    // The bar ran out (or the give-up button): the level-fail page follows shortly.
    void ExitGame();
    void CallExit();
    void activeBus();

private:
    bool givenUp_ = false;
};

}  // namespace game
