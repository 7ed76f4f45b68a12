// Replay files are made new and put in place without following links.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/PrefsTestSupport.h"
#include "replay/NewFile.h"

namespace {

namespace fs = std::filesystem;
using engine::ReadBytes;
using engine::TempFolder;
using engine::WriteBytes;

// Whatever has the name already (a file, a link to one, a link that leads nowhere, a folder)
// keeps it, and nothing is written where a link leads.
TEST(NewFileTest, ANewFileNeverTakesANameThatIsThere) {
    struct Case {
        const char* name;
        void (*prepare)(const TempFolder& folder);
    };
    const Case cases[] = {
        {"a file", [](const TempFolder& f) { WriteBytes(f.File("new.replay"), "there"); }},
        {"a link to a file",
         [](const TempFolder& f) { fs::create_symlink(f.File("target"), f.File("new.replay")); }},
        {"a link that leads nowhere",
         [](const TempFolder& f) { fs::create_symlink(f.File("missing"), f.File("new.replay")); }},
        {"a folder", [](const TempFolder& f) { fs::create_directory(f.File("new.replay")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder.File("target"), "not the game's");
        c.prepare(folder);
        const std::vector<std::string> entries = folder.Entries();
        std::string problem;
        EXPECT_EQ(replay::WriteNewFile(folder.File("new.replay"), "replay", problem),
                  replay::NewFileResult::Taken);
        EXPECT_EQ(folder.Entries(), entries);
        EXPECT_EQ(ReadBytes(folder.File("target")), "not the game's");
    }
    TempFolder folder;
    std::string problem;
    EXPECT_EQ(replay::WriteNewFile(folder.File("new.replay"), "replay", problem),
              replay::NewFileResult::Written);
    EXPECT_EQ(ReadBytes(folder.File("new.replay")), "replay");
    EXPECT_EQ(replay::WriteNewFile(folder.File("no/such/folder"), "replay", problem),
              replay::NewFileResult::Failed);
    EXPECT_EQ(problem, "No such file or directory");
}

// The best run replaces what has its name, a link included, and never writes where a link leads;
// no part file stays behind.
TEST(NewFileTest, AReplacedFileReplacesALinkRatherThanItsTarget) {
    TempFolder folder;
    WriteBytes(folder.File("target"), "not the game's");
    fs::create_symlink(folder.File("target"), folder.File("best.replay"));
    fs::create_symlink(folder.File("missing"), folder.File("best.replay.part"));
    std::string problem;
    ASSERT_TRUE(replay::ReplaceFile(folder.File("best.replay"), "best", problem)) << problem;
    EXPECT_FALSE(fs::is_symlink(folder.File("best.replay")));
    EXPECT_EQ(ReadBytes(folder.File("best.replay")), "best");
    EXPECT_EQ(ReadBytes(folder.File("target")), "not the game's");
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"best.replay", "best.replay.part", "target"}));
    EXPECT_FALSE(replay::ReplaceFile(folder.File("no/best.replay"), "best", problem));
    EXPECT_EQ(problem, "No such file or directory");
}

}  // namespace
