#include "ClassBuilder/core/ImportJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/Registry.h"
#include "classlib/mining/BdfFile.h"
#include "tests/support/TestSupport.h"

namespace {

class WaitingTarget : public CommandTarget {
  public:
    void PostCommand(int command, long) override {
        std::lock_guard lock(Mutex_);
        Commands.push_back(command);
        Posted_.notify_all();
    }
    // The first command posted, or 0 when none came within ten seconds.
    int Wait() {
        std::unique_lock lock(Mutex_);
        Posted_.wait_for(lock, std::chrono::seconds(10), [&] { return !Commands.empty(); });
        return Commands.empty() ? 0 : Commands.front();
    }
    std::vector<int> Commands;

  private:
    std::mutex Mutex_;
    std::condition_variable Posted_;
};

bool IntermediateLeft(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("zzjjyymm"))
            return true;
    }
    return false;
}

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// A small comma-delimited file with a names line: numbers, a missing value, an invalid one,
// quoted text; then the mining file, the base scan, and the file opened again.
TEST(ImportFile, DelimitedFileEndToEnd) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("people.csv",
                  "id,name,score\n"
                  "1,\"Ann\",12.5\n"
                  "2,Bob,  \n"
                  "3,Cy,7.25\n"
                  "4,Ann,x1\n" +
                      Repeat("5,Dee,2.25\n", 8));
    Builder builder;
    builder.DataFileName = "people.csv";
    builder.Layout.FixedMode = false;
    builder.Layout.FirstLineNames = true;
    ASSERT_EQ(builder.ParseTry(), 0);

    ImportJob job(builder);
    RecordingProgress progress;
    WaitingTarget target;
    ASSERT_EQ(job.ImportFile(box.Work().File("people.ydf"), &progress, &target), 0);
    EXPECT_EQ(target.Wait(), COMMAND_SCAN_DONE);
    EXPECT_FALSE(IntermediateLeft(box.Work().Path()));

    Profile& p = *job.MiningFile->GetProfile();
    ASSERT_EQ(p.GetEntryCount(), 4);
    EXPECT_EQ(p.GetLineCount(), 12);
    EXPECT_EQ(p.GetName(0), "id");
    EXPECT_EQ(p.GetName(2), "score");
    EXPECT_EQ(p.GetType(0), 'I');
    EXPECT_EQ(p.GetType(1), 'C');
    EXPECT_EQ(p.GetType(2), 'R');
    EXPECT_EQ(p.GetMissingCount(2), 1);
    EXPECT_EQ(p.GetInvalidCount(2), 1);
    // Every value counts in the base sums, missing and invalid ones as the 0 they hold.
    EXPECT_DOUBLE_EQ(p.GetBaseMean(2), (12.5 + 7.25 + 8 * 2.25) / 12);
    EXPECT_EQ(p.GetCategoryCount(1), 4);
    EXPECT_EQ(p.GetDataFileName(), "people.csv");

    // The window writes the scanned profile back on the scan's command.
    ASSERT_EQ(job.MiningFile->UpdateProfile(), 0);
    job.MiningFile.reset();
    BdfFile file(box.Work().File("people.ydf"));
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(file.GetProfile()->GetValidProfile(), 1);
    std::vector<std::string> names;
    std::vector<char> scoreStatus;
    char status = 0;
    while (file.ReadNextLine(0) > 0) {
        names.push_back(file.GetChar(1));
        file.GetReal(2, status);
        scoreStatus.push_back(status);
        EXPECT_EQ(file.GetClusterId(), -1);
    }
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "Ann");  // right-aligned in a column of three: no blanks here
    EXPECT_EQ(names[1], "Bob");
    EXPECT_EQ(names[2], " Cy");  // the rendering's fill stays part of the text
    EXPECT_EQ(std::string(scoreStatus.begin(), scoreStatus.begin() + 4), "GMGI");

    const std::vector<std::pair<std::string, std::string>> titles = {
        {"title", "Scanning Input File"},
        {"label", "Processing Line"},
        {"title", "Creating Intermediate File"},
        {"title", "Creating File"},
        {"label", "Processing Line"}};
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& e : progress.Events) {
        if (e.first == "title" || e.first == "label")
            seen.push_back(e);
    }
    EXPECT_EQ(seen, titles);
    std::string out;
    GetDirectory(2, out, 300);
    EXPECT_EQ(out, box.Work().Path());
    EXPECT_EQ(box.LogText().find("Builder::ImportFile() - error 3"), std::string::npos);
}

// The whole-file scan replaces the dialog's types and names: a Skip column with a value is
// written, the type is the last non-blank field's, names are "VAR%d".
TEST(ImportFile, WholeFileScanDecidesTypesAndNames) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", Repeat("1,a\n", 11) + "2,  \n" + "x,  \n");
    Builder builder;
    builder.DataFileName = "in.csv";
    builder.Layout.FixedMode = false;
    ASSERT_EQ(builder.ParseTry(), 0);
    builder.Layout.Variables[1].Type = TYPE_SKIP;
    builder.Layout.Variables[0].Name = "mine";
    ImportJob job(builder);
    ASSERT_EQ(job.WriteMiningFile("out.ydf", nullptr), 0);
    BdfFile file("out.ydf");
    ASSERT_EQ(file.Open(), 0);
    Profile& p = *file.GetProfile();
    ASSERT_EQ(p.GetEntryCount(), 3);
    EXPECT_EQ(p.GetName(0), "VAR0");
    EXPECT_EQ(p.GetType(0), 'C');  // "x" was the last non-blank field of the column
    EXPECT_EQ(p.GetType(1), 'C');
    EXPECT_EQ(p.GetLineCount(), 13);
}

TEST(ImportFile, LineWithMoreFieldsThanTheLastIsSkippedNotFatal) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", Repeat("1,2\n", 11) + "123456789012,123456789012,123456789012\n1,2\n");
    Builder builder;
    builder.DataFileName = "in.csv";
    builder.Layout.FixedMode = false;
    ASSERT_EQ(builder.ParseTry(), 0);
    ImportJob job(builder);
    ASSERT_EQ(job.WriteMiningFile("out.ydf", nullptr), 0);
    BdfFile file("out.ydf");
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(file.GetProfile()->GetLineCount(), 12);
    EXPECT_NE(box.LogText().find("BUFPTR IS NULL\n"), std::string::npos);
}

TEST(ImportFile, CancelledConversionLeavesNothing) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", Repeat("1,2\n", 150));
    Builder builder;
    builder.DataFileName = "in.csv";
    builder.Layout.FixedMode = false;
    ASSERT_EQ(builder.ParseTry(), 0);
    ImportJob job(builder);
    RecordingProgress progress;
    progress.CancelAfter = 3;  // title, label, then the count of 100
    WaitingTarget target;
    EXPECT_EQ(job.ImportFile("out.ydf", &progress, &target), -1);
    EXPECT_FALSE(std::filesystem::exists("out.ydf"));
    EXPECT_FALSE(IntermediateLeft(box.Work().Path()));
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0], std::make_pair(std::string("Action Canceled"), std::string("Note")));
    EXPECT_TRUE(target.Commands.empty());
}

TEST(ImportFile, CancelledWritingCaptionFollowsTheOption) {
    for (const bool names : {true, false}) {
        Sandbox box;
        RecordingMessages shown;
        WriteFileText("in.txt", Repeat("12 3.5\n", 150));
        Builder builder;
        builder.DataFileName = "in.txt";
        builder.Layout.FirstLineNames = names;
        ASSERT_EQ(builder.ParseTry(), 0);
        ImportJob job(builder);
        RecordingProgress progress;
        progress.CancelAfter = 3;
        WaitingTarget target;
        EXPECT_EQ(job.ImportFile("out.ydf", &progress, &target), -2);
        EXPECT_FALSE(std::filesystem::exists("out.ydf"));
        ASSERT_EQ(shown.Shown.size(), 1u);
        EXPECT_EQ(shown.Shown[0].first, "Import file canceled");
        EXPECT_EQ(shown.Shown[0].second, names ? "Note" : "NOte");
        EXPECT_EQ(progress.Events.back(), std::make_pair(std::string("visible"), std::string("0")));
    }
}

// The demo layout over the demo raw file: a description file and a fixed-width import.
TEST(ImportFile, DemoFileWithItsDescription) {
    Sandbox box;
    RecordingMessages shown;
    Builder builder;
    builder.DataFileName = KOLVANE_SOURCE_DIR "/data/demo.dat";
    ASSERT_EQ(builder.ParseTry(), 0);
    ASSERT_EQ(LoadDescription(builder.Layout, KOLVANE_SOURCE_DIR "/data/demo.mdf"), 0);
    ImportJob job(builder);
    WaitingTarget target;
    ASSERT_EQ(job.ImportFile(box.Work().File("demo.ydf"), nullptr, &target), 0);
    EXPECT_EQ(target.Wait(), COMMAND_SCAN_DONE);
    const Profile& p = *job.MiningFile->GetProfile();
    EXPECT_EQ(p.GetLineCount(), 5000);
    EXPECT_EQ(p.GetEntryCount(), builder.Layout.VariableCount + 1);
    EXPECT_EQ(p.GetBaseMinInt(0), 1);
    EXPECT_EQ(p.GetBaseMaxInt(0), 5000);
    EXPECT_EQ(p.GetMissingCount(0) + p.GetInvalidCount(0), 0);
}

TEST(ChooseMiningFileName, ExtensionAndCancel) {
    Sandbox box;
    ScriptedChooser chooser;
    SetDirectory(2, box.Work().Path());
    chooser.Answers = {"", box.Work().File("census"), box.Work().File("c.ydf"), "ab"};
    std::string name = "unchanged";
    EXPECT_EQ(ChooseMiningFileName(name), 1);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(chooser.Calls[0].Pattern, "*.ydf");
    EXPECT_EQ(chooser.Calls[0].InitialPath, box.Work().Path() + "/*.ydf");
    EXPECT_EQ(ChooseMiningFileName(name), 0);
    EXPECT_EQ(name, box.Work().File("census.ydf"));
    EXPECT_EQ(ChooseMiningFileName(name), 0);
    EXPECT_EQ(name, box.Work().File("c.ydf"));
    EXPECT_EQ(ChooseMiningFileName(name), 0);
    EXPECT_EQ(name, "ab");  // four characters or fewer are taken as they are
}

// A progress object that holds the job at its start until released.
class GateProgress : public RecordingProgress {
  public:
    void MakeVisible(int flag) override {
        if (flag == 1) {
            std::unique_lock lock(Mutex);
            Entered = true;
            Changed.notify_all();
            Changed.wait(lock, [&] { return Open; });
        }
        RecordingProgress::MakeVisible(flag);
    }
    void Release() {
        std::lock_guard lock(Mutex);
        Open = true;
        Changed.notify_all();
    }
    void WaitEntered() {
        std::unique_lock lock(Mutex);
        Changed.wait(lock, [&] { return Entered; });
    }
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Open = false;
    bool Entered = false;
};

TEST(StartImport, OneJobAtATimeOnTheSharedRunner) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.txt", Repeat("12 3.5\n", 11));
    Builder builder;
    builder.DataFileName = "in.txt";
    ASSERT_EQ(builder.ParseTry(), 0);

    JobRunner runner;
    GateProgress gate;
    WaitingTarget target;
    ImportJob job(builder), second(builder);
    ASSERT_TRUE(StartImport(runner, job, box.Work().File("a.ydf"), &gate, &target));
    gate.WaitEntered();
    EXPECT_TRUE(runner.IsBusy());
    EXPECT_FALSE(StartImport(runner, second, box.Work().File("b.ydf"), &gate, &target));
    gate.Release();
    EXPECT_EQ(target.Wait(), COMMAND_SCAN_DONE);
    runner.Wait();
    EXPECT_EQ(runner.Result(), 0);
    ASSERT_TRUE(job.MiningFile);
    EXPECT_EQ(job.MiningFile->GetProfile()->GetLineCount(), 11);
    EXPECT_FALSE(std::filesystem::exists(box.Work().File("b.ydf")));
    EXPECT_NE(box.LogText().find("Builder::ImportFileThread() - Ending thread\n"),
              std::string::npos);

    // The window's end of the job: the profile written back, the closing note, a new sample.
    builder.EndImport(job, COMMAND_SCAN_DONE, &gate);
    EXPECT_FALSE(job.MiningFile);
    ASSERT_GE(shown.Shown.size(), 2u);
    EXPECT_EQ(shown.Shown.back(),
              std::make_pair(std::string("11 records written from 11 lines"), std::string("Note")));
    BdfFile file(box.Work().File("a.ydf"));
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(file.GetProfile()->GetValidProfile(), 1);
}

}  // namespace
