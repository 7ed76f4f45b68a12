/*
 * Draws the ad on screen as a page over the whole window. DescribeAd derives the title, time left
 * and permitted button from the ad and the networks' clock; DrawAdPage lays them out and sends a
 * click to ViewerLeaves.
 */
#include "desktop/AdPage.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adnet/ShowPlan.h"

namespace desktop {

namespace {

constexpr ImGuiWindowFlags kFullWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

void Centred(const char* text) {
    // CalcTextSize uses the current font scale, so the scale must be set before this.
    const float width = ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - width) / 2);
    ImGui::TextUnformatted(text);
}

bool CentredButton(const char* label) {
    const ImVec2 size(220, 56);
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - size.x) / 2);
    return ImGui::Button(label, size);
}

}  // namespace

AdPageState DescribeAd(const adnet::ScreenAd& ad, double now) {
    AdPageState state;
    state.title =
        std::string(adnet::NetworkName(ad.network)) + " " + std::string(adnet::KindName(ad.kind));
    // The video starts kOpenDelay after the show call: shown at 20 with 5 s to run, it ends at
    // 25.1, and at 22 there are 3.1 s left.
    const double endsAt = ad.shownAt + adnet::kOpenDelay + ad.duration;
    state.secondsLeft = std::max(0.0, endsAt - now);
    // The two buttons exclude each other, and neither appears for a simulated viewer.
    state.closeButton = ad.viewerDriven && state.secondsLeft <= 0;
    state.skipButton =
        ad.viewerDriven && state.secondsLeft > 0 && adnet::Networks::Skippable(ad.network);
    return state;
}

bool DrawAdPage(adnet::Networks& networks) {
    if (networks.adsOnScreen() == 0 || !networks.screenAd()) return false;
    const AdPageState state = DescribeAd(*networks.screenAd(), networks.now());
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.08f, 0.06f, 0.12f, 1));
    ImGui::Begin("##ad", nullptr, kFullWindow);
    ImGui::SetWindowFontScale(2.0f);
    ImGui::SetCursorPosY(io.DisplaySize.y * 0.3f);
    Centred("Advertisement");
    Centred(state.title.c_str());
    char countdown[32];
    // Rounded up, so 3.1 s shows as 4 and the 1 stays until the video ends.
    std::snprintf(countdown, sizeof countdown, "%d",
                  static_cast<int>(std::ceil(state.secondsLeft)));
    Centred(state.secondsLeft > 0 ? countdown : "");
    // The flag is tested first, so a button that is not allowed is not even drawn.
    if (state.skipButton && CentredButton("Skip")) networks.ViewerLeaves(adnet::Viewer::Skip);
    if (state.closeButton && CentredButton("Close")) networks.ViewerLeaves(adnet::Viewer::Watch);
    ImGui::End();
    ImGui::PopStyleColor();
    return true;
}

}  // namespace desktop
