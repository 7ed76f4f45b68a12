#pragma once

#include <functional>
#include <string>
#include <vector>

#include "handling/ProvingGround.h"

namespace handling {

// One property every bus must show on the proving ground.
struct Invariant {
    const char* name;  // short, for the table's fault column
    // What is wrong, with the figures, or empty when it holds. `cheaper` is the bus before this
    // one in the garage; null for the first.
    std::function<std::string(const BusReport& bus, const BusReport* cheaper)> check;
};

// Every invariant, in the order the table names them.
const std::vector<Invariant>& Invariants();

// The invariants a bus breaks, each as "name: what is wrong".
std::vector<std::string> Faults(const BusReport& bus, const BusReport* cheaper);

}  // namespace handling
