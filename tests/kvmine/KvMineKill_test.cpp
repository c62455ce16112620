// Every command that changes files, killed at an early, a middle and a late write of its own
// (strace injects SIGKILL at the write, which then never happens): each file afterwards is as
// it was, as the complete command leaves it, or refused by the commands with their message,
// and no file is left under any other name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "classlib/mining/BdfFile.h"
#include "tests/kvmine/KvMineFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace kvmine_test;
namespace fs = std::filesystem;

const std::string KVMINE = std::string(KOLVANE_BINARY_DIR) + "/bin/kvmine";

using Files = std::map<std::string, std::vector<std::uint8_t>>;

struct Outcome {
    int Code = -1;
    std::string Err;
};

class KvMineKill : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("strace -V >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "strace is not installed";
        WriteFixedFile(Work("road.dat"), Work("road.mdf"), RoadColumns(), RoadRows(1500));
        WriteFixedFile(Work("new.dat"), Work("new.mdf"), RoadColumns(), RoadRows(400, 777));
        for (const std::string step :
             {"build road.dat road.ydf --layout road.mdf", "build new.dat new.ydf --layout new.mdf",
              "select road.ydf X Y Z",
              "train road.ydf road.bvf --side 4 --epochs 2 --segments 3"}) {
            ASSERT_EQ(Run(step).Code, 0) << step;
        }
        Start = Snapshot();
    }

    std::string Work(const std::string& name) const { return Box.Work().File(name); }

    // kvmine with its arguments, file names taken in the work folder; strace in front when
    // given.
    Outcome Run(const std::string& arguments, const std::string& strace = "") {
        const std::string err = Scratch.File("err.txt");
        const std::string command = "cd '" + Box.Work().Path() + "' && " + strace + "'" + KVMINE +
                                    "' " + arguments + " >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(err)};
    }

    Files Snapshot() const {
        Files files;
        // The log is written where the program runs, and only ever appended to.
        for (const auto& entry : fs::directory_iterator(Box.Work().Path())) {
            if (entry.path().filename() != "MineLog.txt")
                files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        }
        return files;
    }

    void Restore(const Files& files) {
        for (const auto& entry : fs::directory_iterator(Box.Work().Path()))
            fs::remove(entry.path());
        for (const auto& [name, bytes] : files)
            WriteFileBytes(Work(name), bytes);
    }

    // The largest number of writes (of the syscall) one thread of the complete command makes.
    int WritesOf(const std::string& arguments, const std::string& syscall) {
        const std::string trace = Scratch.File("trace.txt");
        Run(arguments, "strace -f -qq -o '" + trace + "' -e trace=" + syscall + " ");
        std::map<std::string, int> perThread;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string pid;
            words >> pid;
            if (line.find(syscall + "(") != std::string::npos)
                ++perThread[pid];
        }
        int most = 0;
        for (const auto& [pid, count] : perThread)
            most = std::max(most, count);
        return most;
    }

    static char MarkOf(const std::vector<std::uint8_t>& ydf) {
        return ydf.size() > std::size_t(BDF_MARK_OFFSET) ? char(ydf[BDF_MARK_OFFSET]) : 0;
    }

    // Each changed file is the before or after state, or a mining file whose mark makes the
    // commands refuse it; export succeeds only on a pair that belongs together.
    void CheckState(const Files& before, const Files& after, const std::string& moment) {
        const Files now = Snapshot();
        std::set<std::string> allowed;
        for (const auto& [name, bytes] : before)
            allowed.insert(name);
        for (const auto& [name, bytes] : after)
            allowed.insert(name);
        for (const auto& [name, bytes] : now) {
            SCOPED_TRACE(moment + ": " + name);
            ASSERT_TRUE(allowed.count(name)) << "left behind";
            const auto was = before.find(name);
            const auto will = after.find(name);
            if ((was != before.end() && was->second == bytes) ||
                (will != after.end() && will->second == bytes))
                continue;
            ASSERT_TRUE(name.ends_with(".ydf")) << "neither as before nor as after";
            const char mark = MarkOf(bytes);
            if (mark == BDF_MARK_FILTERING) {
                const Outcome info = Run("info " + name);
                EXPECT_EQ(info.Code, 1);
                EXPECT_EQ(info.Err,
                          "kvmine: " + name + ": " + std::string(BDF_INTERRUPTED_MESSAGE) + "\n");
            } else {
                EXPECT_EQ(mark, BDF_MARK_CLUSTERING);
            }
        }
        if (!now.count("road.bvf"))
            return;
        // The map with the file it was trained on (or scored into) must belong together.
        for (const std::string ydf : {"road.ydf", "new.ydf"}) {
            if (!now.count(ydf))
                continue;
            SCOPED_TRACE(moment + ": export from " + ydf);
            const bool pairBefore = before.count(ydf) && now.at(ydf) == before.at(ydf) &&
                                    now.at("road.bvf") == before.at("road.bvf");
            const bool pairAfter = after.count(ydf) && now.at(ydf) == after.at(ydf) &&
                                   now.at("road.bvf") == after.at("road.bvf");
            const Outcome e =
                Run("export road.bvf --segment 1 -o " + Scratch.File("x.txt") + " --ydf " + ydf);
            if (e.Code == 0) {
                EXPECT_TRUE(pairBefore || pairAfter) << "a mismatched pair was exported";
            } else {
                EXPECT_NE(e.Err.find("again"), std::string::npos) << e.Err;
            }
        }
    }

    void KillAtEveryMoment(const std::string& arguments) {
        Restore(Start);
        ASSERT_EQ(Run(arguments).Code, 0) << arguments;
        const Files after = Snapshot();
        int killed = 0;
        for (const std::string syscall : {"write", "pwrite64"}) {
            Restore(Start);
            const int writes = WritesOf(arguments, syscall);
            std::set<int> moments = {1, std::max(1, writes / 2), std::max(1, writes)};
            if (writes == 0)
                continue;
            for (int n : moments) {
                Restore(Start);
                const std::string moment = arguments + " killed at " + syscall + " " +
                                           std::to_string(n) + " of " + std::to_string(writes);
                const Outcome o =
                    Run(arguments, "strace -f -qq -o /dev/null -e trace=" + syscall +
                                       " -e inject=" + syscall +
                                       ":signal=KILL:when=" + std::to_string(n) + " ");
                if (o.Code != 0)
                    ++killed;
                CheckState(Start, after, moment);
            }
        }
        EXPECT_GT(killed, 0) << arguments;
    }

    Sandbox Box;
    TempDir Scratch;
    Files Start;
};

TEST_F(KvMineKill, Build) {
    KillAtEveryMoment("build road.dat other.ydf --layout road.mdf");
}

TEST_F(KvMineKill, FilterAndRescan) {
    KillAtEveryMoment("filter road.ydf --var Z --above 4 --action delete");
    KillAtEveryMoment("rescan road.ydf");
}

TEST_F(KvMineKill, Train) {
    KillAtEveryMoment("train road.ydf road.bvf --side 5 --epochs 2 --segments 4");
}

TEST_F(KvMineKill, SegmentScoreAndExport) {
    KillAtEveryMoment("segment road.bvf --segments 4");
    KillAtEveryMoment("score road.bvf new.ydf -o scores.csv");
    KillAtEveryMoment("export road.bvf --segment 1 -o out.txt");
}

// Two trainings into one map file at once: each writes a file of its own, and the map that
// stays is one of the two, whole.
TEST_F(KvMineKill, TwoWritersIntoOneOutput) {
    const std::string a = "train road.ydf both.bvf --side 4 --epochs 30 --segments 3";
    const std::string b = "train new.ydf both.bvf --side 5 --epochs 30 --segments 3";
    ASSERT_EQ(Run("select new.ydf X Y Z").Code, 0);
    const std::string command = "cd '" + Box.Work().Path() + "' && ('" + KVMINE + "' " + a +
                                " & '" + KVMINE + "' " + b + " & wait) >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Outcome info = Run("export both.bvf --segment 1 -o one.txt --ydf road.ydf");
    const Outcome other = Run("export both.bvf --segment 1 -o two.txt --ydf new.ydf");
    // Exactly one of the two files is the map's own.
    EXPECT_NE(info.Code == 0, other.Code == 0) << info.Err << other.Err;
    for (const auto& entry : fs::directory_iterator(Box.Work().Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

}  // namespace
