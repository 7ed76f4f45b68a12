/*
 * Measures each loaded bus with Prove, prints the table, writes the figures and plots if asked,
 * and judges the reports with Faults for the exit code. Reports keep the order of the loaded
 * buses, which matters twice: WriteFigures pairs the two lists by index, and the ladder check
 * compares each bus with the one before it. A 2 for unreadable data or a failed write is returned
 * at once and so outranks the 1 of a broken invariant.
 */
#include "handling/Command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/content/CourseData.h"
#include "handling/Invariants.h"
#include "handling/ProvingGround.h"
#include "handling/Report.h"

namespace handling {

namespace {

// Counts from 1 and pads to two digits, so index 0 gives bus01.svg and index 11 gives bus12.svg.
std::string PlotName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "bus%02zu.svg", index + 1);
    return name;
}

// The figures file of the buses measured; false (said on standard error) when a bus has no
// figures to keep or the file cannot be written.
bool WriteFigures(const std::string& path, const std::vector<game::content::BusDesign>& buses,
                  const std::vector<BusReport>& reports) {
    // All entries are collected before the file is opened, because opening truncates it: a bus
    // without figures leaves an earlier file as it was.
    std::vector<game::content::HandlingEntry> entries;
    for (std::size_t i = 0; i < buses.size(); ++i) {
        const game::content::MeasuredHandling measured = Measured(reports[i]);
        if (measured.zeroToFifty <= 0 || measured.stopFrom80 <= 0 || measured.lateralG <= 0) {
            std::fprintf(stderr,
                         "busgame: %s: no figures to keep (never at 50 km/h, stopped or "
                         "round the skid pad)\n",
                         buses[i].name.c_str());
            return false;
        }
        entries.push_back(game::content::EntryFor(buses[i], measured));
    }
    std::ofstream file(path);
    file << game::content::HandlingText(entries);
    // Flushing pushes the buffered text out, so a failed open and a failed write both show up in
    // this one test.
    if (file.flush()) return true;
    std::fprintf(stderr, "busgame: %s: cannot be written\n", path.c_str());
    return false;
}

}  // namespace

int Run(const HandlingArgs& args) {
    const game::content::BusesResult loaded = game::content::LoadBuses(
        args.busesFile.empty() ? game::content::ShippedBusesFile() : args.busesFile);
    if (!loaded.ok()) {
        std::fprintf(stderr, "busgame: %s\n", loaded.error.c_str());
        return 2;
    }
    // The buses are held on the steepest slope of the shipped courses, which they will drive.
    const game::content::CoursesResult courses =
        game::content::LoadCourses(game::content::ShippedCoursesFolder());
    if (!courses.ok()) {
        std::fprintf(stderr, "busgame: %s\n", courses.error.c_str());
        return 2;
    }
    const float courseSlope = SteepestSlope(courses.courses);
    if (!args.plotsDir.empty()) {
        // The error_code overload does not throw on file system errors. A folder that could not be
        // made shows up later, when a plot cannot be written.
        std::error_code ignored;
        std::filesystem::create_directories(args.plotsDir, ignored);
    }
    std::vector<BusReport> reports;
    for (const game::content::BusDesign& bus : loaded.buses)
        reports.push_back(Prove(bus, courseSlope));
    PrintTable(stdout, reports);
    if (!args.figuresFile.empty() && !WriteFigures(args.figuresFile, loaded.buses, reports))
        return 2;

    int code = 0;
    // The first bus has no predecessor and gets null. A fault only sets the code, so the plots of
    // the remaining buses are still written.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (!Faults(reports[i], i > 0 ? &reports[i - 1] : nullptr).empty()) code = 1;
        if (args.plotsDir.empty()) continue;
        const std::string path = (std::filesystem::path(args.plotsDir) / PlotName(i)).string();
        if (!WriteSpeedPlot(path, reports[i])) {
            std::fprintf(stderr, "busgame: %s: cannot be written\n", path.c_str());
            return 2;
        }
    }
    return code;
}

}  // namespace handling
