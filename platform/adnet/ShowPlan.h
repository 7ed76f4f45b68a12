#pragma once

#include <functional>

#include "adnet/Behaviour.h"

namespace adnet {

// The timeline of one full-screen ad, decided when the network accepts the show. Times are
// seconds after the show call.
struct ShowPlan {
    double openAt = 0;
    bool click = false;
    double clickAt = 0;
    bool watched = false;        // the viewer stayed to the end
    bool skipped = false;        // the viewer skipped rather than closed (Viewer::Skip)
    bool rewardGranted = false;  // rewarded kind, watched, and the network grants it
    bool rewardRefused = false;  // rewarded kind, watched, but the network refuses the reward
    double rewardAt = 0;
    double endAt = 0;    // the video reached its end, or the viewer left it
    bool closes = true;  // false: the activity goes away without a close event
    double closeAt = 0;  // the close event, or the silent exit; the screen is free from here
};

// Gaps of the timeline, in seconds.
inline constexpr double kOpenDelay = 0.1;         // show call to the opening event
inline constexpr double kCloseAfterEnd = 0.5;     // the viewer taps close after the end
inline constexpr double kRewardAfterClose = 0.1;  // a late reward follows the close by this
inline constexpr double kEarlyShare = 0.3;        // share of the duration seen before leaving

// `roll` draws from the networks' seeded sequence.
ShowPlan PlanShow(const KindBehaviour& behaviour, AdKind kind,
                  const std::function<bool(Chance)>& roll);

// The timeline of a show whose viewer is a person: the viewer left with `viewer` at `leftAt`
// seconds after the show call. A watched ad closes then (not before its end); one left early
// ends and closes then. The chances are drawn as for PlanShow.
ShowPlan PlanViewerExit(const KindBehaviour& behaviour, AdKind kind, Viewer viewer, double leftAt,
                        const std::function<bool(Chance)>& roll);

}  // namespace adnet
