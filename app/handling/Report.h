#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "handling/ProvingGround.h"

namespace handling {

// The proving ground's table: a header, one row per bus with its figures and the names of the
// invariants it breaks, then every fault spelt out.
void PrintTable(std::FILE* out, const std::vector<BusReport>& buses);

// The speed-time curves of one bus (the three throttles and the reverse run) as SVG; false when
// the file cannot be written.
bool WriteSpeedPlot(const std::string& path, const BusReport& bus);

}  // namespace handling
