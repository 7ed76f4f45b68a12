#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace game::content {

struct BusDesign;

// What the proving ground (`busgame handling`) measured of one bus. The garage's stat bars show
// these figures, and the autopilot drives by them: it corners on a share of the lateral
// acceleration the bus holds and plans its braking on a share of the deceleration it stops with.
struct MeasuredHandling {
    float topSpeed = 0;      // km/h reached at full throttle on the level
    float zeroToFifty = 0;   // s at full throttle from a standstill
    float stopFrom80 = 0;    // m at full brake from 80 km/h on asphalt
    float lateralG = 0;      // g held round the skid pad before the inner wheels lift or it slides
    float leanAtThirdG = 0;  // degrees of body roll at 0.3 g

    // m/s², the mean deceleration of the full-brake stop from 80 km/h.
    float Deceleration() const;
};

// The figures of one bus design in the figures file, "handling.json" beside the bus file: the
// bus's name (for readers) and the fingerprint of the design they were measured on.
struct HandlingEntry {
    std::string name;
    std::string design;
    MeasuredHandling measured;
};

struct HandlingResult {
    std::vector<HandlingEntry> entries;
    std::string error;
    bool ok() const { return error.empty(); }
};

// `file` only names the text in errors.
HandlingResult ParseHandling(std::string_view text, const std::string& file);
// The file's text for `entries`, one bus a line, as ParseHandling reads it.
std::string HandlingText(const std::vector<HandlingEntry>& entries);
// The entry for `design`, one per bus in garage order.
HandlingEntry EntryFor(const BusDesign& design, const MeasuredHandling& measured);
// Gives each bus the figures measured on its own design; a bus changed since keeps none.
void AttachMeasured(std::vector<BusDesign>& buses, const std::vector<HandlingEntry>& entries);

// The measured figures on a bus's root object, where the autopilot finds them. A bus without
// this component has no figures (a design changed since it was measured): the autopilot then
// drives the line's speeds as they stand.
class HandlingFigures : public engine::Component {
public:
    MeasuredHandling measured;
};

}  // namespace game::content
