// The command line: the real program's exit codes and one-line errors, the filter's option
// groups, and that a refused or failed command leaves the files as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "classlib/mining/BdfFile.h"
#include "tests/kvmine/KvMineFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/kvmine/KvMineApp.h"
#include "tools/kvmine/MineFailure.h"

namespace {

using namespace kvmine_test;

// The built program runs as a separate process, so its exit codes and standard error are the real
// ones.
const std::string KVMINE = std::string(KOLVANE_BINARY_DIR) + "/bin/kvmine";

struct Outcome {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Runs the program in the sandbox's directory (the sandbox's settings travel in the
// environment).
Outcome RunKvMine(const Sandbox& box, const std::string& arguments) {
    // Both streams go to files in the sandbox's work directory. The program path is single-quoted,
    // but the arguments are pasted in as written, so the shell splits them at spaces.
    const std::string out = box.Work().File("stdout.txt");
    const std::string err = box.Work().File("stderr.txt");
    const std::string command = "'" + KVMINE + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    Outcome o;
    // A run ended by a signal rather than an exit gives -1, which matches no expected code.
    o.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.Out = ReadFileText(out);
    o.Err = ReadFileText(err);
    return o;
}

class KvMineCli : public ::testing::Test {
  protected:
    // Each test starts from a new road.dat and road.mdf of 60 rows; no .ydf exists until a test
    // builds one.
    void SetUp() override {
        WriteFixedFile(Box.Work().File("road.dat"), Box.Work().File("road.mdf"), RoadColumns(),
                       RoadRows(60));
    }

    // Runs kvmine inside the test process, with standard output and standard error sharing one
    // temporary file. Printed keeps at most 4095 bytes of it, and the buffer's last byte stays
    // zero.
    int RunInProcess(std::vector<std::string> args) {
        args.insert(args.begin(), "kvmine");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        std::FILE* sink = std::tmpfile();
        const int code =
            KvMineApp(sink, sink).Run(static_cast<int>(argv.size()), argv.data(), nullptr);
        std::rewind(sink);
        char buffer[4096] = {};
        Printed = std::string(buffer, std::fread(buffer, 1, sizeof buffer - 1, sink));
        std::fclose(sink);
        return code;
    }

    // The sandbox whose work directory holds road.dat, road.mdf and every file the test makes.
    Sandbox Box;
    std::string Printed;
};

// The cases run in order and share files: the first builds road.ydf, which the later cases naming
// it read. Exit code 0 is success, 1 a failed command and 2 a refused command line. The segment
// cases are refused on their options alone, before any road.bvf exists.
TEST_F(KvMineCli, TheProgramReportsByExitCodeAndOneLine) {
    const struct {
        std::string Arguments;
        int Code;
        std::string Err;  // the whole of standard error
    } cases[] = {
        {"build road.dat road.ydf --layout road.mdf", 0, ""},
        {"info road.ydf --json", 0, ""},
        {"info missing.ydf", 1, "kvmine: missing.ydf: No such file or directory\n"},
        {"info road.dat", 1, "kvmine: road.dat: is not a mining file (no YDFFILE signature)\n"},
        {"select road.ydf X Nothing", 1, "kvmine: road.ydf: no variable named \"Nothing\"\n"},
        {"train road.ydf road.bvf", 1,
         "kvmine: road.ydf: no mining variables chosen (kvmine select FILE VAR...)\n"},
        {"filter road.ydf --below 3", 2,
         "kvmine filter: --var is required (see kvmine filter --help)\n"},
        {"frobnicate", 2, "kvmine: unknown command \"frobnicate\" (see kvmine --help)\n"},
        {"segment road.bvf --segments 5..3", 2,
         "kvmine segment: --segments: expects K or FIRST..LAST (see kvmine segment --help)\n"},
        {"segment road.bvf --segments 4 --keep 3", 2,
         "kvmine segment: --keep: needs a range of segment counts (FIRST..LAST) (see kvmine "
         "segment --help)\n"},
        {"train --help", 0, ""},
        {"train road.ydf road.bvf --method fast", 2,
         "kvmine train: --method: fast not in {specified,gaussian,batch} (see kvmine "
         "train --help)\n"},
        {"train road.ydf road.bvf --init lda", 2,
         "kvmine train: --init: lda not in {random,pca} (see kvmine train --help)\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunKvMine(Box, c.Arguments);
        EXPECT_EQ(o.Code, c.Code) << c.Arguments;
        EXPECT_EQ(o.Err, c.Err) << c.Arguments;
    }
    // train --help prints to standard output, and the 60 in line_count is the row count SetUp
    // wrote.
    EXPECT_NE(RunKvMine(Box, "train --help").Out.find("--epochs"), std::string::npos);
    EXPECT_NE(RunKvMine(Box, "info road.ydf --json").Out.find("\"line_count\": 60"),
              std::string::npos);
}

TEST_F(KvMineCli, TextsOf300CharactersOrMoreAreStoredAndCounted) {
    // Too long for a category of the profile: stored as written, in no category, and the
    // warning says how many there were and where the first one was.
    std::string raw = "N,Text\n";
    for (int i = 0; i < 12; ++i)
        raw += std::to_string(i) + "," + (i % 2 ? "short" : std::string(320, char('a' + i))) + "\n";
    WriteFileText(Box.Work().File("long.csv"), raw);
    const Outcome o = RunKvMine(Box, "build long.csv long.ydf --delimiter comma --names");
    EXPECT_EQ(o.Code, 0) << o.Err;
    EXPECT_EQ(o.Err,
              "kvmine: long.csv: warning: 12 records written from 13 lines; 6 texts of 300 "
              "characters or more were stored as written and left out of the category lists "
              "(first: line 2, column Text)\n");
    BdfFile file(Box.Work().File("long.ydf"));
    ASSERT_EQ(file.Open(), 0);
    // Only "short" makes a category for Text, and the first record reads back as its 320 letters
    // a.
    EXPECT_EQ(file.GetProfile()->GetCategoryCount(1), 1);
    ASSERT_GT(file.ReadNextLine(0), 0);
    EXPECT_EQ(file.GetChar(1), std::string(320, 'a'));
}

TEST_F(KvMineCli, FilterOptionsBelongToTheVariableBeforeThem) {
    ASSERT_EQ(RunInProcess({"build", "road.dat", "road.ydf", "--layout", "road.mdf"}), 0)
        << Printed;
    // Options bind to the --var before them: Z (entry 3) gets above 100 and delete, Y (entry 2)
    // gets below -5.5, and X (entry 1) gets only the mean action. Y is still expected to carry
    // action M, though no --action followed it.
    ASSERT_EQ(
        RunInProcess({"filter", "road.ydf", "--var", "Z", "--above", "100", "--action", "delete",
                      "--var", "Y", "--below", "-5.5", "--var", "X", "--action", "mean"}),
        0)
        << Printed;
    BdfFile file("road.ydf");
    ASSERT_EQ(file.Open(), 0);
    const Profile& p = *file.GetProfile();
    EXPECT_EQ(p.GetFilterAboveSwitch(3), 1);
    EXPECT_EQ(p.GetFilterAbove(3), 100.0);
    EXPECT_EQ(p.GetFilterBelowSwitch(3), 0);
    EXPECT_EQ(p.GetFilterAction(3), 'D');
    EXPECT_EQ(p.GetFilterBelowSwitch(2), 1);
    EXPECT_EQ(p.GetFilterBelow(2), -5.5);
    EXPECT_EQ(p.GetFilterAboveSwitch(2), 0);
    EXPECT_EQ(p.GetFilterAction(2), 'M');
    EXPECT_EQ(p.GetFilterBelowSwitch(1), 0);
    EXPECT_EQ(p.GetFilterAction(1), 'M');
    // 60 records: one with Z 9999 (record 53) is deleted.
    EXPECT_EQ(Printed, "road.ydf: filters applied, 1 of 60 records deleted\n");
}

// Every method prints the same three measures; the thread count changes no byte of the map.
TEST_F(KvMineCli, TrainTakesTheMethodStartAndThreads) {
    // Training needs chosen variables, so select runs first. In the printed line, 60 records over
    // 5 epochs make the 300 steps.
    ASSERT_EQ(RunInProcess({"build", "road.dat", "road.ydf", "--layout", "road.mdf"}), 0)
        << Printed;
    ASSERT_EQ(RunInProcess({"select", "road.ydf", "X", "Y", "Z"}), 0) << Printed;
    std::vector<std::uint8_t> first;
    for (const char* threads : {"1", "3"}) {
        ASSERT_EQ(RunInProcess({"train", "road.ydf", "road.bvf", "--side", "4", "--method", "batch",
                                "--init", "pca", "--threads", threads}),
                  0)
            << Printed;
        EXPECT_NE(Printed.find("60 records (0 deleted left out), 5 epochs, 300 steps (batch, pca "
                               "start); 4 segments\n"),
                  std::string::npos)
            << Printed;
        EXPECT_NE(Printed.find("\nExplained variance: 0."), std::string::npos) << Printed;
        // The first run's map is kept, and the three-thread run must write the same bytes.
        if (first.empty())
            first = ReadFileBytes("road.bvf");
        else
            EXPECT_EQ(ReadFileBytes("road.bvf"), first);
    }
    // Without --method and --init, the run is expected to report the specified method and a random
    // start.
    ASSERT_EQ(RunInProcess({"train", "road.ydf", "road.bvf", "--side", "4"}), 0) << Printed;
    EXPECT_NE(Printed.find("(specified, random start)"), std::string::npos) << Printed;
    EXPECT_NE(Printed.find("\nTopographic error: "), std::string::npos) << Printed;
}

TEST_F(KvMineCli, RefusedCommandsChangeNothing) {
    ASSERT_EQ(RunInProcess({"build", "road.dat", "road.ydf", "--layout", "road.mdf"}), 0)
        << Printed;
    // A snapshot of the built file; each refused command must leave these bytes as they are.
    const auto before = ReadFileBytes("road.ydf");
    // Each is refused, as the test expects: an unknown variable, selecting the character column
    // Kind, the same variable given to two filters, a bound on Kind, and an unknown variable for
    // filter.
    const std::vector<std::vector<std::string>> refused = {
        {"select", "road.ydf", "X", "Nothing"},
        {"select", "road.ydf", "Kind"},
        {"filter", "road.ydf", "--var", "X", "--below", "50", "--var", "X", "--above", "50"},
        {"filter", "road.ydf", "--var", "Kind", "--above", "1"},
        {"filter", "road.ydf", "--var", "Nothing", "--above", "1"},
    };
    for (const auto& args : refused) {
        EXPECT_EQ(RunInProcess(args), KvMineApp::EXIT_FAILED) << args[0];
        EXPECT_EQ(ReadFileBytes("road.ydf"), before) << args[0];
        // Exactly one line of output, and it starts by naming the file.
        EXPECT_EQ(std::count(Printed.begin(), Printed.end(), '\n'), 1) << Printed;
        EXPECT_EQ(Printed.rfind("kvmine: road.ydf: ", 0), 0u) << Printed;
    }
}

// Another program updating the file: every writing command says so in its one line and
// changes nothing; info, a reader, goes on.
TEST_F(KvMineCli, AFileInUseIsRefusedByEveryWriter) {
    ASSERT_EQ(RunInProcess({"build", "road.dat", "road.ydf", "--layout", "road.mdf"}), 0)
        << Printed;
    const auto before = ReadFileBytes("road.ydf");
    {
        // holder keeps the update lock for the rest of the block. Each writer, run as a separate
        // process, must see the lock, while info only reads and still succeeds.
        BdfFile holder("road.ydf");
        ASSERT_EQ(holder.Open(), 0);
        ASSERT_EQ(holder.LockForUpdate(), 0);
        for (const char* args :
             {"select road.ydf X Y", "filter road.ydf --var Z --above 100", "rescan road.ydf"}) {
            const Outcome o = RunKvMine(Box, args);
            EXPECT_EQ(o.Code, KvMineApp::EXIT_FAILED) << args;
            EXPECT_EQ(o.Err, "kvmine: road.ydf: The file is in use by another program.\n") << args;
            EXPECT_EQ(ReadFileBytes("road.ydf"), before) << args;
        }
        EXPECT_EQ(RunKvMine(Box, "info road.ydf").Code, 0);
    }
    // Once the block has ended holder's life, the same rescan is expected to succeed.
    EXPECT_EQ(RunKvMine(Box, "rescan road.ydf").Code, 0);
}

TEST_F(KvMineCli, AFailedBuildLeavesNoFileBehind) {
    // No data line at all.
    WriteFileText("short.dat", "\n\n");
    // Two empty lines hold no data line, so the build fails with EXIT_FAILED and one message.
    EXPECT_EQ(RunInProcess({"build", "short.dat", "short.ydf"}), KvMineApp::EXIT_FAILED);
    EXPECT_EQ(Printed, "kvmine: short.dat: The file holds no data line.\n");
    // A description file that does not parse.
    WriteFileText("broken.mdf", "2\nX 0 0 0 6 \"x\"\n");
    // broken.mdf announces two columns but describes one, so the build fails and the message names
    // the layout file rather than the raw file.
    EXPECT_EQ(RunInProcess({"build", "road.dat", "road.ydf", "--layout", "broken.mdf"}),
              KvMineApp::EXIT_FAILED);
    EXPECT_EQ(Printed.rfind("kvmine: broken.mdf: ", 0), 0u) << Printed;
    // No name containing .ydf may be left in the work directory, whether it is the output itself
    // or any partial file with that in its name.
    for (const auto& entry : std::filesystem::directory_iterator(Box.Work().Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find(".ydf") == std::string::npos) << name;
    }
}

TEST_F(KvMineCli, DelimitedInputWithNamesBuildsToo) {
    std::string csv = "id,score,team\n";
    // std::to_string turns i*1.5 into texts like 1.500000, and score is expected to read as type
    // R; team holds only odd and even and is expected to read as C.
    for (int i = 1; i <= 20; ++i)
        csv += std::to_string(i) + "," + std::to_string(i * 1.5) + "," + (i % 2 ? "odd" : "even") +
               "\n";
    WriteFileText("teams.csv", csv);
    ASSERT_EQ(RunInProcess({"build", "teams.csv", "teams.ydf", "--delimiter", "comma", "--names"}),
              0)
        << Printed;
    EXPECT_EQ(Printed, "teams.ydf: 20 records of 3 variables written and scanned\n");
    BdfFile file("teams.ydf");
    ASSERT_EQ(file.Open(), 0);
    const Profile& p = *file.GetProfile();
    EXPECT_EQ(p.GetName(1), "score");
    EXPECT_EQ(p.GetType(1), 'R');
    EXPECT_EQ(p.GetType(2), 'C');
    // The profile records the output file as its original name and the CSV as its data file.
    EXPECT_EQ(p.GetOriginalFileName(), "teams.ydf");
    EXPECT_EQ(p.GetDataFileName(), "teams.csv");
}

}  // namespace
