/*
 * Checks the progress display written to a stream. It draws only in Terminal mode and limits
 * redraws by the clock function given to the constructor. While it exists it installs its own
 * SIGINT handler. Ctrl-C sets a cancel flag that the setters report as 1 until MakeVisible(1)
 * starts a new job. A second Ctrl-C ends the process, and the destructor reinstalls the previous
 * handler.
 */
#include "classlib/base/TerminalProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// Everything written to a temporary stream so far.
std::string Contents(std::FILE* f) {
    // Flushes so that ftell counts everything written, then seeks back to the end so later writes
    // still append.
    std::fflush(f);
    long end = std::ftell(f);
    std::string text(std::size_t(end), '\0');
    std::rewind(f);
    std::size_t n = std::fread(text.data(), 1, text.size(), f);
    text.resize(n);
    std::fseek(f, 0, SEEK_END);
    return text;
}

// A handler with a known address, so the test can tell it was the one restored.
extern "C" void MarkerHandler(int) {}

TEST(TerminalProgress, CtrlCCancelsUntilTheNextJobAndTheOldHandlerComesBack) {
    Sandbox box;
    struct sigaction marker {
    }, old{};
    marker.sa_handler = MarkerHandler;
    sigemptyset(&marker.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &marker, &old), 0);
    {
        // Quiet mode with no stream draws nothing, which isolates the signal handling.
        TerminalProgress progress(nullptr, TerminalProgress::Mode::Quiet);
        progress.MakeVisible(1);
        EXPECT_EQ(progress.SetItemText("100"), 0);
        std::raise(SIGINT);
        // After SIGINT every setter returns 1 until MakeVisible(1) clears the flag.
        EXPECT_EQ(progress.SetItemText("200"), 1);
        EXPECT_EQ(progress.SetTitle("t"), 1);
        progress.MakeVisible(1);
        EXPECT_EQ(progress.SetItemText("300"), 0);

        std::raise(SIGINT);
        progress.MakeVisible(2);  // logged, and still clears the flag
        EXPECT_EQ(progress.SetItemLabel("l"), 0);
        EXPECT_NE(box.LogText().find(
                      "TerminalProgress::MakeVisible() - Invalid value received in routine\n"),
                  std::string::npos);
    }
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
    // The destructor reinstalled the handler that was there before the object was made.
    EXPECT_EQ(now.sa_handler, &MarkerHandler);
    sigaction(SIGINT, &old, nullptr);
}

// A SIGINT that was ignored stays ignored: the raise has no effect, and no cancel is reported.
TEST(TerminalProgress, LeavesAnIgnoredCtrlCIgnored) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &ignore, &old), 0);
    {
        TerminalProgress progress(nullptr, TerminalProgress::Mode::Quiet);
        std::raise(SIGINT);
        EXPECT_EQ(progress.SetItemText("100"), 0);
    }
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGINT, &old, nullptr);
}

TEST(TerminalProgressDeathTest, SecondCtrlCEndsTheProcess) {
    // The first SIGINT only cancels. The second kills the process by SIGINT, so _Exit is never
    // reached.
    EXPECT_EXIT(
        {
            TerminalProgress progress(nullptr, TerminalProgress::Mode::Quiet);
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(TerminalProgress, PrintsNothingWhenNotATerminal) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        TerminalProgress progress(f);  // a file is no terminal
        EXPECT_FALSE(progress.Drawing());
        progress.MakeVisible(1);
        progress.SetTitle("Scanning: Pass 1 of 2");
        progress.SetItemLabel("Lines Processed");
        for (int i = 100; i <= 1000; i += 100)
            progress.SetItemText(std::to_string(i));
        progress.MakeVisible(0);
    }
    // With drawing off, not even the final newline is written.
    EXPECT_EQ(Contents(f), "");
    std::fclose(f);
}

TEST(TerminalProgress, RedrawsOneLineAtMostTenTimesASecond) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    TerminalProgress::Clock::time_point now{};
    // The clock returns now by reference, so the test advances time by hand.
    TerminalProgress progress(f, TerminalProgress::Mode::Terminal, [&] { return now; });
    auto redraws = [&] {
        std::string text = Contents(f);
        // Each redraw starts with a carriage return, so counting them counts redraws.
        return std::count(text.begin(), text.end(), '\r');
    };

    progress.MakeVisible(1);
    progress.SetTitle("Scanning: Pass 1 of 2");  // first update: drawn at once
    EXPECT_EQ(redraws(), 1);
    now += 50ms;
    progress.SetItemLabel("Lines Processed");
    progress.SetItemText("100");
    EXPECT_EQ(redraws(), 1);  // within 100 ms of the last redraw
    now += 50ms;
    progress.SetItemText("200");
    EXPECT_EQ(redraws(), 2);
    for (int i = 0; i < 100; ++i) {
        now += 10ms;
        progress.SetItemText(std::to_string(300 + 100 * i));
    }
    // 100 updates 10 ms apart span one second. Redrawing at most every 100 ms gives 10 more, so 2
    // + 10 = 12.
    EXPECT_EQ(redraws(), 12);  // one second more: ten redraws

    now = TerminalProgress::Clock::time_point{} + 4s;
    progress.SetItemText("10000");
    std::string text = Contents(f);
    std::string last = text.substr(text.rfind('\r') + 1);
    const std::string longLine =
        "Scanning: Pass 1 of 2  Lines Processed 10000  2500 records/s  4.0 s";
    // At 4 s with item 10000 shown, the rate matches 10000 / 4.0 = 2500 records/s, and elapsed
    // time has one decimal.
    EXPECT_EQ(last, longLine);

    progress.MakeVisible(1);  // a new job: the clock starts again; blanks cover the longer line
    progress.SetTitle("Done");
    text = Contents(f);
    last = text.substr(text.rfind('\r') + 1);
    // The new text is 34 characters. Blanks pad the line to the old line's length, so no old
    // characters remain, and at 0.0 s no rate is shown.
    EXPECT_EQ(last.substr(0, 34), "Done  Lines Processed 10000  0.0 s");
    EXPECT_EQ(last.size(), longLine.size());
    EXPECT_EQ(last.find_first_not_of(' ', 34), std::string::npos);

    now += 10ms;
    progress.SetItemText("10100");  // skipped by the rate limit, shown by the final draw
    progress.MakeVisible(0);
    text = Contents(f);
    // MakeVisible(0) draws once more, showing the value the rate limit skipped, and writes the
    // only newline.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("Lines Processed 10100"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    std::fclose(f);
}

}  // namespace
