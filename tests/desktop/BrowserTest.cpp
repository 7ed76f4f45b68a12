// Links the game opens in the desktop's browser: web addresses only, handed to xdg-open as they
// are, never through a shell.
#include "desktop/Browser.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

TEST(Browser, OpensOnlyWebAddresses) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://www.example.com/busstuntdriver/terms-of-use", true},
        {"http://example.com/?id=Example+Games&x=1", true},
        {"HTTPS://example.com", false},  // as the settings spell them: lower case
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nsecond", false},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop::IsWebAddress(c.url), c.opened) << c.url;
}

// A stand-in xdg-open on PATH writes the address it was given; a shell would have run the
// commands in it.
TEST(Browser, HandsTheAddressToXdgOpenAsItIs) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("busgame-browser-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path said = folder / "said";
    {
        std::ofstream opener(folder / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s' \"$1\" > '" << said.string() << ".part'\n"
               << "mv '" << said.string() << ".part' '" << said.string() << "'\n";
    }
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.string() + ":" + path).c_str(), 1);

    const std::string url = "https://example.com/a;touch${IFS}x$(id)`id`&b='c'";
    std::string error;
    EXPECT_TRUE(desktop::OpenInBrowser(url, error)) << error;
    for (int i = 0; i < 500 && !std::filesystem::exists(said); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(said);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), url);
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));

    EXPECT_FALSE(desktop::OpenInBrowser("file:///etc/passwd", error));
    EXPECT_NE(error.find("not a web address"), std::string::npos) << error;
    setenv("PATH", path.c_str(), 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
