#pragma once

#include <CLI/CLI.hpp>

#include "server/Settings.h"

namespace server {

// `busgame server`: the leaderboard service on HTTP, or with --worker one of its verifiers.
// Returns the exit code: 0 after a clean stop (SIGINT, SIGTERM), 2 when the database cannot be
// opened or the address cannot be bound.
int Run(const Settings& settings);

CLI::App* AddCommand(CLI::App& app, Settings& settings);

}  // namespace server
