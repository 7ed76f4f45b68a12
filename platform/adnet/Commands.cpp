/*
 * Turns the words of an ads command into a function that edits a Behaviour, or into an error text.
 * An optional network and an optional ad kind come first, in that order, then the setting and its
 * values. Three readers are tried in turn, for settings of an ad kind, of a network and of the
 * whole Behaviour; the one that knows the setting checks the values and returns the edit.
 * ForTarget then wraps that edit in loops over the chosen networks and kinds. Parsing itself
 * changes no Behaviour: the edit takes effect when the returned function is called.
 */
#include "adnet/Commands.h"

#include <charconv>
#include <optional>
#include <vector>

namespace adnet {

namespace {

using Words = std::span<const std::string_view>;
using KindChange = std::function<void(KindBehaviour&)>;
using NetworkChange = std::function<void(NetworkBehaviour&)>;
using GlobalChange = std::function<void(Behaviour&)>;

// Shown when a setting is unknown. The names are compared one by one in the three readers, so a
// setting added there must be added here too.
constexpr std::string_view kSettings =
    "fill, latency, duration, viewer, fail-show, clicks, activity-destroyed, reward-after-close, "
    "no-reward, duplicate-events, init-delay, init-fail, retry, overlap, pause-game, seed, reset";

// An empty member means no restriction: without a network the command applies to all of them, and
// likewise for the kind.
struct Target {
    std::optional<Network> network;
    std::optional<AdKind> kind;
};

// Built by appending: GCC 12 at -O3 warns falsely about "'" + std::string.
std::string Quote(std::string_view word) {
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '\'';
    quoted += word;
    quoted += '\'';
    return quoted;
}

// The whole word must be a number: "0.5" parses, while "0.5s" stops at the s and "+1" at the sign,
// and both give nothing. from_chars ignores the locale, so the decimal mark is always a point.
std::optional<double> ParseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// Checks that a setting got at most `most` values.
bool TooMany(std::string_view setting, Words values, std::size_t most, std::string& error) {
    if (values.size() <= most) return false;
    // values[most] is the first surplus word: with most = 1, "latency 1 2" complains about '2'.
    error = "too many words after " + Quote(setting) + ": " + Quote(values[most]);
    return true;
}

// always, never, on, off or a probability; a bare setting means always where `bare` allows.
std::optional<Chance> ReadChance(std::string_view setting, Words values, bool bare,
                                 std::string& error) {
    if (TooMany(setting, values, 1, error)) return std::nullopt;
    if (values.empty()) {
        // "clicks" alone thus means always, whereas "fill" is read with bare = false and must
        // state its value.
        if (bare) return Chance::Always();
        error = Quote(setting) + " needs always, never or a probability from 0 to 1";
        return std::nullopt;
    }
    const std::string_view v = values[0];
    if (v == "always" || v == "on") return Chance::Always();
    if (v == "never" || v == "off") return Chance::Never();
    const auto p = ParseNumber(v);
    if (!p || *p < 0 || *p > 1) {
        error =
            Quote(setting) + " needs always, never or a probability from 0 to 1, got " + Quote(v);
        return std::nullopt;
    }
    return Chance{static_cast<float>(*p)};
}

std::optional<float> ReadSeconds(std::string_view setting, Words values, bool zeroAllowed,
                                 std::string& error) {
    if (TooMany(setting, values, 1, error)) return std::nullopt;
    const std::string need =
        Quote(setting) + " needs a number of seconds" + (zeroAllowed ? " (0 or more)" : " above 0");
    if (values.empty()) {
        error = need;
        return std::nullopt;
    }
    const auto s = ParseNumber(values[0]);
    // Above 1e6 seconds is refused as well, with the same message.
    if (!s || *s < 0 || (!zeroAllowed && *s == 0) || *s > 1e6) {
        error = need + ", got " + Quote(values[0]);
        return std::nullopt;
    }
    return static_cast<float>(*s);
}

// on or off; a bare switch means on.
std::optional<bool> ReadSwitch(std::string_view setting, Words values, std::string& error) {
    if (TooMany(setting, values, 1, error)) return std::nullopt;
    // The empty test must come first, as values[0] does not exist for a bare switch.
    if (values.empty() || values[0] == "on") return true;
    if (values[0] == "off") return false;
    error = Quote(setting) + " needs on or off, got " + Quote(values[0]);
    return std::nullopt;
}

std::optional<Viewer> ReadViewer(Words values, std::string& error) {
    if (TooMany("viewer", values, 1, error)) return std::nullopt;
    // A bare "viewer" has no default and falls through to the error below.
    if (!values.empty()) {
        if (values[0] == "watch") return Viewer::Watch;
        if (values[0] == "close-early") return Viewer::CloseEarly;
        if (values[0] == "skip") return Viewer::Skip;
    }
    error = "'viewer' needs watch, close-early or skip" +
            (values.empty() ? std::string() : ", got " + Quote(values[0]));
    return std::nullopt;
}

// Parsed as an integer and not through ParseNumber, because a double cannot hold every 64-bit seed
// exactly. from_chars refuses a minus sign for an unsigned type and reports overflow, so both end
// in the error.
std::optional<std::uint64_t> ReadSeed(Words values, std::string& error) {
    if (TooMany("seed", values, 1, error)) return std::nullopt;
    if (!values.empty()) {
        const std::string_view v = values[0];
        std::uint64_t seed = 0;
        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
        if (ec == std::errc{} && ptr == v.data() + v.size()) return seed;
    }
    error = "'seed' needs a whole number 0 or more" +
            (values.empty() ? std::string() : ", got " + Quote(values[0]));
    return std::nullopt;
}

// Settings of one network and ad kind. Returns nothing, with an empty error, for other names.
std::optional<KindChange> ReadKindSetting(std::string_view setting, Words values,
                                          std::string& error) {
    // Reads a Chance and returns an edit that stores it in the field the member pointer names. The
    // outer lambda may capture by reference because it runs only inside this function; the
    // returned one outlives the call and so holds copies.
    const auto chance = [&](Chance KindBehaviour::*field, bool bare) -> std::optional<KindChange> {
        const auto c = ReadChance(setting, values, bare, error);
        if (!c) return std::nullopt;
        return [field, c = *c](KindBehaviour& k) { k.*field = c; };
    };
    if (setting == "fill") return chance(&KindBehaviour::fill, false);
    if (setting == "fail-show") return chance(&KindBehaviour::failShow, true);
    if (setting == "clicks") return chance(&KindBehaviour::clicks, true);
    if (setting == "activity-destroyed") return chance(&KindBehaviour::activityDestroyed, true);
    if (setting == "reward-after-close") return chance(&KindBehaviour::rewardAfterClose, true);
    if (setting == "no-reward") return chance(&KindBehaviour::noReward, true);
    if (setting == "duplicate-events") return chance(&KindBehaviour::duplicateEvents, true);
    if (setting == "latency" || setting == "duration") {
        // A latency of 0 is allowed, but a duration must be above 0, as KindBehaviour asks.
        const auto s = ReadSeconds(setting, values, setting == "latency", error);
        if (!s) return std::nullopt;
        if (setting == "latency") return [s = *s](KindBehaviour& k) { k.loadLatency = s; };
        return [s = *s](KindBehaviour& k) { k.duration = s; };
    }
    if (setting == "viewer") {
        const auto v = ReadViewer(values, error);
        if (!v) return std::nullopt;
        return [v = *v](KindBehaviour& k) { k.viewer = v; };
    }
    return std::nullopt;
}

// Follows the same rule as ReadKindSetting: no result with an error means bad values, no result
// without one means the setting is not known here. A retry of 0 is refused, while an init-delay of
// 0 is fine.
std::optional<NetworkChange> ReadNetworkSetting(std::string_view setting, Words values,
                                                std::string& error) {
    if (setting == "init-delay" || setting == "retry") {
        const auto s = ReadSeconds(setting, values, setting == "init-delay", error);
        if (!s) return std::nullopt;
        if (setting == "retry") return [s = *s](NetworkBehaviour& n) { n.retryDelay = s; };
        return [s = *s](NetworkBehaviour& n) { n.initDelay = s; };
    }
    if (setting == "init-fail") {
        const auto on = ReadSwitch(setting, values, error);
        if (!on) return std::nullopt;
        return [on = *on](NetworkBehaviour& n) { n.initFails = on; };
    }
    return std::nullopt;
}

std::optional<GlobalChange> ReadGlobalSetting(std::string_view setting, Words values,
                                              std::string& error) {
    if (setting == "overlap" || setting == "pause-game") {
        const auto on = ReadSwitch(setting, values, error);
        if (!on) return std::nullopt;
        if (setting == "overlap") return [on = *on](Behaviour& b) { b.allowOverlap = on; };
        return [on = *on](Behaviour& b) { b.pauseGame = on; };
    }
    if (setting == "seed") {
        const auto seed = ReadSeed(values, error);
        if (!seed) return std::nullopt;
        return [seed = *seed](Behaviour& b) { b.seed = seed; };
    }
    if (setting == "reset") {
        if (TooMany(setting, values, 0, error)) return std::nullopt;
        // Assigns a fresh Behaviour, so every network's settings, both switches and the seed
        // return to their defaults.
        return [](Behaviour& b) { b = Behaviour{}; };
    }
    return std::nullopt;
}

std::vector<Network> NetworksOf(const Target& target) {
    if (target.network) return {*target.network};
    // The braces hold two iterators, which picks the range constructor and copies the whole list,
    // not a list of two elements.
    return {kAllNetworks.begin(), kAllNetworks.end()};
}

std::vector<AdKind> KindsOf(const Target& target) {
    if (target.kind) return {*target.kind};
    return {kAllKinds.begin(), kAllKinds.end()};
}

ParsedCommand Failed(std::string error) {
    return {{}, std::move(error)};
}

// Builds the command once the setting is known; the target decides where it applies.
ParsedCommand ForTarget(const Target& target, std::string_view setting, Words values) {
    // Shared by the three readers and tested after each one. Without those tests a known setting
    // with a bad value, such as "latency x", would fall through and be reported as unknown.
    std::string error;
    if (auto change = ReadKindSetting(setting, values, error)) {
        const auto networks = NetworksOf(target);
        const auto kinds = KindsOf(target);
        // Captures copies, as the edit may run long after the parsed words are gone. "latency 2"
        // without a target sets loadLatency for each listed kind of each network.
        return {{[networks, kinds, change = *change](Behaviour& b) {
                    for (Network n : networks)
                        for (AdKind k : kinds) change(b.of(n).of(k));
                }},
                {}};
    }
    if (!error.empty()) return Failed(error);
    if (auto change = ReadNetworkSetting(setting, values, error)) {
        // Checked after the values, so "init-delay x" with an ad kind complains about the x first.
        if (target.kind)
            return Failed(Quote(setting) + " applies to a whole network; drop " +
                          Quote(KindName(*target.kind)));
        const auto networks = NetworksOf(target);
        return {{[networks, change = *change](Behaviour& b) {
                    for (Network n : networks) change(b.of(n));
                }},
                {}};
    }
    if (!error.empty()) return Failed(error);
    if (auto change = ReadGlobalSetting(setting, values, error)) {
        if (target.network || target.kind) {
            // If both a network and a kind were given, only the network is named.
            const std::string_view word =
                target.network ? NetworkName(*target.network) : KindName(*target.kind);
            return Failed(Quote(setting) + " applies to all networks; drop " + Quote(word));
        }
        // True for the two settings that write the seed: reset does so by replacing the whole
        // Behaviour.
        const bool reseeds = setting == "seed" || setting == "reset";
        return {{*change, reseeds}, {}};
    }
    if (!error.empty()) return Failed(error);
    return Failed("unknown setting " + Quote(setting) + " (one of: " + std::string(kSettings) +
                  ")");
}

}  // namespace

// Each target word is consumed only if it is recognised; otherwise the same word is tried as the
// next part. A network after a kind is therefore taken for the setting and refused as unknown.
ParsedCommand ParseCommand(Words words) {
    Target target;
    std::size_t next = 0;
    if (next < words.size()) {
        target.network = ParseNetwork(words[next]);
        if (target.network) ++next;
    }
    if (next < words.size()) {
        target.kind = ParseKind(words[next]);
        if (target.kind) ++next;
    }
    // Only target words, or none at all, were given. The message quotes the last one read, or
    // 'ads' for an empty command.
    if (next == words.size()) {
        const std::string after = next == 0 ? "'ads'" : Quote(words[next - 1]);
        return Failed("expected a setting after " + after);
    }
    // When the setting is the last word, next + 1 equals the size and subspan gives an empty list
    // of values, which is valid.
    return ForTarget(target, words[next], words.subspan(next + 1));
}

// Runs the full parser and drops the edit, so its verdict cannot differ from ParseCommand's. An
// empty string means the command is valid.
std::string ValidateCommand(Words words) {
    return ParseCommand(words).error;
}

}  // namespace adnet
