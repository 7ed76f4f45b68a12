#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/content/CourseData.h"
#include "game/content/JsonFields.h"
#include "game/json/JsonText.h"

namespace game::content {

namespace {

// The data folder of the source tree the program was built from.
std::filesystem::path SourceDataFolder() {
    return BUSGAME_DATA_DIR;
}

}  // namespace

std::string CourseFileName(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", level);
    return name;
}

CoursesResult LoadCourses(const std::string& folder) {
    CoursesResult result;
    for (int level = 1; level <= kCourseCount; ++level) {
        const std::string file = (std::filesystem::path(folder) / CourseFileName(level)).string();
        std::string text;
        if (const std::string problem = json::ReadFile(file, text); !problem.empty()) {
            result.error = file + ": " + problem;
            return result;
        }
        CourseResult course = ParseCourse(text, file);
        if (!course.ok()) {
            result.error = course.error;
            return result;
        }
        result.courses.push_back(std::move(course.course));
    }
    return result;
}

BusesResult LoadBuses(const std::string& file) {
    std::string text;
    if (const std::string problem = json::ReadFile(file, text); !problem.empty())
        return {{}, file + ": " + problem};
    return ParseBuses(text, file);
}

GameDataResult LoadGameData(const std::string& coursesFolder, const std::string& busesFile) {
    GameDataResult result;
    CoursesResult courses =
        LoadCourses(coursesFolder.empty() ? ShippedCoursesFolder() : coursesFolder);
    if (!courses.ok()) {
        result.error = courses.error;
        return result;
    }
    BusesResult buses = LoadBuses(busesFile.empty() ? ShippedBusesFile() : busesFile);
    if (!buses.ok()) {
        result.error = buses.error;
        return result;
    }
    result.data.courses = std::move(courses.courses);
    result.data.buses = std::move(buses.buses);
    return result;
}

std::string ShippedCoursesFolder() {
    return (SourceDataFolder() / "courses").string();
}

std::string ShippedBusesFile() {
    return (SourceDataFolder() / "buses.json").string();
}

const GameData& ShippedData() {
    static const GameData data = [] {
        GameDataResult loaded = LoadGameData({}, {});
        if (!loaded.ok()) {
            // Every scene builder relies on the data; there is nothing to play without it.
            std::fprintf(stderr, "busgame: the shipped data is broken: %s\n", loaded.error.c_str());
            std::abort();
        }
        return std::move(loaded.data);
    }();
    return data;
}

}  // namespace game::content
