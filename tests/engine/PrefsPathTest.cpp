/*
 * Checks which file the preference store uses by default, by setting XDG_DATA_HOME and HOME for
 * each table row and comparing the returned path. An absolute XDG_DATA_HOME wins. An empty,
 * relative or unset one falls back to HOME, and without a usable HOME the file goes to the working
 * directory. The environment belongs to the whole process, so each row restores it before the next
 * one starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs/PrefsPath.h"

namespace engine {
namespace {

// Sets or unsets an environment variable for the scope of a test, then puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the setenv or unsetenv below may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsPathTest, DefaultPathFollowsXdgThenHome) {
    struct Case {
        const char* dataHome;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/ada", "/data/busgame/prefs.db"},
        {"/data", nullptr, "/data/busgame/prefs.db"},
        {nullptr, "/home/ada", "/home/ada/.local/share/busgame/prefs.db"},
        {"", "/home/ada", "/home/ada/.local/share/busgame/prefs.db"},
        {"relative/data", "/home/ada", "/home/ada/.local/share/busgame/prefs.db"},
        {nullptr, "", "./busgame-prefs.db"},
        {nullptr, nullptr, "./busgame-prefs.db"},
    };
    for (const Case& c : cases) {
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultPrefsPath(), c.expected)
            << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace engine
