/*
 * Runs the drivers command in one of two modes and turns the outcome into an exit code. With the
 * ladder flag, buses and courses are loaded together and the autopilot's table is printed;
 * otherwise they are loaded one after the other, passed to DriveAll, and printed as one row per
 * model and bus. Loading comes before any printing, so a load error returns 2 with a message on
 * standard error and no half-finished table. A 1 comes only after the whole table is out.
 */
#include "drivers/Command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "drivers/Drivers.h"
#include "game/content/AutopilotLadder.h"
#include "game/content/CourseData.h"

namespace drivers {

namespace {

// Every bus's seconds per level and over the campaign, and how much less than the first bus.
int PrintLadder(const game::content::GameData& data) {
    std::printf("%-17s", "bus");
    for (std::size_t level = 1; level <= data.courses.size(); ++level)
        std::printf(" %6s", ("L" + std::to_string(level)).c_str());
    std::printf(" %8s %6s\n", "total", "less");
    int code = 0;
    double first = 0;
    std::vector<float> limits;
    for (std::size_t bus = 0; bus < data.buses.size(); ++bus) {
        const std::vector<game::content::LevelDrive> drives =
            game::content::DriveEveryLevel(data, static_cast<int>(bus));
        std::printf("%-17s", data.buses[bus].name.c_str());
        double total = 0;
        // Cleared for each bus, so the footer row shows the limits from the last bus's drives and
        // their sum.
        limits.clear();
        for (const game::content::LevelDrive& drive : drives) {
            if (drive.completed)
                std::printf(" %6.1f", static_cast<double>(drive.seconds));
            else
                std::printf(" %6s", "-");
            // An unfinished level shows a dash, but its seconds still count in the total. The loop
            // carries on, so the remaining levels and buses are printed too.
            if (!drive.completed) code = 1;
            total += drive.seconds;
            limits.push_back(drive.limit);
        }
        if (bus == 0) first = total;
        // With 500 s for the first bus and 450 s for this one, the last column is 100 * (1 - 450 /
        // 500) = 10.0%. The first bus compares with itself and shows 0.0%, and the test on first
        // avoids a division by zero.
        std::printf(" %8.1f %5.1f%%\n", total, first > 0 ? 100 * (1 - total / first) : 0.0);
    }
    std::printf("%-17s", "limit");
    double allowed = 0;
    for (const float limit : limits) {
        std::printf(" %6.0f", static_cast<double>(limit));
        allowed += limit;
    }
    std::printf(" %8.0f\n", allowed);
    std::printf(
        "s of each level's time limit the autopilot used to the finish, stopping in every "
        "bay (- not finished); less: the campaign's time against the first bus's\n");
    return code;
}

}  // namespace

int Run(const DriversArgs& args) {
    if (args.ladder) {
        const game::content::GameDataResult loaded =
            game::content::LoadGameData(args.coursesDir, args.busesFile);
        if (!loaded.ok()) {
            std::fprintf(stderr, "busgame: %s\n", loaded.error.c_str());
            return 2;
        }
        return PrintLadder(loaded.data);
    }
    const game::content::BusesResult buses = game::content::LoadBuses(
        args.busesFile.empty() ? game::content::ShippedBusesFile() : args.busesFile);
    if (!buses.ok()) {
        std::fprintf(stderr, "busgame: %s\n", buses.error.c_str());
        return 2;
    }
    const game::content::CoursesResult courses = game::content::LoadCourses(
        args.coursesDir.empty() ? game::content::ShippedCoursesFolder() : args.coursesDir);
    if (!courses.ok()) {
        std::fprintf(stderr, "busgame: %s\n", courses.error.c_str());
        return 2;
    }
    const std::vector<DriverRow> rows = DriveAll(buses.buses, courses.courses);
    std::printf("%-14s %-3s %-17s %8s %9s %5s\n", "driver", "bus", "", "finished", "from line",
                "falls");
    int code = 0;
    for (const DriverRow& row : rows) {
        std::printf("%-14s %3d %-17s %5d/%-2d %7.2f m %5d\n", NameOf(row.model), row.bus,
                    row.busName.c_str(), row.finished, row.courses,
                    static_cast<double>(row.meanDistance), row.falls);
        // One fall is enough for exit code 1, even when the row finished all its courses.
        if (row.finished < row.courses || row.falls > 0) code = 1;
    }
    std::printf(
        "finished: courses driven from the spawn to the finish; from line: mean "
        "horizontal distance of the rear axle from the driving line; falls: times put "
        "back on a checkpoint\n");
    return code;
}

}  // namespace drivers
