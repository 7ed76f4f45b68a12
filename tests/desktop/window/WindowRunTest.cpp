#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "../Wav.h"
#include "VirtualDisplay.h"
#include "desktop/Pages.h"
#include "desktop/Screenshot.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command line, returning its exit code and what it printed.
Outcome Shell(const std::string& command) {
    Outcome outcome;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

struct Image {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
    const unsigned char* at(int x, int y) const {
        return pixels.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                                  3;
    }
};

Image Load(const std::string& path) {
    Image image;
    int channels = 0;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 3));
    return image;
}

// The real busgame on that display, with its leak checker off: the GL driver's own allocations
// live until the process ends.
struct WindowRunTest : ::testing::Test {
    std::string dir;
    windowtest::VirtualDisplay display;
    void SetUp() override {
        if (Shell("command -v Xvfb").exitCode != 0) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.Start()) << "Xvfb did not start";
        const char* tmp = std::getenv("BUSGAME_TEST_TMP");
        dir = std::string(tmp ? tmp : "/tmp") + "/desktop";
        std::filesystem::create_directories(dir);
    }
    Outcome Play(const std::string& args) {
        return Shell("DISPLAY=" + display.Name() +
                     " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " BUSGAME_EXE
                     " play --memory-prefs --quiet " +
                     args);
    }
};

void WriteFile(const std::string& path, const char* text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text, f);
    std::fclose(f);
}

bool Greyish(const unsigned char* p) {
    const int lo = std::min({p[0], p[1], p[2]}), hi = std::max({p[0], p[1], p[2]});
    return hi - lo < 12 && lo > 90;
}

TEST_F(WindowRunTest, ALevelRunShowsTheCourseOnTheGround) {
    const std::string png = dir + "/level.png";
    std::filesystem::remove(png);
    const Outcome run = Play("--scene InGame --seconds 2 --screenshot " + png);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Image image = Load(png);
    ASSERT_TRUE(image.pixels) << png;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    // Below the pages the follow camera shows the deck (grey) ahead of the bus, on the ground.
    int grey = 0, other = 0;
    for (int y = image.height / 2; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) (Greyish(image.at(x, y)) ? grey : other)++;
    EXPECT_GT(grey, 5000);
    EXPECT_GT(other, 5000);
    const unsigned char* sky = image.at(image.width - 1, 0);
    EXPECT_GT(sky[2], sky[1]);  // blue above
}

// Pixels of two images of one size that differ by more than rounding.
long Changed(const Image& a, const Image& b) {
    long changed = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        }
    return changed;
}

// Without --quality the window draws at the quality stored by the settings page, from the start
// or from the frame it is changed while the level runs; each frame as a run at that quality
// draws it.
TEST_F(WindowRunTest, TheStoredQualityIsDrawnAtLaunchAndOnceChangedWhileRunning) {
    auto shot = [this](const std::string& name, const std::string& script,
                       const std::string& options) {
        const std::string png = dir + "/quality-" + name + ".png";
        std::filesystem::remove(png);
        const std::string path = dir + "/quality-" + name + ".script";
        WriteFile(path, script.c_str());
        const Outcome run = Play("--scene InGame --seconds 2 --script " + path + " " + options +
                                 " --screenshot " + png);
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.output;
        Image image = Load(png);
        EXPECT_TRUE(image.pixels) << png;
        return image;
    };
    const Image low = shot("flag", "", "--quality low");
    const Image high = shot("default", "", "");
    const Image stored = shot("stored", "pref set Quality int 0\n", "");
    const Image changed = shot("changed", "wait 1\npref set Quality int 0\n", "");
    ASSERT_TRUE(low.pixels && high.pixels && stored.pixels && changed.pixels);
    const long someOfTheFrame = low.width * low.height / 200;
    EXPECT_GT(Changed(low, high), 4 * someOfTheFrame) << "low and high look alike";
    EXPECT_LT(Changed(stored, low), someOfTheFrame);
    EXPECT_LT(Changed(changed, low), someOfTheFrame);
}

// Gold and warm: the coin's face.
bool Golden(const unsigned char* p) {
    return p[0] > 200 && p[1] > 140 && p[1] < 215 && p[2] < 90;
}

// Golden pixels in a corner box of the image, given as shares of its width and height.
int GoldenIn(const Image& image, float x0, float y0, float x1, float y1) {
    int count = 0;
    for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
        for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width);
             ++x)
            count += Golden(image.at(x, y));
    return count;
}

// Past the first run's consent page and interstitial, the main page's play button opens the
// level selection with its ten level buttons, and the balance sits in the top right corner
// whatever the window's shape.
TEST_F(WindowRunTest, TheMenuIsLaidOutForTheWindowsShape) {
    const std::string script = dir + "/menu.script";
    WriteFile(
        script,
        "pref set FirstRun int 3\nwait 3.5\nclick PlayBtn\nexpect shown LevelBtn10\nwait 0.5\n");
    for (const char* screen : {"1280x720", "1600x720", "960x540"}) {
        const std::string png = dir + "/menu-" + screen + ".png";
        std::filesystem::remove(png);
        const Outcome run =
            Play("--script " + script + " --seconds 4 --screen " + screen + " --screenshot " + png);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Image image = Load(png);
        ASSERT_TRUE(image.pixels) << png;
        EXPECT_EQ(std::to_string(image.width) + "x" + std::to_string(image.height), screen);
        EXPECT_GT(GoldenIn(image, 0.75f, 0, 1, 0.15f), 200) << screen << ": the coin, top right";
        EXPECT_LT(GoldenIn(image, 0, 0, 0.25f, 0.15f), 20) << screen << ": nothing gold top left";
    }
}

// Clicks through the window's own mouse events, from the main page to buying the second bus.
TEST_F(WindowRunTest, ABusIsBoughtThroughRealClicks) {
    const std::string script = dir + "/buy.script";
    WriteFile(script,
              "pref set FirstRun int 3\npref set Total_Coins int 500\nwait 3.5\n"
              "click PlayBtn\nclick LevelBtn1\nclick NextBtn\nexpect shown CostBtn\n"
              "click CostBtn\nexpect coins 0\nexpect pref BusStatus2 1\nexpect shown SelBtn\n"
              "wait 0.2\n");
    const Outcome run = Play("--script " + script + " --screenshot " + dir + "/buy.png");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The on-screen gas pedal held by a finger (an SDL touch event) drives the first level's bus to
// its first checkpoint; a second finger steers meanwhile, as the bus pulls away.
TEST_F(WindowRunTest, TheTouchPedalsDriveTheFirstLevelToACheckpoint) {
    const std::string script = dir + "/touch.script";
    WriteFile(script,
              "wait 1\ntouch down gas\ntouch down right\nwait 0.3\ntouch up right\nwait 1.7\n"
              "expect bus speed 5..200\nwait 26\nexpect log \"---- SavePoint Setting\"\n"
              "touch up gas\n");
    const Outcome run = Play("--scene InGame --frame-dt 0.0333 --script " + script +
                             " --screenshot " + dir + "/touch.png");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A script's first command is a `hold`: the window's keyboard does not take the controls back
// after it, so the bus drives off on the held throttle.
TEST_F(WindowRunTest, AScriptsFirstHoldDrivesTheBus) {
    const std::string script = dir + "/hold.script";
    WriteFile(script, "hold throttle 1\nwait 4\nexpect bus speed 10..200\n");
    const Outcome run = Play("--scene InGame --frame-dt 0.0333 --script " + script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The pause button and the resume button, clicked as a player would: game time stands still
// between them.
TEST_F(WindowRunTest, APauseAndResumeThroughRealClicks) {
    const std::string script = dir + "/pause.script";
    WriteFile(script,
              "wait 2\nclick PauseBtn\nexpect shown PausePage\nwait 2\n"
              "expect pref Time 97.9..98.1\nclick PauseResumeBtn\nexpect hidden PausePage\n"
              "wait 1\nexpect pref Time 96.9..97.1\n");
    const Outcome run =
        Play("--scene InGame --script " + script + " --screenshot " + dir + "/pause.png");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Where a stretch of the recording has its sound: its loudness, the share of it in the band an
// engine's harmonics fill, and the centre of that band's spectrum.
struct Stretch {
    float rms = 0;
    float engineShare = 0;
    float centroidHz = 0;
};

constexpr float kEngineBandLow = 20, kEngineBandHigh = 600;  // Hz

// Power of one frequency over the samples (Goertzel), scaled so that summing it over every
// frequency step of 1 / duration gives the mean square.
double PowerAt(const std::vector<float>& s, double hz, int rate) {
    const double c = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0;
    for (float x : s) {
        const double v = x + c * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    const double n = static_cast<double>(s.size());
    return 2 * (s1 * s1 + s2 * s2 - c * s1 * s2) / (n * n);
}

Stretch Analyse(const desktoptest::Wav& wav, double from, double seconds) {
    const auto begin = static_cast<std::size_t>(from * wav.sampleRate);
    const auto count = static_cast<std::size_t>(seconds * wav.sampleRate);
    const std::vector<float> s(wav.samples.begin() + static_cast<long>(begin),
                               wav.samples.begin() + static_cast<long>(begin + count));
    double square = 0;
    for (float x : s) square += static_cast<double>(x) * x;
    square /= static_cast<double>(count);
    double band = 0, weighted = 0;
    for (double hz = kEngineBandLow; hz < kEngineBandHigh; hz += 1 / seconds) {
        const double p = PowerAt(s, hz, wav.sampleRate);
        band += p;
        weighted += p * hz;
    }
    Stretch stretch;
    stretch.rms = static_cast<float>(std::sqrt(square));
    stretch.engineShare = square > 0 ? static_cast<float>(band / square) : 0;
    stretch.centroidHz = band > 0 ? static_cast<float>(weighted / band) : 0;
    return stretch;
}

// Level 0 heard on idle, then on full throttle: the engine's harmonics carry the sound, and they
// climb as the engine speeds up. The recording is in game time, so a run that draws faster than
// real time records exactly its game seconds.
TEST_F(WindowRunTest, TheRecordedSoundHasTheEngineRisingWithTheThrottle) {
    const std::string wavPath = dir + "/level.wav";
    const std::string script = dir + "/throttle.script";
    std::filesystem::remove(wavPath);
    WriteFile(script, "wait 1.5\nhold throttle 1\nwait 3\n");
    const Outcome run = Play("--scene InGame --script " + script + " --seconds 4.5 --screenshot " +
                             dir + "/throttle.png --record-audio " + wavPath);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const desktoptest::Wav wav = desktoptest::ReadWav(wavPath);
    ASSERT_TRUE(wav.valid) << wavPath;
    EXPECT_NEAR(static_cast<double>(wav.samples.size()) / wav.sampleRate, 4.5, 0.01);

    const Stretch idle = Analyse(wav, 0.5, 0.5), throttle = Analyse(wav, 3.5, 0.5);
    for (const Stretch& s : {idle, throttle}) {
        EXPECT_GT(s.rms, 0.02f);
        EXPECT_GT(s.engineShare, 0.8f);
    }
    EXPECT_GT(throttle.centroidHz, 1.5f * idle.centroidHz)
        << "idle " << idle.centroidHz << " Hz, throttle " << throttle.centroidHz << " Hz";
}

TEST_F(WindowRunTest, ASoundRecordingThatCannotBeWrittenFailsTheRun) {
    const Outcome run = Play("--seconds 0.1 --screenshot " + dir + "/x.png --record-audio " + dir +
                             "/no/dir/x.wav");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot write the sound recording"), std::string::npos) << run.output;
}

TEST_F(WindowRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const Outcome run = Play("--seconds 0.1 --screenshot " + dir + "/no/such/dir/x.png");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot write"), std::string::npos) << run.output;
}

// A drive of the third level in the window (touches and clicks as the window's own events, a
// fall, the second chance's video and the reload it brings) is written as replays that play
// back headless, and in the window, to the same end.
TEST_F(WindowRunTest, ADriveRecordedInTheWindowReplaysToTheSameEnd) {
    const std::string script = dir + "/level3.script";
    const std::string replays = dir + "/replays";
    std::filesystem::remove_all(replays);
    WriteFile(script,
              "pref set FirstRun int 3\npref set Unlock_Levels int 3\nads rewarded duration 2\n"
              "wait 3.1\nclick PlayBtn\n"
              "click LevelBtn3\nclick SelBtn\nwait 1.5\ntouch down gas\nwait 6\n"
              "touch down left\nwait 0.4\ntouch up left\nwait 7\ntouch up gas\n"
              "click PreLfWatchBtn\nwait 4\nclick PauseBtn\nwait 1\nclick PauseResumeBtn\n"
              "touch down gas\nwait 4\n");
    const Outcome run = Play("--script " + script + " --record " + replays + " --screenshot " +
                             dir + "/level3.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"/level03-attempt001.replay", "/level03-attempt002.replay"}) {
        const std::string replay = replays + name;
        const Outcome headless = Shell(BUSGAME_EXE " run --replay " + replay);
        EXPECT_EQ(headless.exitCode, 0) << headless.output;
        EXPECT_NE(headless.output.find("the same end over"), std::string::npos) << headless.output;
    }
    const Outcome shown = Play("--replay " + replays + "/level03-attempt002.replay --screenshot " +
                               dir + "/replay.png");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
}

// As in the headless runs: the store's message on standard error and in the game log, one
// summary line, exit code 3.
TEST_F(WindowRunTest, AStoreThatCannotKeepProgressIsSaidAndExitsWith3) {
    const std::string store = dir + "/folder.db";
    const std::string log = dir + "/store.log";
    std::filesystem::create_directories(store);
    const Outcome run = Shell("DISPLAY=" + display.Name() +
                              " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " BUSGAME_EXE
                              " play --seconds 0.5 --screenshot " +
                              dir + "/store.png --prefs " + store + " --log " + log);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    const std::string line = "Preference store " + store + " is not a regular file";
    EXPECT_NE(run.output.find("busgame: " + line), std::string::npos) << run.output;
    EXPECT_NE(
        run.output.find("summary: progress not kept: store " + store + " is not a regular file\n"),
        std::string::npos)
        << run.output;
    std::ifstream in(log);
    const std::string logText((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(logText.find("[error] " + line), std::string::npos) << logText;
}

TEST(WindowRun, WithoutADisplayTheRunSaysSoAndExitsWith2) {
    const Outcome run = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " BUSGAME_EXE
                              " play --memory-prefs --seconds 1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("no display to open a window on"), std::string::npos) << run.output;
}

TEST(Screenshot, RowsAreFlippedFromOpenGlOrder) {
    const std::vector<std::uint8_t> bottomUp = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    EXPECT_EQ(desktop::FlipRows(bottomUp, 2, 2),
              (std::vector<std::uint8_t>{3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
}

}  // namespace
