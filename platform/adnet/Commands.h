#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "adnet/Behaviour.h"

namespace adnet {

// A scenario command that configures the networks: the words after `ads`, as this folder's
// README.md lists them. Parsing needs no running engine, so a script can be checked before it runs.
struct Command {
    std::function<void(Behaviour&)> apply;
    bool reseeds = false;  // the networks' random sequence restarts from Behaviour::seed
};

struct ParsedCommand {
    Command command;
    std::string error;  // empty when the words form a valid command
    bool ok() const { return error.empty(); }
};

ParsedCommand ParseCommand(std::span<const std::string_view> words);

// Empty when the words form a valid command, else the reason they do not.
std::string ValidateCommand(std::span<const std::string_view> words);

}  // namespace adnet
