/*
 * Turns measured bus reports into text tables and an SVG plot. PrintTable writes the main table,
 * its legend and the collected fault lines, then calls PrintStops, PrintKeyTurns and PrintFigures
 * in turn on the same stream. Measured numbers become text through Figure first and are padded by
 * the format afterwards, so a missing one still fills its column. WriteSpeedPlot stands apart: it
 * fits one Axes to a bus's runs, draws them all through it into a string and writes that string
 * out at the end.
 */
#include "handling/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/content/Autopilot.h"
#include "handling/Invariants.h"

namespace handling {

namespace {

// "12.3", or "-" for a figure that was never reached.
std::string Figure(float value, int decimals = 1) {
    // A negative value marks a figure as not reached, while zero is a real result and prints as
    // "0.0". A signed quantity has to lose its sign before it comes here.
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// Joins the held slopes with spaces in the order of bus.slopes: 10 and 15 held with 20 lost gives
// "10 15". The separator depends on the text so far, so a skipped first slope leaves no leading
// space.
std::string HeldSlopes(const BusReport& bus) {
    std::string held;
    for (const SlopeHold& slope : bus.slopes)
        if (slope.held) held += (held.empty() ? "" : " ") + Figure(slope.degrees, 0);
    return held.empty() ? "none" : held;
}

std::string Lift(const BusReport& bus) {
    return Figure(bus.liftAcceleration, 2) + (bus.innerWheelsLifted ? " lift" : " slide");
}

// Keeps the part of each fault before its first colon, so the row stays short. A fault without a
// colon is kept whole, since find then gives npos and substr takes everything.
std::string FaultNames(const std::vector<std::string>& faults) {
    std::string names;
    for (const std::string& fault : faults)
        names += (names.empty() ? "" : ", ") + fault.substr(0, fault.find(':'));
    return names.empty() ? "-" : names;
}

// The stopping distances at every pedal, one column per surface and pedal.
void PrintStops(std::FILE* out, const std::vector<BusReport>& buses) {
    std::fprintf(out, "\nstopping from %.0f km/h, m, at brake pedal",
                 static_cast<double>(kStopFrom));
    for (const char* strip : kStrips) std::fprintf(out, " | %s", strip);
    std::fprintf(out, "\n%-17s", "bus");
    // A pedal heading is five digits and a percent sign, as wide as the six characters of a
    // distance below it. The rows walk bus.stops as stored, so its order must be that of kStrips
    // and, inside each, of kPedals.
    for (std::size_t s = 0; s < kStrips.size(); ++s) {
        std::fprintf(out, " |");
        for (float pedal : kPedals) std::fprintf(out, " %5.0f%%", static_cast<double>(pedal * 100));
    }
    std::fprintf(out, "\n");
    for (const BusReport& bus : buses) {
        std::fprintf(out, "%-17s", bus.name.c_str());
        for (const auto& strip : bus.stops) {
            std::fprintf(out, " |");
            for (float metres : strip) std::fprintf(out, " %6s", Figure(metres).c_str());
        }
        std::fprintf(out, "\n");
    }
}

void PrintKeyTurns(std::FILE* out, const std::vector<BusReport>& buses) {
    std::fprintf(out, "\nsteering key held %.0f s at %.0f km/h\n%-17s %6s %7s %8s %7s %8s\n",
                 static_cast<double>(kKeyTurnSeconds), static_cast<double>(kKeyTurnSpeed), "bus",
                 "roll", "lifted", "heading", "after", "settled");
    for (const BusReport& bus : buses) {
        const KeyTurn& turn = bus.keyTurn;
        // fabs drops the direction of the turn; without it a turn to the negative side would print
        // as "-". The settling time keeps its sign, so a bus that did not settle shows "-".
        std::fprintf(out, "%-17s %6s %7s %8s %7s %8s\n", bus.name.c_str(),
                     Figure(turn.highestRoll).c_str(), turn.wheelLifted ? "yes" : "no",
                     Figure(std::fabs(turn.heading)).c_str(),
                     Figure(std::fabs(turn.headingAfter)).c_str(), Figure(turn.settled, 2).c_str());
    }
    std::fprintf(out,
                 "roll, heading, after: degrees, most roll, turned while held and after "
                 "release; settled: s after release until the yaw rate is below 2 deg/s\n");
}

// The figures the game keeps of each bus, and how the autopilot drives by them.
void PrintFigures(std::FILE* out, const std::vector<BusReport>& buses) {
    const game::content::AutopilotTuning pilot;
    std::fprintf(out, "\nfigures the game keeps (--figures) and the autopilot's pace by them\n");
    std::fprintf(out, "%-17s %6s %6s %7s %7s %8s %6s | %9s %9s %7s\n", "bus", "top", "0-50",
                 "stop80", "decel", "lateral", "lean", "corners", "brakes", "slow");
    for (const BusReport& bus : buses) {
        const game::content::MeasuredHandling m = Measured(bus);
        const float corners = pilot.cornerShare * m.lateralG;
        // Cornering speed on a given radius grows with the square root of lateral acceleration,
        // hence the root: if corners is 0.81 of pilot.lineLateralG, pace is 0.9 and the slow
        // column reads 90 %.
        const float pace = std::sqrt(corners / pilot.lineLateralG);
        std::fprintf(
            out, "%-17s %6s %6s %7s %7s %8s %6s | %7s g %5s m/s2 %5s %%\n", bus.name.c_str(),
            Figure(m.topSpeed).c_str(), Figure(m.zeroToFifty).c_str(), Figure(m.stopFrom80).c_str(),
            Figure(m.Deceleration(), 2).c_str(), Figure(m.lateralG, 3).c_str(),
            Figure(m.leanAtThirdG).c_str(), Figure(corners, 3).c_str(),
            Figure(pilot.brakeShare * m.Deceleration(), 2).c_str(), Figure(100 * pace, 0).c_str());
    }
    std::fprintf(out,
                 "top: km/h at full throttle; 0-50: s; stop80: m at full brake from %.0f km/h on "
                 "asphalt; decel: its mean m/s2; lateral: g on the skid pad before a lift or "
                 "slide; lean: degrees at 0.3 g; corners: g the autopilot takes curves at "
                 "(%.0f %% of lateral); brakes: m/s2 its braking points count on (%.0f %% of "
                 "decel); slow: the line's slow speeds as a share (set for %.2f g)\n",
                 static_cast<double>(kStopFrom), static_cast<double>(100 * pilot.cornerShare),
                 static_cast<double>(100 * pilot.brakeShare),
                 static_cast<double>(pilot.lineLateralG));
}

}  // namespace

void PrintTable(std::FILE* out, const std::vector<BusReport>& buses) {
    std::fprintf(out, "%-17s %5s %6s %6s %6s %6s %11s %5s %6s %6s %6s %6s %5s %10s %-11s %s\n",
                 "bus", "top", "0-50", "60%", "80%", "100%", "reverse", "15%", "stop", "grass",
                 "ice", "circle", "lean", "skid pad", "held on", "faults");
    std::vector<std::string> details;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const BusReport& bus = buses[i];
        // Each bus is judged together with the one before it, so the order of the list can affect
        // the faults found; the first has no predecessor and passes null.
        const std::vector<std::string> faults = Faults(bus, i > 0 ? &buses[i - 1] : nullptr);
        const std::string reverse =
            Figure(bus.reverse.topSpeed) + "/" + Figure(bus.designReverseSpeed, 0);
        // The fixed indexes follow the headings: straight holds the 60, 80 and 100 % throttle runs
        // in that order, and fiftyToZero the stop, grass and ice columns.
        std::fprintf(out, "%-17s %5s %6s %6s %6s %6s %11s %5s %6s %6s %6s %6s %5s %10s %-11s %s\n",
                     bus.name.c_str(), Figure(bus.designTopSpeed, 0).c_str(),
                     Figure(bus.zeroToFifty).c_str(), Figure(bus.straight[0].topSpeed).c_str(),
                     Figure(bus.straight[1].topSpeed).c_str(),
                     Figure(bus.straight[2].topSpeed).c_str(), reverse.c_str(),
                     Figure(bus.lightThrottleSpeed).c_str(), Figure(bus.fiftyToZero[0]).c_str(),
                     Figure(bus.fiftyToZero[1]).c_str(), Figure(bus.fiftyToZero[2]).c_str(),
                     Figure(bus.turningCircle).c_str(), Figure(bus.leanAtThirdG).c_str(),
                     Lift(bus).c_str(), HeldSlopes(bus).c_str(), FaultNames(faults).c_str());
        for (const std::string& fault : faults) details.push_back(bus.name + ": " + fault);
    }
    // The slope in the legend is taken from the first bus, with 0 for an empty list, where front()
    // would be undefined.
    std::fprintf(out,
                 "top, 60%%, 80%%, 100%%: km/h built for and reached at each throttle; 0-50: s at "
                 "full throttle; reverse: km/h reached/built for; 15%%: km/h after %.0f s at 15 "
                 "%% throttle; stop, grass, ice: m from 50 km/h on each; circle: m, the outer "
                 "front wheel's at full lock; lean: degrees of body roll at 0.3 g; skid pad: g "
                 "before the inner wheels lift or the "
                 "tyres slide; held on: slopes in degrees, %.0f the courses' steepest\n",
                 static_cast<double>(kLightThrottleSeconds),
                 static_cast<double>(buses.empty() ? 0 : buses.front().courseSlope));
    for (const std::string& detail : details) std::fprintf(out, "%s\n", detail.c_str());
    PrintStops(out, buses);
    PrintKeyTurns(out, buses);
    PrintFigures(out, buses);
}

// ---------------------------------------------------------------------------------------------
// Speed plot

namespace {

constexpr float kWidth = 640, kHeight = 360, kLeft = 50, kRight = 20, kTop = 30, kBottom = 40;

// Maps seconds and km/h to SVG pixels inside the margins, an area 570 wide and 290 high. SVG's y
// grows downward, so the speed is subtracted: lowest lands on 320 and highest on 30. Both ranges
// are divisors and must be above zero.
struct Axes {
    float seconds, lowest, highest;  // s, km/h
    float X(float t) const { return kLeft + t / seconds * (kWidth - kLeft - kRight); }
    float Y(float v) const {
        return kHeight - kBottom - (v - lowest) / (highest - lowest) * (kHeight - kTop - kBottom);
    }
};

// The reverse run is stored with negative speeds; backwards flips them so that it shares the
// upward axis.
void Curve(std::ostringstream& svg, const Axes& axes, const SpeedRun& run, const char* colour,
           bool backwards) {
    svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
    for (const SpeedSample& s : run.curve)
        svg << axes.X(s.time) << ',' << axes.Y(backwards ? -s.speed : s.speed) << ' ';
    svg << "\"/>\n";
}

}  // namespace

bool WriteSpeedPlot(const std::string& path, const BusReport& bus) {
    // The smallest ranges shown are 10 s and 20 km/h, so even a report with empty curves causes no
    // division by zero.
    Axes axes{10, 0, 20};
    auto cover = [&axes](const SpeedRun& run) {
        for (const SpeedSample& s : run.curve) {
            axes.seconds = std::max(axes.seconds, s.time);
            axes.highest = std::max(axes.highest, std::fabs(s.speed));
        }
    };
    for (const SpeedRun& run : bus.straight) cover(run);
    cover(bus.reverse);
    // The built-for speed is covered too, since its dashed line must fit even when no run reached
    // it; the extra tenth leaves headroom. With 80 built for and 75 reached, the axis ends at 88.
    axes.highest = std::max(axes.highest, bus.designTopSpeed) * 1.1f;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"18\" font-size=\"13\">" << bus.name
        << ": speed from a standstill, km/h over s</text>\n";
    for (float v = 0; v <= axes.highest; v += 20)
        svg << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << axes.Y(v)
            << "\" y2=\"" << axes.Y(v) << "\" stroke=\"#ddd\"/><text x=\"" << kLeft - 6 << "\" y=\""
            << axes.Y(v) + 4 << "\" text-anchor=\"end\">" << v << "</text>\n";
    for (float t = 0; t <= axes.seconds; t += 20)
        svg << "<text x=\"" << axes.X(t) << "\" y=\"" << kHeight - kBottom + 16
            << "\" text-anchor=\"middle\">" << t << "</text>\n";
    svg << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\""
        << axes.Y(bus.designTopSpeed) << "\" y2=\"" << axes.Y(bus.designTopSpeed)
        << "\" stroke=\"black\" stroke-dasharray=\"4 3\"/>\n";
    // Taken by the index of the straight run, so bus.straight may hold at most three.
    static constexpr const char* kColours[] = {"#4a90d9", "#e8a33d", "#d0453a"};
    for (std::size_t i = 0; i < bus.straight.size(); ++i) {
        Curve(svg, axes, bus.straight[i], kColours[i], false);
        svg << "<text x=\"" << kWidth - kRight - 150 << "\" y=\"" << kHeight - kBottom - 60 + 14 * i
            << "\" fill=\"" << kColours[i] << "\">" << bus.straight[i].throttle * 100
            << " % throttle</text>\n";
    }
    Curve(svg, axes, bus.reverse, "#3a9a4a", true);
    svg << "<text x=\"" << kWidth - kRight - 150 << "\" y=\"" << kHeight - kBottom - 18
        << "\" fill=\"#3a9a4a\">reverse (backwards speed)</text>\n</svg>\n";

    std::ofstream file(path);
    file << svg.str();
    // The stream keeps its failed state, so a file that did not open, a failed write and a failed
    // flush all come out as false from this one test.
    return static_cast<bool>(file.flush());
}

}  // namespace handling
