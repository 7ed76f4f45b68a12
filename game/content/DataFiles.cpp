#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Installation.h"
#include "game/content/CourseData.h"
#include "game/content/JsonFields.h"
#include "game/json/JsonText.h"

namespace game::content {

namespace {

// The game's data: the folder BUSGAME_DATA names; else beside the program as installed
// (PREFIX/bin/busgame reads PREFIX/share/busgame); else the source tree it was built from.
const engine::FoundFolder& DataLookup() {
    static const engine::FoundFolder found = engine::FindFolder(
        "BUSGAME_DATA", {engine::ProgramFolder() / ".." / "share" / "busgame", BUSGAME_DATA_DIR},
        "buses.json");
    return found;
}

// Where the shipped files are named from: the folder found, or the source tree's when none
// was, so that a message names a file.
std::filesystem::path SourceDataFolder() {
    const engine::FoundFolder& found = DataLookup();
    return found.folder.empty() ? std::filesystem::path(BUSGAME_DATA_DIR) : found.folder;
}

// Said after a shipped file that cannot be read.
std::string WhereDataIsLookedFor() {
    const engine::FoundFolder& found = DataLookup();
    if (found.fromEnvironment) return " (the game's data folder, from BUSGAME_DATA)";
    return " (the game's data is looked for in " + engine::JoinPlaces(found.lookedIn) +
           "; BUSGAME_DATA names another folder)";
}

}  // namespace

// Pads to two digits: 1 gives "level01.json" and 10 gives "level10.json". Even the longest int
// fits the buffer.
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

std::string HandlingFileBeside(const std::string& busesFile) {
    return (std::filesystem::path(busesFile).parent_path() / "handling.json").string();
}

namespace {

// The figures measured of the buses, from the file beside their bus file; a bus file without one
// beside it leaves its buses without figures.
std::string AttachFiguresBeside(const std::string& busesFile, std::vector<BusDesign>& buses) {
    const std::string file = HandlingFileBeside(busesFile);
    std::error_code absent;
    if (!std::filesystem::exists(file, absent)) return {};
    std::string text;
    if (const std::string problem = json::ReadFile(file, text); !problem.empty())
        return file + ": " + problem;
    const HandlingResult figures = ParseHandling(text, file);
    if (!figures.ok()) return figures.error;
    AttachMeasured(buses, figures.entries);
    return {};
}

}  // namespace

GameDataResult LoadGameData(const std::string& coursesFolder, const std::string& busesFile) {
    GameDataResult result;
    CoursesResult courses =
        LoadCourses(coursesFolder.empty() ? ShippedCoursesFolder() : coursesFolder);
    if (!courses.ok()) {
        result.error = courses.error + (coursesFolder.empty() ? WhereDataIsLookedFor() : "");
        return result;
    }
    const std::string busesPath = busesFile.empty() ? ShippedBusesFile() : busesFile;
    BusesResult buses = LoadBuses(busesPath);
    if (buses.ok()) buses.error = AttachFiguresBeside(busesPath, buses.buses);
    if (!buses.ok()) {
        result.error = buses.error + (busesFile.empty() ? WhereDataIsLookedFor() : "");
        return result;
    }
    result.data.courses = std::move(courses.courses);
    result.data.buses = std::move(buses.buses);
    return result;
}

std::string GameDataFolder() {
    return SourceDataFolder().string();
}

std::string ShippedCoursesFolder() {
    return (SourceDataFolder() / "courses").string();
}

std::string ShippedBusesFile() {
    return (SourceDataFolder() / "buses.json").string();
}

std::string ShippedHandlingFile() {
    return HandlingFileBeside(ShippedBusesFile());
}

const GameData& ShippedData() {
    static const GameData data = [] {
        GameDataResult loaded = LoadGameData({}, {});
        if (!loaded.ok()) {
            // Every scene builder relies on the data; there is nothing to play without it. A
            // moved or half-installed game ends here as a bad data file does (exit code 2).
            std::fprintf(stderr, "busgame: %s\n", loaded.error.c_str());
            std::exit(2);
        }
        return std::move(loaded.data);
    }();
    return data;
}

}  // namespace game::content
