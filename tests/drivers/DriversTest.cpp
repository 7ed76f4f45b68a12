// The player models on the shipped courses with buses 1, 6 and 12: each finishes every course
// without leaving it, close to the driving line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/Drivers.h"
#include "game/content/CourseData.h"

namespace {

TEST(Drivers, EveryModelFinishesEveryCourseWithEachBusWithoutAFall) {
    const game::content::GameData& data = game::content::ShippedData();
    const std::vector<drivers::DriverRow> rows = drivers::DriveAll(data.buses, data.courses);
    ASSERT_EQ(rows.size(), drivers::kModels.size() * drivers::kBuses.size());
    for (const drivers::DriverRow& row : rows) {
        const std::string who =
            std::string(drivers::NameOf(row.model)) + " on bus " + std::to_string(row.bus);
        EXPECT_EQ(row.courses, static_cast<int>(data.courses.size())) << who;
        EXPECT_EQ(row.finished, row.courses) << who;
        EXPECT_EQ(row.falls, 0) << who;
        EXPECT_LT(row.meanDistance, 1.5f) << who;
    }
}

// A course that turns harder than the bus can at the line's pace: the driver leaves it, is put
// back on the checkpoint and, after a few tries, gives the course up.
TEST(Drivers, ACourseBeyondTheBusEndsUnfinishedWithItsFalls) {
    const game::content::GameData& data = game::content::ShippedData();
    game::content::Course course = data.courses.front();
    for (game::content::Waypoint& point : course.drivingLine) {
        point.position.x += 0.25f * point.position.z;  // the line runs off the deck's side
        point.speed = 60;
    }
    const drivers::CourseRun run =
        drivers::Drive(drivers::Model::Keyboard, data.buses.front(), course);
    EXPECT_FALSE(run.finished);
    EXPECT_GT(run.falls, 0);
}

}  // namespace
