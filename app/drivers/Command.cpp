#include "drivers/Command.h"

#include <cstdio>
#include <vector>

#include "drivers/Drivers.h"
#include "game/content/CourseData.h"

namespace drivers {

int Run(const DriversArgs& args) {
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
        if (row.finished < row.courses || row.falls > 0) code = 1;
    }
    std::printf(
        "finished: courses driven from the spawn to the finish; from line: mean "
        "horizontal distance of the rear axle from the driving line; falls: times put "
        "back on a checkpoint\n");
    return code;
}

}  // namespace drivers
