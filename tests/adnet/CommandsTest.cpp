/*
 * Checks the text commands that set the ad networks' behaviour, with no engine or network running.
 * A command is split at whitespace and goes one of two ways: Validate returns the reason for a
 * refusal, while Apply parses it and runs the result on a default Behaviour, whose fields the
 * tests then read. Apply starts from a new Behaviour at each call, so a field that the command
 * doesn't touch shows its default.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adnet/Commands.h"

namespace {

using adnet::AdKind;
using adnet::Behaviour;
using adnet::Network;
using adnet::Viewer;

// Returns the text of ValidateCommand for the split words. They are string views into `owned`,
// which therefore has to outlive the call.
std::string Validate(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> owned;
    for (std::string word; in >> word;) owned.push_back(word);
    // Made only once `owned` is complete: a growing vector moves its strings, and views taken
    // earlier could point into freed memory.
    std::vector<std::string_view> words(owned.begin(), owned.end());
    return adnet::ValidateCommand(words);
}

// A refused command fails the test with the parser's reason but doesn't stop it; the caller then
// gets a default Behaviour, since apply runs only after a successful parse.
Behaviour Apply(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> owned;
    for (std::string word; in >> word;) owned.push_back(word);
    std::vector<std::string_view> words(owned.begin(), owned.end());
    const auto parsed = adnet::ParseCommand(words);
    EXPECT_TRUE(parsed.ok()) << command << ": " << parsed.error;
    Behaviour b;
    if (parsed.ok()) parsed.command.apply(b);
    return b;
}

TEST(CommandsTest, RejectsWithAReasonNamingTheWord) {
    struct Case {
        const char* command;
        const char* reason;
    };
    // The text depends on which word is wrong. A missing value leaves out the `got` part, as `luma
    // latency` shows against `ironsource latency -1`; a surplus word is itself named; and a valid
    // value doesn't help a setting whose target is too narrow, as in `facebook overlap on`.
    const Case cases[] = {
        {"", "expected a setting after 'ads'"},
        {"admob", "expected a setting after 'admob'"},
        {"admob rewarded", "expected a setting after 'rewarded'"},
        {"admob colour blue",
         "unknown setting 'colour' (one of: fill, latency, duration, viewer, fail-show, clicks, "
         "activity-destroyed, reward-after-close, no-reward, duplicate-events, init-delay, "
         "init-fail, retry, overlap, pause-game, seed, reset)"},
        {"admob interstitial fill", "'fill' needs always, never or a probability from 0 to 1"},
        {"admob fill 1.5", "'fill' needs always, never or a probability from 0 to 1, got '1.5'"},
        {"admob fill sometimes",
         "'fill' needs always, never or a probability from 0 to 1, got 'sometimes'"},
        {"admob fill always now", "too many words after 'fill': 'now'"},
        {"ironsource latency -1", "'latency' needs a number of seconds (0 or more), got '-1'"},
        {"luma latency", "'latency' needs a number of seconds (0 or more)"},
        {"luma duration 0", "'duration' needs a number of seconds above 0, got '0'"},
        {"viewer sleep", "'viewer' needs watch, close-early or skip, got 'sleep'"},
        {"viewer", "'viewer' needs watch, close-early or skip"},
        {"admob rewarded init-delay 2", "'init-delay' applies to a whole network; drop 'rewarded'"},
        {"facebook overlap on", "'overlap' applies to all networks; drop 'facebook'"},
        {"rewarded pause-game on", "'pause-game' applies to all networks; drop 'rewarded'"},
        {"overlap maybe", "'overlap' needs on or off, got 'maybe'"},
        {"seed -3", "'seed' needs a whole number 0 or more, got '-3'"},
        {"seed", "'seed' needs a whole number 0 or more"},
        {"reset now", "too many words after 'reset': 'now'"},
        {"retry 0", "'retry' needs a number of seconds above 0, got '0'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Validate(c.command), c.reason) << c.command;
}

// A target left out widens the command: network and kind together reach one ad, a network alone
// both of its kinds, a kind alone that kind in each network, and neither reaches them all.
// Neighbours are checked too, since they must keep their defaults of fill 1 and latency 1.
TEST(CommandsTest, TargetsOneNetworkAndKindOrAll) {
    const Behaviour one = Apply("admob interstitial fill never");
    EXPECT_EQ(one.of(Network::AdMob).interstitial.fill.probability, 0);
    EXPECT_EQ(one.of(Network::AdMob).rewarded.fill.probability, 1);
    EXPECT_EQ(one.of(Network::IronSource).interstitial.fill.probability, 1);

    const Behaviour network = Apply("ironsource latency 2.5");
    EXPECT_EQ(network.of(Network::IronSource).interstitial.loadLatency, 2.5f);
    EXPECT_EQ(network.of(Network::IronSource).rewarded.loadLatency, 2.5f);
    EXPECT_EQ(network.of(Network::Luma).rewarded.loadLatency, 1.0f);

    const Behaviour kind = Apply("rewarded fill 0.25");
    for (Network n : adnet::kAllNetworks) {
        EXPECT_EQ(kind.of(n).rewarded.fill.probability, 0.25f);
        EXPECT_EQ(kind.of(n).interstitial.fill.probability, 1.0f);
    }

    const Behaviour all = Apply("viewer close-early");
    for (Network n : adnet::kAllNetworks)
        for (AdKind k : adnet::kAllKinds) EXPECT_EQ(all.of(n).of(k).viewer, Viewer::CloseEarly);
}

TEST(CommandsTest, EverySettingReachesItsField) {
    EXPECT_EQ(Apply("luma rewarded viewer skip").of(Network::Luma).rewarded.viewer, Viewer::Skip);
    EXPECT_EQ(Apply("admob duration 7").of(Network::AdMob).interstitial.duration, 7.0f);
    // A switch given without a value counts as on: `fail-show` stores probability 1, `fail-show
    // 0.5` stores 0.5, and `off`, as for duplicate-events below, stores 0. `init-fail` takes the
    // same words but ends in a bool.
    EXPECT_EQ(Apply("admob fail-show").of(Network::AdMob).rewarded.failShow.probability, 1.0f);
    EXPECT_EQ(Apply("admob fail-show 0.5").of(Network::AdMob).rewarded.failShow.probability, 0.5f);
    EXPECT_EQ(Apply("admob clicks on").of(Network::AdMob).interstitial.clicks.probability, 1.0f);
    EXPECT_EQ(Apply("facebook activity-destroyed")
                  .of(Network::Facebook)
                  .interstitial.activityDestroyed.probability,
              1.0f);
    EXPECT_EQ(Apply("ironsource reward-after-close")
                  .of(Network::IronSource)
                  .rewarded.rewardAfterClose.probability,
              1.0f);
    EXPECT_EQ(Apply("facebook no-reward").of(Network::Facebook).rewarded.noReward.probability,
              1.0f);
    EXPECT_EQ(
        Apply("luma duplicate-events off").of(Network::Luma).rewarded.duplicateEvents.probability,
        0.0f);
    EXPECT_EQ(Apply("admob init-delay 3").of(Network::AdMob).initDelay, 3.0f);
    EXPECT_TRUE(Apply("luma init-fail").of(Network::Luma).initFails);
    EXPECT_FALSE(Apply("luma init-fail off").of(Network::Luma).initFails);
    EXPECT_EQ(Apply("ironsource retry 4").of(Network::IronSource).retryDelay, 4.0f);
    EXPECT_TRUE(Apply("overlap on").allowOverlap);
    EXPECT_TRUE(Apply("pause-game").pauseGame);
    EXPECT_EQ(Apply("seed 42").seed, 42u);
}

TEST(CommandsTest, SeedAndResetRestartTheSequence) {
    const std::vector<std::string_view> seed{"seed", "9"}, reset{"reset"}, fill{"fill", "never"};
    EXPECT_TRUE(adnet::ParseCommand(seed).command.reseeds);
    EXPECT_TRUE(adnet::ParseCommand(reset).command.reseeds);
    EXPECT_FALSE(adnet::ParseCommand(fill).command.reseeds);

    // Here a second command is applied to a Behaviour already changed, to show that reset brings
    // back both a setting of one ad and one shared by the networks.
    Behaviour b = Apply("admob fill never");
    b.allowOverlap = true;
    adnet::ParseCommand(reset).command.apply(b);
    EXPECT_EQ(b.of(Network::AdMob).interstitial.fill.probability, 1.0f);
    EXPECT_FALSE(b.allowOverlap);
}

}  // namespace
