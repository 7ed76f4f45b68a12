/*
 * Covers the window with a page for the ad on screen and turns the viewer's press into a choice
 * for the networks. DrawAdPage takes one snapshot from DescribeAd each frame, paints the backdrop,
 * badge, labels and countdown into the canvas's list, then opens a bare ImGui window in which
 * AdButton can take clicks. Nothing is kept between frames: the time left is worked out anew from
 * the networks' clock.
 */
#include "desktop/AdPage.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adnet/ShowPlan.h"
#include "desktop/Icons.h"

namespace desktop {

namespace {

// The window paints nothing of its own, since the page is drawn through the canvas's list; it is
// there to take the button's input.
constexpr ImGuiWindowFlags kFullWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground;

// A button of the ad page: drawn as the pages draw theirs, pressed through ImGui.
bool AdButton(const Canvas& canvas, const char* id, const Box& box, const char* label,
              const engine::Color& face) {
    ImGui::SetCursorScreenPos({box.x0, box.y0});
    // The hover and active queries below refer to the last item submitted, so they must follow
    // this call directly. ImGui reports the click when the press is released over the button.
    const bool clicked = ImGui::InvisibleButton(id, {box.width(), box.height()});
    ButtonState state;
    state.hovered = ImGui::IsItemHovered();
    state.pressed = ImGui::IsItemActive();
    DrawButton(canvas, box, face, 0, label, 30 * canvas.scale, {1, 1, 1, 1}, state);
    return clicked;
}

}  // namespace

AdPageState DescribeAd(const adnet::ScreenAd& ad, double now) {
    AdPageState state;
    state.title =
        std::string(adnet::NetworkName(ad.network)) + " " + std::string(adnet::KindName(ad.kind));
    // An ad shown at 100 with a duration of 30 ends at 130 plus kOpenDelay; ten seconds before
    // that secondsLeft is 10, and afterwards it stays at 0. Close and Skip need opposite sides of
    // that zero, so they never show together.
    const double endsAt = ad.shownAt + adnet::kOpenDelay + ad.duration;
    state.secondsLeft = std::max(0.0, endsAt - now);
    state.closeButton = ad.viewerDriven && state.secondsLeft <= 0;
    state.skipButton =
        ad.viewerDriven && state.secondsLeft > 0 && adnet::Networks::Skippable(ad.network);
    return state;
}

bool DrawAdPage(adnet::Networks& networks, const Canvas& canvas) {
    if (networks.adsOnScreen() == 0 || !networks.screenAd()) return false;
    const AdPageState state = DescribeAd(*networks.screenAd(), networks.now());
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const float s = canvas.scale;
    const Box screen{0, 0, size.x, size.y};
    canvas.list->AddRectFilledMultiColor({0, 0}, size, IM_COL32(38, 24, 62, 255),
                                         IM_COL32(38, 24, 62, 255), IM_COL32(10, 8, 20, 255),
                                         IM_COL32(10, 8, 20, 255));
    const Box badge{24 * s, 20 * s, 96 * s, 56 * s};
    canvas.list->AddRectFilled({badge.x0, badge.y0}, {badge.x1, badge.y1},
                               IM_COL32(255, 196, 40, 255), 8 * s);
    DrawLabel(canvas, badge, "AD", 26 * s, true, {0.1f, 0.08f, 0.15f, 1},
              engine::TextAlign::Centre);
    DrawLabel(canvas, {0, size.y * 0.26f, size.x, size.y * 0.26f + 60 * s}, "Advertisement", 52 * s,
              true, {1, 1, 1, 1}, engine::TextAlign::Centre);
    DrawLabel(canvas, {0, size.y * 0.26f + 70 * s, size.x, size.y * 0.26f + 110 * s}, state.title,
              28 * s, false, {0.75f, 0.72f, 0.9f, 1}, engine::TextAlign::Centre);
    if (state.secondsLeft > 0) {
        const ImVec2 centre{screen.cx(), size.y * 0.58f};
        const float radius = 56 * s;
        canvas.list->AddCircle(centre, radius, IM_COL32(255, 255, 255, 50), 64, 8 * s);
        char countdown[32];
        // Rounded up, so 0.2 seconds left still reads 1 and a 0 is never shown.
        std::snprintf(countdown, sizeof countdown, "%d",
                      static_cast<int>(std::ceil(state.secondsLeft)));
        DrawLabel(canvas,
                  {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius},
                  countdown, 54 * s, true, {1, 1, 1, 1}, engine::TextAlign::Centre);
    }
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##ad", nullptr, kFullWindow);
    const Box button{screen.cx() - 150 * s, size.y * 0.76f, screen.cx() + 150 * s,
                     size.y * 0.76f + 84 * s};
    // The state is a copy taken before drawing, so a ViewerLeaves here cannot change what the next
    // test sees.
    if (state.skipButton && AdButton(canvas, "skip", button, "Skip", {0.42f, 0.45f, 0.52f, 1}))
        networks.ViewerLeaves(adnet::Viewer::Skip);
    if (state.closeButton && AdButton(canvas, "close", button, "Close", {0.2f, 0.74f, 0.33f, 1}))
        networks.ViewerLeaves(adnet::Viewer::Watch);
    ImGui::End();
    return true;
}

}  // namespace desktop
