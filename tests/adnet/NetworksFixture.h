#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adnet/Networks.h"
#include "engine/EngineFixture.h"

namespace adnettest {

// An engine with the networks on it, a command helper and a trace of the events received.
struct NetworksFixture : enginetest::EngineFixture {
    adnet::Networks& nets = adnet::Networks::Of(engine);
    std::vector<std::string> trace;

    // Applies one `ads ...` command, given as the words after `ads`.
    void Ads(const std::string& command) {
        std::istringstream in(command);
        std::vector<std::string> owned;
        for (std::string word; in >> word;) owned.push_back(word);
        std::vector<std::string_view> words(owned.begin(), owned.end());
        ASSERT_EQ(nets.Configure(words), "") << command;
    }
    // Records an event with the ads' clock rounded to hundredths of a second.
    void Note(const std::string& what) {
        std::ostringstream line;
        line.precision(2);
        line << std::fixed << nets.now() << " " << what;
        trace.push_back(line.str());
    }
    const adnet::NetworkCounts& Counts(adnet::Network network) const {
        return nets.counts(network);
    }
};

}  // namespace adnettest
