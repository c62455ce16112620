// Where new windows open: beside the open ones on a free part of the screen, never under them;
// cascaded on the screen when it is full.
#include <gtest/gtest.h>

#include "classlib/base/WindowPlacement.h"

namespace {

using Rect = WindowPlacement::Rect;
const Rect SCREEN{0, 0, 1280, 1024};

TEST(WindowPlacement, NewWindowsGoBesideTheOpenOnesAndStayOnTheScreen) {
    const Rect main{0, 0, 602, 676};
    const struct {
        const char* What;
        std::vector<Rect> Open;
        int Width, Height;
        Rect Expected;
    } cases[] = {
        {"right of the main window", {main}, 322, 426, {602, 0, 322, 426}},
        {"then right of that", {main, {602, 0, 322, 426}}, 322, 426, {924, 0, 322, 426}},
        {"then below when the row is full",
         {main, {602, 0, 322, 426}, {924, 0, 322, 426}},
         322,
         426,
         {602, 426, 322, 426}},
        {"left of a main window on the right", {{600, 0, 602, 676}}, 322, 426, {0, 0, 322, 426}},
        {"too wide for the right: below the main window", {main}, 752, 326, {0, 676, 752, 326}},
    };
    for (const auto& c : cases) {
        const Rect at = WindowPlacement::Place(SCREEN, c.Open, c.Width, c.Height);
        EXPECT_EQ(at, c.Expected) << c.What;
        EXPECT_TRUE(at.Inside(SCREEN)) << c.What;
        for (const Rect& open : c.Open)
            EXPECT_FALSE(at.Intersects(open)) << c.What;
    }
}

TEST(WindowPlacement, AFullScreenCascadesInsideIt) {
    const std::vector<Rect> open{{0, 0, 1280, 1024}, {10, 10, 100, 100}};
    const Rect at = WindowPlacement::Place(SCREEN, open, 400, 300);
    EXPECT_EQ(at, (Rect{1280 - 400 - 2 * WindowPlacement::CASCADE_STEP,
                        2 * WindowPlacement::CASCADE_STEP, 400, 300}));
    // Larger than what is left of the screen: pushed back onto it.
    const Rect big = WindowPlacement::Place(SCREEN, open, 1270, 1000);
    EXPECT_TRUE(big.Inside(SCREEN));
}

}  // namespace
