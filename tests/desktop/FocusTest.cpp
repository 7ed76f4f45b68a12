// Where the focus ring goes on the pages: in reading order for Tab and Shift+Tab, wrapping round,
// and to the nearest button straight that way for the arrow keys and the D-pad.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "desktop/Focus.h"

namespace {

using desktop::Box;
using desktop::Step;
using desktop::StepFocus;

// A menu laid out as two rows: three level cards, then Back on the left and Play on the right,
// listed out of reading order as a page's hierarchy may hold them.
const std::vector<Box> kMenu = {
    {700, 500, 900, 560},  // 0 Play, bottom right
    {100, 100, 300, 300},  // 1 card 1
    {400, 100, 600, 300},  // 2 card 2
    {700, 100, 900, 300},  // 3 card 3
    {100, 500, 300, 560},  // 4 Back, bottom left
};

TEST(FocusRing, StepsGoInReadingOrderAndToTheNearestButtonThatWay) {
    struct Case {
        const char* name;
        std::optional<std::size_t> from;
        Step step;
        std::optional<std::size_t> to;
    };
    const Case cases[] = {
        {"from nothing, the first in reading order", std::nullopt, Step::Next, 1},
        {"from nothing with an arrow too", std::nullopt, Step::Down, 1},
        {"next along the row", 1, Step::Next, 2},
        {"next from the row's end is the next row", 3, Step::Next, 4},
        {"next from the last wraps to the first", 0, Step::Next, 1},
        {"previous from the first wraps to the last", 1, Step::Previous, 0},
        {"right along the row", 2, Step::Right, 3},
        {"down from the left card is Back below it", 1, Step::Down, 4},
        {"down from the right card is Play below it", 3, Step::Down, 0},
        {"up from Play is the card above it", 0, Step::Up, 3},
        {"nothing further that way keeps the focus", 3, Step::Right, 3},
        {"nothing above the top row keeps the focus", 2, Step::Up, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepFocus(kMenu, c.from, c.step), c.to);
    }
}

TEST(FocusRing, APageWithoutButtonsHasNoFocus) {
    EXPECT_EQ(StepFocus({}, std::nullopt, Step::Next), std::nullopt);
}

}  // namespace
