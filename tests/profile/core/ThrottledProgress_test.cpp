/*
 * Checks that ThrottledProgress passes item texts to the display it wraps at most once per
 * interval. Later texts within the interval are dropped, not replayed, while titles, labels and
 * visibility pass at once. Each report answers with the display's most recent cancel answer, and
 * RequestCancel makes every later report answer 1.
 */
#include "ClassProfile/core/ThrottledProgress.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(ThrottledProgress, ItemTextsPassOncePerIntervalTheRestAtOnce) {
    RecordingProgress display;
    // An interval of an hour means only the first item text can get through during the test.
    ThrottledProgress progress(display, std::chrono::hours(1));
    progress.MakeVisible(1);
    EXPECT_EQ(progress.SetTitle("Filtering Variables"), 0);
    EXPECT_EQ(progress.SetItemLabel("Lines Processed"), 0);
    for (int lines = 100; lines <= 1000; lines += 100)
        EXPECT_EQ(progress.SetItemText(std::to_string(lines)), 0);
    progress.SetTitle("Scanning: Pass 1 of 2");
    using Event = std::pair<std::string, std::string>;
    EXPECT_EQ(display.Events, (std::vector<Event>{{"visible", "1"},
                                                  {"title", "Filtering Variables"},
                                                  {"label", "Lines Processed"},
                                                  {"text", "100"},
                                                  {"title", "Scanning: Pass 1 of 2"}}));
}

TEST(ThrottledProgress, CancelIsTheDisplaysLastAnswer) {
    RecordingProgress display;
    // CancelAfter counts every report the display records, titles included.
    display.CancelAfter = 2;  // the second text the display is given answers "cancel"
    ThrottledProgress slow(display, std::chrono::hours(1));
    EXPECT_EQ(slow.SetItemText("100"), 0);
    EXPECT_EQ(slow.SetItemText("200"), 0);  // held back: the display has not answered yet
    // The title is the display's second report, so it turns cancel on. The held-back "300" then
    // repeats that answer.
    EXPECT_EQ(slow.SetTitle("Scanning: Pass 2 of 2"), 1);
    EXPECT_EQ(slow.SetItemText("300"), 1);
    // MakeVisible clears the display's cancel flag, and the next held-back text answers 0 again.
    slow.MakeVisible(0);
    EXPECT_EQ(slow.SetItemText("400"), 0);

    RecordingProgress every;
    every.CancelAfter = 3;
    // With a zero interval each text reaches the display, so the third one gets the cancel answer
    // directly.
    ThrottledProgress none(every, std::chrono::nanoseconds(0));
    EXPECT_EQ(none.SetItemText("100"), 0);
    EXPECT_EQ(none.SetItemText("200"), 0);
    EXPECT_EQ(none.SetItemText("300"), 1);
}

TEST(ThrottledProgress, StopRequestedByTheExplorerAnswersEveryReport) {
    RecordingProgress display;
    ThrottledProgress progress(display, std::chrono::hours(1));
    EXPECT_EQ(progress.SetItemText("100"), 0);
    // The cancel flag is set on the throttle itself and does not wait for any answer from the
    // display.
    progress.RequestCancel();
    EXPECT_EQ(progress.SetItemText("200"), 1);
    EXPECT_EQ(progress.SetTitle("Scanning: Pass 1 of 2"), 1);
}
