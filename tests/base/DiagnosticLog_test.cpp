/*
 * Checks where DiagnosticLog writes MineLog.txt. It writes to the current directory until
 * DiagnosticLog::SetDirectory names another, even when the settings hold a base directory. It
 * falls back to the current directory when the named one cannot be written. Lines written from
 * several threads at once stay whole.
 */
#include "classlib/base/DiagnosticLog.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "classlib/base/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

// The banner ClearLog puts at the head of a fresh log, as the text expected after ClearLog shows.
const std::string LOG_START = "<--Mine Log --> Started\n";

TEST(DiagnosticLog, StaysInTheCurrentDirectoryUntilHandedOne) {
    Sandbox box;
    TempDir base;
    // A base directory in the settings is the programs' business, not the log's.
    ASSERT_EQ(SetDirectory(3, base.Path()), 0);
    WriteLog("one\n");
    EXPECT_EQ(LogPath(), "MineLog.txt");
    EXPECT_EQ(ReadFileText(box.Work().File("MineLog.txt")), "one\n");

    // From here on the log goes to the base directory, and the file already in the work directory
    // keeps its single line.
    DiagnosticLog::SetDirectory(base.Path());
    EXPECT_EQ(LogPath(), base.File("MineLog.txt"));
    ClearLog();
    WriteLog("two\n");
    EXPECT_EQ(ReadFileText(base.File("MineLog.txt")), LOG_START + "two\n");
    EXPECT_EQ(ReadFileText(box.Work().File("MineLog.txt")), "one\n");

    // An empty directory means the current one, not the root.
    DiagnosticLog::SetDirectory("");
    EXPECT_EQ(LogPath(), "MineLog.txt");
}

TEST(DiagnosticLog, UnwritableDirectoryFallsBackToTheCurrentOne) {
    Sandbox box;
    DiagnosticLog::SetDirectory(box.Work().File("no such directory"));
    ClearLog();  // nothing to open: nothing written, no fallback
    EXPECT_EQ(LogPath(), box.Work().File("no such directory/MineLog.txt"));
    // The first real write finds the directory unusable, moves the path to the current directory
    // and writes there without a banner.
    LogF("Probe::Write() - %d\n", 7);
    EXPECT_EQ(LogPath(), "MineLog.txt");
    EXPECT_EQ(ReadFileText(box.Work().File("MineLog.txt")), "Probe::Write() - 7\n");
}

// Four threads each write 200 lines of 300 copies of one letter. A line of another length, or one
// with mixed letters, would show two messages interleaved.
TEST(DiagnosticLog, MessagesFromSeveralThreadsStayWhole) {
    Sandbox box;
    constexpr int THREADS = 4, MESSAGES = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t] {
            const std::string body(300, static_cast<char>('a' + t));
            for (int i = 0; i < MESSAGES; ++i)
                WriteLog(body + "\n");
        });
    }
    for (std::thread& t : threads)
        t.join();
    std::istringstream lines(box.LogText());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_EQ(line.size(), 300u);
        EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos);
    }
    EXPECT_EQ(count, THREADS * MESSAGES);
}

}  // namespace
