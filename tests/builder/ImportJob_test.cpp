/*
 * Tests ImportJob, which runs a whole import from the layout a Builder parsed. WriteMiningFile
 * turns the raw file into a mining file. ImportFile does that and then scans the new file for its
 * base figures, posting COMMAND_SCAN_DONE to a CommandTarget when the scan ends. StartImport runs
 * ImportFile on a shared JobRunner, and Builder::EndImport finishes the job on the window's side.
 * The helpers wait for posted commands across threads, look for intermediate files left behind,
 * switch the builder to delimited parsing and render read-back values as text. The tests check
 * profile types, counts and names, the closing notes, and that refusals and cancellations leave no
 * files.
 */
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

// Receives the commands a job posts, possibly from the runner's thread, and lets the test block
// until one arrives.
class WaitingTarget : public CommandTarget {
  public:
    // The mutex guards Commands while the job's thread appends, and notify_all wakes a test
    // waiting in Wait.
    void PostCommand(int command, long) override {
        std::lock_guard lock(Mutex_);
        Commands.push_back(command);
        Posted_.notify_all();
    }
    // The first command posted, or 0 when none came within ten seconds.
    int Wait() {
        std::unique_lock lock(Mutex_);
        // The predicate form covers a command posted before the wait began and spurious wakeups;
        // after ten seconds the test gets 0 instead of hanging.
        Posted_.wait_for(lock, std::chrono::seconds(10), [&] { return !Commands.empty(); });
        return Commands.empty() ? 0 : Commands.front();
    }
    // Read without the lock only after the job has ended.
    std::vector<int> Commands;

  private:
    std::mutex Mutex_;
    std::condition_variable Posted_;
};

// Looks only at the top level of dir, and a single entry whose name starts with the prefix is
// enough.
bool IntermediateLeft(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("zzjjyymm"))
            return true;
    }
    return false;
}

// The builder on a comma-delimited raw file, its sample read.
int ParseDelimited(Builder& builder, const std::string& path, bool names = false) {
    // ParseTry reads the sample from this file; the tests expect 0 when it succeeds.
    builder.DataFileName = path;
    // Turning FixedMode off selects delimited parsing.
    builder.Layout.FixedMode = false;
    builder.Layout.FirstLineNames = names;
    return builder.ParseTry();
}

// Value k of the current record as text; a missing value is empty.
std::string ValueText(BdfFile& file, int k) {
    char status = 'G';
    switch (file.GetProfile()->GetType(k)) {
        case 'C':
            return file.GetChar(k);
        case 'I': {
            const int value = file.GetInt(k, status);
            return status == 'M' ? "" : std::to_string(value);
        }
        default: {
            const double value = file.GetReal(k, status);
            return status == 'M' ? "" : std::to_string(value);
        }
    }
}

std::vector<std::string> Repeat1(const std::string& text, int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), text);
}

std::vector<std::string> Strs(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A small comma-delimited file with a names line: numbers, a missing value, an invalid one
// beyond the sample (the column stays Decimal), quoted text; then the mining file, the base
// scan, and the file opened again.
TEST(ImportFile, DelimitedFileEndToEnd) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("people.csv",
                  "id,name,score\n"
                  "1,\"Ann\",12.5\n"
                  "2,Bob,  \n"
                  "3,Cy,7.25\n" +
                      Repeat("5,Dee,2.25\n", 7) + "4,Ann,x1\n5,Dee,2.25\n");
    Builder builder;
    ASSERT_EQ(ParseDelimited(builder, "people.csv", true), 0);

    ImportJob job(builder);
    RecordingProgress progress;
    WaitingTarget target;
    // ImportFile returns once the mining file is written; the base scan ends later and posts its
    // command.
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
    // The base figures are those of the good values.
    EXPECT_EQ(p.GetBaseCount(2), 10);
    EXPECT_DOUBLE_EQ(p.GetBaseMean(2), (12.5 + 7.25 + 8 * 2.25) / 10);
    EXPECT_EQ(p.GetBaseMinReal(2), 2.25);
    // The name column holds four distinct texts.
    EXPECT_EQ(p.GetCategoryCount(1), 4);
    EXPECT_EQ(p.GetDataFileName(), "people.csv");

    // The window writes the scanned profile back on the scan's command.
    ASSERT_EQ(job.MiningFile->UpdateProfile(), 0);
    // Releasing the job's file before reopening the path lets the reopened file see the
    // written-back profile.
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
    EXPECT_EQ(names[0], "Ann");
    EXPECT_EQ(names[1], "Bob");
    EXPECT_EQ(names[2], "Cy");  // as written, without the rendering's fill
    // One status per record: Missing for the blank score of the second record and Invalid for the
    // "x1" of the eleventh.
    EXPECT_EQ(std::string(scoreStatus.begin(), scoreStatus.end()), "GMGGGGGGGGIG");
    EXPECT_EQ(job.ClosingNote(),
              "12 records written from 13 lines\n1 value was not a number "
              "(first: line 12, column score: 'x1')");

    // Progress captions in order: the input scan, the intermediate file, then the final file with
    // its line label.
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
    // After the import, the remembered directory read back here is the folder the mining file went
    // to.
    GetDirectory(2, out, 300);
    EXPECT_EQ(out, box.Work().Path());
    EXPECT_EQ(box.LogText().find("Builder::ImportFile() - error 3"), std::string::npos);
}

// Delimited files that lost data or were refused: every line gives one record with every value
// in its column, and the lines that cannot be read are skipped and counted.
TEST(ImportFile, DelimitedLinesKeepEveryValue) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> records;  // each record's values as text, '|' between them
        std::string note;
    };
    // The sample: eleven lines of two fields; the lines that matter come after it.
    const std::string two = Repeat("19580510,3\n", 11);
    const Case cases[] = {
        {"short last line", two + "1,2,3\n7\n", Strs(Repeat1("19580510|3|", 11), {"1|2|3", "7||"}),
         "13 records written from 13 lines\ncolumn VAR2: not in the sample, Integer in the whole "
         "file"},
        {"empty fields", two + "a,,b\n,,c\n", Strs(Repeat1("19580510|3|", 11), {"a||b", "||c"}),
         "13 records written from 13 lines\ncolumn VAR2: not in the sample, Character in the "
         "whole file"},
        {"empty last values", two + "19580510,\n19580511,\n",
         Strs(Repeat1("19580510|3", 11), {"19580510|", "19580511|"}),
         "13 records written from 13 lines"},
        {"quoted delimiter after the sample", two + "\"Fertility rate, total\",5\n",
         Strs(Repeat1("19580510|3", 11), {"Fertility rate, total|5"}),
         "12 records written from 12 lines\nquoted fields switched on: a quoted field holds the "
         "delimiter (first: line 12)"},
        {"empty, control and long lines",
         "\n" + two + "\n1,\x01\n1," + std::string(6000, 'x') + "\n\xc3\xa9t\xe9,4\n",
         Strs(Repeat1("19580510|3", 11), {"\xc3\xa9t\xe9|4"}),
         "12 records written from 16 lines; 2 lines skipped (first: line 14, a control "
         "character)"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        RecordingMessages shown;
        WriteFileText("in.csv", c.input);
        Builder builder;
        ASSERT_EQ(ParseDelimited(builder, "in.csv"), 0) << c.what;
        // Every column as text, so that each value can be compared as written.
        for (int k = 0; k < builder.Layout.VariableCount; ++k)
            builder.Layout.Variables[k].Type = TYPE_CHARACTER;
        ImportJob job(builder);
        ASSERT_EQ(job.WriteMiningFile("out.ydf", nullptr), 0) << c.what;
        EXPECT_EQ(job.ClosingNote(), c.note) << c.what;
        BdfFile file("out.ydf");
        ASSERT_EQ(file.Open(), 0) << c.what;
        // The last entry is Cluster, which is not compared.
        const int variables = file.GetProfile()->GetEntryCount() - 1;
        std::vector<std::string> records;
        while (file.ReadNextLine(0) > 0) {
            std::string record;
            for (int k = 0; k < variables; ++k)
                record += (k ? "|" : "") + ValueText(file, k);
            records.push_back(record);
        }
        EXPECT_EQ(records, c.records) << c.what;
        // Lost or skipped data shows up only in the closing note, never as a shown message.
        EXPECT_TRUE(shown.Shown.empty()) << c.what;
    }
}

// The whole-file scan keeps the types the user saw: a Skip stays, a number column is only
// widened to Decimal; a column no sample line reached takes the type of its values.
TEST(ImportFile, WholeFileScanOnlyWidensAndKeepsSkip) {
    Sandbox box;
    RecordingMessages shown;
    // Eleven sample lines with four fields, then two lines holding a fifth field that the sample
    // never saw.
    WriteFileText("in.csv", Repeat("1,a,7,x\n", 11) + "2.5,42,n/a,y,3.5\n" + "x,  ,8,z,text\n");
    Builder builder;
    ASSERT_EQ(ParseDelimited(builder, "in.csv"), 0);
    // Column 3 is set to Skip by hand, so it reaches no file. That makes profile entry 3 the fifth
    // column, VAR4, typed Character from its values "3.5" and "text".
    builder.Layout.Variables[3].Type = TYPE_SKIP;
    ImportJob job(builder);
    ASSERT_EQ(job.WriteMiningFile("out.ydf", nullptr), 0);
    BdfFile file("out.ydf");
    ASSERT_EQ(file.Open(), 0);
    Profile& p = *file.GetProfile();
    ASSERT_EQ(p.GetEntryCount(), 5);
    // Column 0 sampled as Integer widens to Decimal on "2.5", and the later "x" stays Invalid
    // rather than turning the column into text. Column 2 stays Integer.
    const char types[] = {'R', 'C', 'I', 'C'};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.GetType(k), types[k]) << k;
    EXPECT_EQ(p.GetName(3), "VAR4");
    EXPECT_EQ(p.GetLineCount(), 13);
}

// Names reach the profile: a layout whose kept names a description file would refuse writes
// no file; names from a names line are made usable.
TEST(ImportFile, NamesAreCheckedBeforeCreation) {
    Sandbox box;
    RecordingMessages shown;
    // The names line holds a space, a repeat of an earlier name, an empty field and a quoted
    // field.
    WriteFileText("in.csv", "a b,a,,\"q\"\n" + Repeat("1,2,3,4\n", 11));
    Builder builder;
    ASSERT_EQ(ParseDelimited(builder, "in.csv", true), 0);
    std::vector<std::string> names;
    for (int k = 0; k < 4; ++k)
        names.push_back(builder.Layout.Variables[k].Name);
    // A space becomes an underscore, the empty name gets the default VAR name with its column
    // index 2, and the quotes are dropped.
    EXPECT_EQ(names, (std::vector<std::string>{"a_b", "a", "VAR2", "q"}));
    // Renaming variable 2 to "a" repeats the name of variable 1, so the layout must be refused
    // before any file is created.
    builder.Layout.Variables[2].Name = "a";
    ImportJob job(builder);
    EXPECT_EQ(job.WriteMiningFile("out.ydf", nullptr), -1);
    EXPECT_FALSE(std::filesystem::exists("out.ydf"));
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0].first,
              "The name \"a\" of variable 2 is given to another variable too. No mining file was "
              "written.");
    // Once the duplicate is skipped it leaves the kept names, and the same layout is accepted.
    builder.Layout.Variables[2].Type = TYPE_SKIP;  // a skipped variable reaches no file
    ImportJob skipped(builder);
    EXPECT_EQ(skipped.WriteMiningFile("out.ydf", nullptr), 0);
}

TEST(ImportFile, DelimitedFileWithoutRecordLeavesNothing) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", "id,v\n" + Repeat("1,2\n", 11));
    Builder builder;
    ASSERT_EQ(ParseDelimited(builder, "in.csv", true), 0);
    // The file is rewritten after parsing, so the conversion finds a blank line and a
    // control-character line and no record.
    WriteFileText("in.csv", "id,v\n\n\x02,3\n");  // changed under the builder
    ImportJob job(builder);
    EXPECT_EQ(job.WriteMiningFile("out.ydf", nullptr), -1);
    EXPECT_FALSE(std::filesystem::exists("out.ydf"));
    EXPECT_FALSE(IntermediateLeft(box.Work().Path()));
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0].first,
              "The input holds no record: 0 records written from 3 lines; 1 lines skipped (first: "
              "line 3, a control character). No mining file was written.");
}

TEST(ImportFile, CancelledConversionLeavesNothing) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", Repeat("1,2\n", 150));
    Builder builder;
    ASSERT_EQ(ParseDelimited(builder, "in.csv"), 0);
    ImportJob job(builder);
    RecordingProgress progress;
    // Cancels when the first progress count arrives, during the conversion step.
    progress.CancelAfter = 3;  // title, label, then the count of 100
    WaitingTarget target;
    // A cancelled delimited conversion returns -1, shows "Action Canceled", leaves no intermediate
    // file and posts no command.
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
        // Both values of FirstLineNames are run; the expected caption of the cancel message
        // differs between them.
        builder.Layout.FirstLineNames = names;
        ASSERT_EQ(builder.ParseTry(), 0);
        ImportJob job(builder);
        RecordingProgress progress;
        progress.CancelAfter = 3;
        WaitingTarget target;
        // This file is parsed without switching FixedMode off, and the test expects -2 when the
        // run is cancelled.
        EXPECT_EQ(job.ImportFile("out.ydf", &progress, &target), -2);
        EXPECT_FALSE(std::filesystem::exists("out.ydf"));
        ASSERT_EQ(shown.Shown.size(), 1u);
        EXPECT_EQ(shown.Shown[0].first, "Import file canceled");
        EXPECT_EQ(shown.Shown[0].second, names ? "Note" : "NOte");
        // The progress display is hidden as the last event, even after a cancel.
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
    // The description file supplies the variables' details over the parsed demo layout.
    ASSERT_EQ(LoadDescription(builder.Layout, KOLVANE_SOURCE_DIR "/data/demo.mdf"), 0);
    ImportJob job(builder);
    WaitingTarget target;
    ASSERT_EQ(job.ImportFile(box.Work().File("demo.ydf"), nullptr, &target), 0);
    EXPECT_EQ(target.Wait(), COMMAND_SCAN_DONE);
    const Profile& p = *job.MiningFile->GetProfile();
    EXPECT_EQ(p.GetLineCount(), 5000);
    // Every demo variable is kept, plus the Cluster entry.
    EXPECT_EQ(p.GetEntryCount(), builder.Layout.VariableCount + 1);
    // The first variable's base figures run from 1 to 5000 with no missing or invalid values.
    EXPECT_EQ(p.GetBaseMinInt(0), 1);
    EXPECT_EQ(p.GetBaseMaxInt(0), 5000);
    EXPECT_EQ(p.GetMissingCount(0) + p.GetInvalidCount(0), 0);
}

TEST(ChooseMiningFileName, ExtensionAndCancel) {
    Sandbox box;
    ScriptedChooser chooser;
    SetDirectory(2, box.Work().Path());
    // Answers in order: an empty answer, a name without an extension, a name with one, and a short
    // name.
    chooser.Answers = {"", box.Work().File("census"), box.Work().File("c.ydf"), "ab"};
    std::string name = "unchanged";
    // An empty answer returns 1 and leaves the name unchanged.
    EXPECT_EQ(ChooseMiningFileName(name), 1);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(chooser.Calls[0].Pattern, "*.ydf");
    // The dialog opens in the remembered directory, filtered to mining files.
    EXPECT_EQ(chooser.Calls[0].InitialPath, box.Work().Path() + "/*.ydf");
    EXPECT_EQ(ChooseMiningFileName(name), 0);
    // A name without an extension gets ".ydf" appended; a name that already ends in it is kept.
    EXPECT_EQ(name, box.Work().File("census.ydf"));
    EXPECT_EQ(ChooseMiningFileName(name), 0);
    EXPECT_EQ(name, box.Work().File("c.ydf"));
    EXPECT_EQ(ChooseMiningFileName(name), 0);
    EXPECT_EQ(name, "ab");  // four characters or fewer are taken as they are
}

// A progress object that holds the job at its start until released.
class GateProgress : public RecordingProgress {
  public:
    // MakeVisible(1) runs on the job's thread at the start of the job. It marks Entered, wakes
    // WaitEntered, and then blocks until Release opens the gate, so the test can inspect the
    // runner while the job is held.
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
    // Returns only after the job has reached MakeVisible(1), so the busy check that follows cannot
    // race the job's start.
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
    // The first job is held in the gate, so the runner still counts as busy.
    EXPECT_TRUE(runner.IsBusy());
    // A second start on the same runner is refused while it is busy, and b.ydf is never created.
    EXPECT_FALSE(StartImport(runner, second, box.Work().File("b.ydf"), &gate, &target));
    gate.Release();
    EXPECT_EQ(target.Wait(), COMMAND_SCAN_DONE);
    // Waits for the runner's job to finish so that Result and the log hold its outcome.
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
