#include "classlib/base/ProgressTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Taken = ProgressTexts::Taken;

// Without an interval: one wake-up until the display takes, and then only the latest text of
// each box offered meanwhile.
TEST(ProgressTexts, CoalescesIntoOnePendingWakeUp) {
    ProgressTexts texts;
    EXPECT_TRUE(texts.Offer(ProgressTexts::Title, "Scanning: Pass 1 of 2"));
    EXPECT_FALSE(texts.Offer(ProgressTexts::Label, "Lines Processed"));
    for (int lines = 100; lines <= 300; lines += 100)
        EXPECT_FALSE(texts.Offer(ProgressTexts::Item, std::to_string(lines)));
    EXPECT_EQ(texts.Take(), (Taken{"Scanning: Pass 1 of 2", "Lines Processed", "300"}));
    EXPECT_EQ(texts.Take(), Taken{});
    EXPECT_TRUE(texts.Offer(ProgressTexts::Item, "400"));
    EXPECT_FALSE(texts.Offer(ProgressTexts::Item, "500"));
    EXPECT_EQ(texts.Take(), (Taken{std::nullopt, std::nullopt, "500"}));
}

// With an interval the item text wakes the display only once the interval since the last item
// text it took has gone by; other boxes wake it at once and carry the held item text along.
TEST(ProgressTexts, ItemTextsWaitForTheirInterval) {
    ProgressTexts texts(40ms);
    const ProgressTexts::Clock::time_point t0{};
    EXPECT_TRUE(texts.Offer(ProgressTexts::Item, "100", t0));
    EXPECT_EQ(texts.Take(t0), (Taken{std::nullopt, std::nullopt, "100"}));
    EXPECT_FALSE(texts.Offer(ProgressTexts::Item, "200", t0 + 39ms));
    EXPECT_TRUE(texts.Offer(ProgressTexts::Item, "300", t0 + 40ms));
    EXPECT_EQ(texts.Take(t0 + 40ms), (Taken{std::nullopt, std::nullopt, "300"}));

    EXPECT_FALSE(texts.Offer(ProgressTexts::Item, "400", t0 + 50ms));
    EXPECT_TRUE(texts.Offer(ProgressTexts::Title, "Scanning: Pass 2 of 2", t0 + 60ms));
    EXPECT_EQ(texts.Take(t0 + 60ms), (Taken{"Scanning: Pass 2 of 2", std::nullopt, "400"}));
    // The interval runs from that hand-over.
    EXPECT_FALSE(texts.Offer(ProgressTexts::Item, "500", t0 + 90ms));
    EXPECT_TRUE(texts.Offer(ProgressTexts::Item, "600", t0 + 100ms));
}

}  // namespace
