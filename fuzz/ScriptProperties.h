#pragma once

// Properties every input must keep, shared by the fuzz target and the gtest that replays the
// inputs it found (tests/runner/ScriptFuzzCasesTest.cpp). Header-only, standard library only.

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "runner/Script.h"

namespace runner::fuzz {

// A small key table and name lists, so the checked paths are fuzzed as well as the open ones.
inline ParseOptions KeyTableOptions() {
    ParseOptions options;
    options.isKeyName = [](std::string_view name) {
        return name == "W" || name == "A" || name == "S" || name == "D" || name == "Space" ||
               name == "Keypad+" || name == "Escape";
    };
    options.pedals = {"throttle", "steer"};
    options.touchControls = {"gas", "left"};
    options.networks = {"admob", "luma"};
    return options;
}

inline int CountLines(std::string_view text) {
    int lines = text.empty() ? 0 : 1;
    // The last character is left out, so a final newline opens no further line: "a\nb\n" counts 2.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n') ++lines;
    }
    return lines;
}

// Returns "" when every property holds, else what broke.
inline std::string CheckProperties(std::string_view text, const ParseOptions& options) {
    const ScriptResult result = ParseScript(text, "fuzz.script", options);
    if (const auto* error = std::get_if<ScriptError>(&result)) {
        if (error->reason.empty()) return "an error without a reason";
        if (error->line < 0 || error->line > CountLines(text)) {
            return "error line " + std::to_string(error->line) + " outside the script";
        }
        if (error->Message().rfind("fuzz.script:", 0) != 0) return "message without the file";
        return "";
    }
    const Script& script = std::get<Script>(result);
    double at = 0.0;
    int lastLine = 0;
    for (const TimedCommand& timed : script.commands) {
        const int line = CommandLine(timed.command);
        if (line <= lastLine || line > CountLines(text)) return "line numbers out of order";
        lastLine = line;
        // Compared exactly, since the offset has to be the sum of the waits before it: after waits
        // of 1.5 and 2 the next command is at 3.5.
        if (timed.at != at || !std::isfinite(timed.at)) return "wrong time offset";
        if (const auto* wait = std::get_if<WaitCommand>(&timed.command)) {
            // Written as a negation so that NaN, which fails every comparison, is caught too.
            if (!(wait->seconds >= 0.0) || !std::isfinite(wait->seconds)) return "bad wait";
            at += wait->seconds;
        }
        // The canonical text parses back to the same command.
        const std::string formatted = FormatCommand(timed.command);
        const ScriptResult again = ParseScript(formatted, "formatted", options);
        const auto* reparsed = std::get_if<Script>(&again);
        if (reparsed == nullptr) {
            return "formatted command refused: " + formatted + " -> " +
                   std::get<ScriptError>(again).Message();
        }
        if (reparsed->commands.size() != 1) return "formatted command is not one command";
        Command copy = reparsed->commands[0].command;
        // The reparsed command carries its line in the formatted text, so it takes the original
        // line before the two are compared.
        std::visit([line](auto& c) { c.line = line; }, copy);
        if (!(copy == timed.command)) return "formatted command differs: " + formatted;
    }
    if (script.duration != at) return "wrong duration";
    return "";
}

}  // namespace runner::fuzz
