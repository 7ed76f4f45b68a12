// libFuzzer target for the course, bus and figures file loaders: no input may crash them, hang
// them or trip a sanitizer, every refusal must name the file and a JSON path, and whatever they
// accept must hold what the scene builders rely on.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/content/CourseData.h"

namespace {

constexpr const char* kFile = "fuzz.json";

// Aborts rather than returns, because libFuzzer takes the abort as a crash and keeps the input.
// Checks after a call can therefore rely on the earlier ones having held.
void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

// With position 0, rfind can match only at the start, so the message must open with "fuzz.json:
// /", where the slash begins the JSON path.
void CheckError(const std::string& error) {
    if (error.rfind(std::string(kFile) + ": /", 0) != 0)
        Broken("error without file and path", error);
}

void CheckCourse(std::string_view text) {
    const game::content::CourseResult result = game::content::ParseCourse(text, kFile);
    if (!result.ok()) return CheckError(result.error);
    const game::content::Course& course = result.course;
    if (course.decks.empty()) Broken("accepted course", "no decks");
    if (course.drivingLine.size() < 2) Broken("accepted course", "a driving line under two points");
    // The whole range test is negated so that a NaN speed, which fails both comparisons, breaks
    // too; 3 and 150 themselves pass.
    for (const auto& point : course.drivingLine)
        if (!(point.speed >= 3 && point.speed <= 150))
            Broken("accepted course", "speed out of range");
    if (course.name.empty()) Broken("accepted course", "no name");
}

void CheckBuses(std::string_view text) {
    const game::content::BusesResult result = game::content::ParseBuses(text, kFile);
    if (!result.ok()) return CheckError(result.error);
    if (result.buses.size() != game::content::kBusCount) Broken("accepted buses", "not twelve");
    // Equal neighbours break as well: prices 100, 100 fail, while 100, 101 pass.
    for (std::size_t i = 1; i < result.buses.size(); ++i)
        if (result.buses[i].price <= result.buses[i - 1].price)
            Broken("accepted buses", "prices that do not rise");
}

void CheckFigures(std::string_view text) {
    const game::content::HandlingResult result = game::content::ParseHandling(text, kFile);
    if (!result.ok()) return CheckError(result.error);
    for (const auto& entry : result.entries)
        if (!(entry.measured.stopFrom80 > 0 && entry.measured.zeroToFifty > 0 &&
              entry.measured.lateralG > 0))
            Broken("accepted figures", "a figure the garage or the autopilot divides by is 0");
}

}  // namespace

// The same bytes go through all three loaders, so one corpus serves them all. The view carries the
// size because the data has no terminating null.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckCourse(text);
    CheckBuses(text);
    CheckFigures(text);
    return 0;
}
