/*
 * Works out the whole timeline of one ad from the settings of its kind and the chances that roll
 * decides. PlanViewerExit starts from PlanShow, then moves the end, close and reward to fit when
 * the person left.
 */
#include "adnet/ShowPlan.h"

#include <algorithm>

namespace adnet {

ShowPlan PlanShow(const KindBehaviour& b, AdKind kind, const std::function<bool(Chance)>& roll) {
    ShowPlan plan;
    const double duration = b.duration;
    plan.openAt = kOpenDelay;
    plan.click = roll(b.clicks);
    plan.clickAt = plan.openAt + std::min(1.0, duration / 2);
    plan.watched = b.viewer == Viewer::Watch;
    plan.skipped = b.viewer == Viewer::Skip;
    // A 10 s ad ends at 10.1 and closes at 10.6 when watched; left early, both fall at 3.1.
    if (plan.watched) {
        plan.endAt = plan.openAt + duration;
        plan.closeAt = plan.endAt + kCloseAfterEnd;
    } else {
        plan.endAt = plan.openAt + duration * kEarlyShare;
        plan.closeAt = plan.endAt;
    }
    plan.closes = !roll(b.activityDestroyed);
    if (kind == AdKind::Rewarded && plan.watched) {
        plan.rewardRefused = roll(b.noReward);
        plan.rewardGranted = !plan.rewardRefused;
        plan.rewardAt = roll(b.rewardAfterClose) ? plan.closeAt + kRewardAfterClose : plan.endAt;
    }
    return plan;
}

ShowPlan PlanViewerExit(const KindBehaviour& behaviour, AdKind kind, Viewer viewer, double leftAt,
                        const std::function<bool(Chance)>& roll) {
    KindBehaviour chosen = behaviour;
    chosen.viewer = viewer;
    ShowPlan plan = PlanShow(chosen, kind, roll);
    // Read before the times move, as it compares them. Leaving a 10 s ad at 12 closes it at 12,
    // with a late reward at 12.1.
    const bool lateReward = plan.rewardAt > plan.endAt;
    if (plan.watched) {
        plan.closeAt = std::max(leftAt, plan.endAt);
    } else {
        plan.endAt = std::max(leftAt, plan.openAt);
        plan.closeAt = plan.endAt;
    }
    if (plan.rewardGranted || plan.rewardRefused)
        plan.rewardAt = lateReward ? plan.closeAt + kRewardAfterClose : plan.endAt;
    return plan;
}

}  // namespace adnet
