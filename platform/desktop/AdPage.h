#pragma once

#include <string>

#include "adnet/Networks.h"
#include "desktop/Draw.h"

namespace desktop {

// What the full-window page of an ad on screen shows.
struct AdPageState {
    std::string title;         // "admob interstitial", ...
    double secondsLeft = 0;    // of the video, counted from its opening
    bool closeButton = false;  // the viewer may close it: the video has run its duration
    bool skipButton = false;   // the viewer may skip it: a skippable network's video still runs
};

AdPageState DescribeAd(const adnet::ScreenAd& ad, double now);

// Draws the ad on screen over the whole window and passes the viewer's choice to the networks.
// Between ImGui's NewFrame and Render; returns whether an ad covers the window.
bool DrawAdPage(adnet::Networks& networks, const Canvas& canvas);

}  // namespace desktop
