/*
 * Reads and writes the file of measured bus figures and ties its entries to the buses.
 * ParseHandling and HandlingText are two directions of one format, so a key added to ReadEntry
 * must be written by HandlingText too, since missing and unknown fields are both errors. EntryFor
 * labels figures with a design, and AttachMeasured later matches on that label.
 */
#include <cstdio>

#include "game/content/CourseData.h"
#include "game/content/HandlingFigures.h"
#include "game/content/JsonFields.h"
#include "kit/SpeedUnits.h"

namespace game::content {

namespace {

using data::DataError;
using data::Fields;
using Json = nlohmann::json;

constexpr float kStopFrom = 80;  // km/h

HandlingEntry ReadEntry(const Json& value, const std::string& path) {
    Fields bus(value, path);
    HandlingEntry entry;
    entry.name = bus.Text("name");
    entry.design = bus.Text("design");
    MeasuredHandling& m = entry.measured;
    m.topSpeed = bus.Number("topSpeed", 1, 300);
    m.zeroToFifty = bus.Number("zeroToFifty", 0.1, 300);
    m.stopFrom80 = bus.Number("stopFrom80", 1, 1000);
    m.lateralG = bus.Number("lateralG", 0.01, 3);
    m.leanAtThirdG = bus.Number("leanAtThirdG", 0, 90);
    bus.Finish();
    return entry;
}

std::vector<HandlingEntry> ReadEntries(const Json& document) {
    Fields fields(document, "");
    const Json& list = fields.Array("buses", 0, 1000);
    // "buses" is the only key allowed at the top; each entry is checked for unknown keys by
    // ReadEntry.
    fields.Finish();
    std::vector<HandlingEntry> entries;
    for (std::size_t i = 0; i < list.size(); ++i)
        entries.push_back(ReadEntry(list[i], "/buses/" + std::to_string(i)));
    return entries;
}

}  // namespace

// From v² = 2·a·d: 80 km/h is about 22.2 m/s, so a stop in 25 m gives about 9.9 m/s². An unset
// distance of 0 yields 0 instead of a division by zero.
float MeasuredHandling::Deceleration() const {
    const float v = kStopFrom / kit::kKmhPerMs;
    return stopFrom80 > 0 ? v * v / (2 * stopFrom80) : 0;
}

HandlingResult ParseHandling(std::string_view text, const std::string& file) {
    HandlingResult result;
    result.error = data::ReadDocument(text, file, ReadEntries, result.entries);
    return result;
}

std::string HandlingText(const std::vector<HandlingEntry>& entries) {
    std::string text = "{\n  \"buses\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HandlingEntry& e = entries[i];
        const MeasuredHandling& m = e.measured;
        char line[512];
        // dump() adds the name's quotes and escapes, while the design goes between quotes as it
        // stands. Figures are rounded here, so reading them back may differ slightly. The last
        // entry gets no comma, which JSON forbids there.
        std::snprintf(line, sizeof line,
                      "    {\"name\": %s, \"design\": \"%s\", \"topSpeed\": %.1f, \"zeroToFifty\": "
                      "%.2f, \"stopFrom80\": %.2f, \"lateralG\": %.3f, \"leanAtThirdG\": %.2f}%s\n",
                      Json(e.name).dump().c_str(), e.design.c_str(),
                      static_cast<double>(m.topSpeed), static_cast<double>(m.zeroToFifty),
                      static_cast<double>(m.stopFrom80), static_cast<double>(m.lateralG),
                      static_cast<double>(m.leanAtThirdG), i + 1 < entries.size() ? "," : "");
        text += line;
    }
    return text + "  ]\n}\n";
}

HandlingEntry EntryFor(const BusDesign& design, const MeasuredHandling& measured) {
    return {design.name, design.design, measured};
}

// Matches by design, never by name, so a renamed bus keeps its figures. Clearing first leaves an
// unmatched bus with none; if several entries share a design, the last one wins.
void AttachMeasured(std::vector<BusDesign>& buses, const std::vector<HandlingEntry>& entries) {
    for (BusDesign& bus : buses) {
        bus.measured.reset();
        for (const HandlingEntry& entry : entries)
            if (entry.design == bus.design) bus.measured = entry.measured;
    }
}

}  // namespace game::content
