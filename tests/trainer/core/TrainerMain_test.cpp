/*
 * Tests TrainerMain, the window's logic, by holding what it writes against what the batch path
 * writes. Each test builds a Session from the fixture, writes a mining file, opens it through the
 * trainer, passes settings through its setters, and trains through TrainAndWait. TrainAndWait
 * waits for the job's posted end command and then hands the status command and the end command
 * back to the trainer. Reference trains the same file at the same path through MapTrainer::Run and
 * restores its bytes, so the window's run starts from an identical file. Cancel, window close,
 * refusals, launcher arguments, the default side, epoch errors and the method list are checked
 * separately.
 */
#include "Trainer/core/TrainerMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Trainer/core/TrainingMethod.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/MiningFile.h"
#include "tests/trainer/core/TrainerFixture.h"

namespace {

using namespace trainer_test;
namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A 6 x 6 map with 5 epochs and 4 segments keeps a 950-record training short. The fixed seed makes
// two trainings of the same file comparable byte for byte.
MapTrainer::Settings SmallMap(const std::string& bvf) {
    MapTrainer::Settings s;
    s.VisFile = bvf;
    s.Side = 6;
    s.Epochs = 5;
    s.Segments = 4;
    s.Seed = 7;
    return s;
}

// What kvmine train does with these settings: the stored mining variables, MapTrainer::Run.
void TrainAsTheBatchToolDoes(const std::string& ydf, const MapTrainer::Settings& settings) {
    // The mining variables are read back from the file's profile, as stored by
    // MiningVariables::Select when the fixture writes the file. No progress object is passed, so
    // this run cannot be cancelled.
    MiningFile::Opened opened = MiningFile::Open(ydf);
    ASSERT_TRUE(opened.File);
    const std::vector<int> mining = MiningVariables::Read(*opened.File, *opened.File->GetProfile());
    MapTrainer::Summary summary;
    ASSERT_TRUE(MapTrainer::Run(*opened.File, mining, settings, nullptr, summary).Ok());
}

// Only side, epochs, segments, seed and output pass through the trainer's setters. Threads are
// left at their defaults on both sides, and the method is set separately where a test needs it.
void UseSettings(TrainerMain& main, const MapTrainer::Settings& s) {
    main.SetSide(s.Side);
    main.SetEpochs(s.Epochs);
    main.SetSegments(s.Segments);
    main.SetSeed(s.Seed);
    main.SetOutput(s.VisFile);
}

// The reference: the batch tool's files for the same mining file at the same path (the .bvf
// records the mining file's path), then the mining file put back as it was.
struct Reference {
    // The order matters. The untouched bytes are read first, then the trained .ydf and .bvf. Then
    // the original bytes go back and the .bvf is removed. Without that removal, the window's
    // training would find an existing map and ask to replace it.
    Reference(const std::string& ydf, const MapTrainer::Settings& settings) {
        Original = ReadFileBytes(ydf);
        TrainAsTheBatchToolDoes(ydf, settings);
        Ydf = ReadFileBytes(ydf);
        Bvf = ReadFileBytes(settings.VisFile);
        WriteFileBytes(ydf, Original);
        fs::remove(settings.VisFile);
    }
    std::vector<std::uint8_t> Original, Ydf, Bvf;
};

// With every 20th record from the 8th deleted, 1000 records lose records 8, 28, … 988, which is 50
// records, leaving the 950 kept that the view and the summary report.
TEST(TrainerMain, TrainingWritesWhatTheBatchToolWritesByteForByte) {
    Session s;
    const std::string ydf = s.Box.Work().File("survey.ydf");
    ASSERT_TRUE(s.Write(ydf, 1000));
    const MapTrainer::Settings settings = SmallMap(s.Box.Work().File("survey.bvf"));
    const Reference ref(ydf, settings);
    ASSERT_FALSE(ref.Bvf.empty());

    ASSERT_EQ(s.Main.OpenFile(ydf), 0);
    EXPECT_EQ(s.View.File.Records, 1000);
    EXPECT_EQ(s.View.File.Kept, 950);
    EXPECT_EQ(s.View.File.MiningNames, (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(s.View.Settings.VisFile, settings.VisFile);  // beside the mining file
    UseSettings(s.Main, settings);
    EXPECT_EQ(s.TrainAndWait(), TrainerMain::COMMAND_TRAIN_DONE);
    EXPECT_EQ(ReadFileBytes(settings.VisFile), ref.Bvf);
    EXPECT_EQ(ReadFileBytes(ydf), ref.Ydf);
    EXPECT_NE(ref.Ydf, ref.Original);  // the Cluster column was written

    EXPECT_EQ(s.View.Running, (std::vector<bool>{true, false}));
    ASSERT_FALSE(s.View.Statuses.empty());
    const TrainingStatus& last = s.View.Statuses.back();
    EXPECT_TRUE(last.Writing);
    // The last status reaches step 4750, which is 950 kept records times 5 epochs.
    EXPECT_EQ(last.Step, 4750);
    // History holds one point per StepsPerPoint steps, and a partial last group still adds a
    // point, hence the rounding up.
    EXPECT_EQ(last.History.size(), 4750u / last.StepsPerPoint + (4750 % last.StepsPerPoint != 0));
    EXPECT_EQ(last.EpochErrors().size(), 5u);
    EXPECT_GE(s.Target.StatusPosts, 1);
    // The summary has seven lines. Only the first, second, fourth and last are pinned here,
    // because the error figures depend on the trained weights.
    ASSERT_EQ(s.View.Summary.size(), 7u);
    EXPECT_EQ(s.View.Summary[0], "6 x 6 map (36 cells) trained on 950 records, 5 epochs");
    EXPECT_TRUE(s.View.Summary[1].rfind("Quantisation error: 0.", 0) == 0) << s.View.Summary[1];
    EXPECT_TRUE(s.View.Summary[3].rfind("Empty cells: ", 0) == 0);
    EXPECT_EQ(s.View.Summary[6], "Written: " + settings.VisFile);
    EXPECT_EQ(s.Main.MapFile(), settings.VisFile);
    EXPECT_TRUE(s.Messages.Shown.empty());
}

// Every method the list offers trains through the window as the batch tool trains with the
// settings that entry sets.
TEST(TrainerMain, EveryMethodWritesWhatTheBatchToolWrites) {
    // Each method's Apply changes the reference's settings. UseSettings passes those changed
    // values to the window, and SetMethod selects the same entry by index, so both sides train the
    // same way.
    for (std::size_t m = 0; m < TrainingMethod::All().size(); ++m) {
        SCOPED_TRACE(TrainingMethod::All()[m].Caption);
        Session s;
        const std::string ydf = s.Box.Work().File("survey.ydf");
        ASSERT_TRUE(s.Write(ydf, 1000));
        MapTrainer::Settings settings = SmallMap(s.Box.Work().File("survey.bvf"));
        TrainingMethod::All()[m].Apply(settings);
        const Reference ref(ydf, settings);
        ASSERT_FALSE(ref.Bvf.empty());

        ASSERT_EQ(s.Main.OpenFile(ydf), 0);
        UseSettings(s.Main, settings);
        s.Main.SetMethod(static_cast<int>(m));
        EXPECT_EQ(s.TrainAndWait(), TrainerMain::COMMAND_TRAIN_DONE);
        EXPECT_EQ(ReadFileBytes(settings.VisFile), ref.Bvf);
        EXPECT_EQ(ReadFileBytes(ydf), ref.Ydf);
    }
}

// The trainer's step counts are the only places a cancel is seen (every 1000 steps): 950 kept
// records and 5 epochs give four, at the 3rd, 6th, 9th and 12th text the progress gets. From
// the record assignment on a cancel is no longer passed on, so the file is never half written.
TEST(TrainerMain, CancelLeavesTheMiningFileAndAnEarlierMapAsTheyWere) {
    // CancelAfter is the number of progress texts after which a cancel is requested. Cases 1, 6
    // and 12 fall at or before the last step count and must fail with no file changed. Case 15
    // lies past it, in the record assignment, so that training completes and matches the
    // reference. OldMap alternates between cases to show that an existing .bvf survives a cancel
    // untouched.
    struct Case {
        const char* Moment;
        int CancelAfter;
        bool OldMap;
        bool Completes;
    };
    const Case cases[] = {
        {"at the first epoch", 1, false, false},
        {"in the second epoch", 6, true, false},
        {"at the last step count", 12, false, false},
        {"while the records are assigned", 15, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Moment);
        Session s;
        const std::string ydf = s.Box.Work().File("survey.ydf");
        ASSERT_TRUE(s.Write(ydf, 1000));
        const MapTrainer::Settings settings = SmallMap(s.Box.Work().File("survey.bvf"));
        const Reference ref(ydf, settings);
        const std::vector<std::uint8_t> oldMap = {'o', 'l', 'd'};
        if (c.OldMap)
            WriteFileBytes(settings.VisFile, oldMap);
        ASSERT_EQ(s.Main.OpenFile(ydf), 0);
        UseSettings(s.Main, settings);
        s.Progress.CancelAfter = c.CancelAfter;
        const int end = s.TrainAndWait();
        if (c.Completes) {
            EXPECT_EQ(end, TrainerMain::COMMAND_TRAIN_DONE);
            EXPECT_EQ(ReadFileBytes(ydf), ref.Ydf);
            EXPECT_EQ(ReadFileBytes(settings.VisFile), ref.Bvf);
            continue;
        }
        EXPECT_EQ(end, TrainerMain::COMMAND_TRAIN_FAILED);
        EXPECT_EQ(s.Main.LastResult().Code(), TrainingResult::CANCELLED);
        EXPECT_EQ(ReadFileBytes(ydf), ref.Original);
        if (c.OldMap)
            EXPECT_EQ(ReadFileBytes(settings.VisFile), oldMap);
        else
            EXPECT_FALSE(fs::exists(settings.VisFile));
        EXPECT_TRUE(fs::is_empty(s.Box.Work().Path()) || !fs::exists(settings.VisFile + ".part"));
        ASSERT_EQ(s.Messages.Shown.size(), 1u);
        // The message names the mining file by its file name only, not by its full path.
        EXPECT_EQ(s.Messages.Shown[0].first,
                  "Training cancelled. No map was written and survey.ydf is as it was.");
        EXPECT_TRUE(s.Main.MapFile().empty());
        EXPECT_TRUE(s.View.Summary.empty());
    }
}

// 500 epochs keep the job running when MayClose is called. MayClose returning with the job already
// stopped and marked CANCELLED shows that it cancels the job and waits for it before allowing the
// close.
TEST(TrainerMain, ClosingTheWindowStopsTheTrainingAndChangesNothing) {
    Session s;
    const std::string ydf = s.Box.Work().File("survey.ydf");
    ASSERT_TRUE(s.Write(ydf, 1000));
    const std::vector<std::uint8_t> before = ReadFileBytes(ydf);
    ASSERT_EQ(s.Main.OpenFile(ydf), 0);
    UseSettings(s.Main, SmallMap(s.Box.Work().File("survey.bvf")));
    s.Main.SetEpochs(500);
    ASSERT_TRUE(s.Main.Train());
    EXPECT_TRUE(s.Main.MayClose());
    EXPECT_FALSE(s.Main.Training());
    EXPECT_EQ(s.Main.LastResult().Code(), TrainingResult::CANCELLED);
    EXPECT_EQ(ReadFileBytes(ydf), before);
    EXPECT_FALSE(fs::exists(s.Box.Work().File("survey.bvf")));
}

// Each case sets up a refusal. Failures found inside the job arrive as a single "Error" message
// made of "The map could not be trained.", the file name and the problem. A locked file is refused
// by Train itself: TrainAndWait returns 0, and the lock's own "Note!" message is shown instead.
TEST(TrainerMain, RefusalsSpeakTheUsersWords) {
    struct Case {
        const char* Name;
        bool AllDeleted;
        int Side;
        bool Locked;
        std::string Message;
        std::string Caption = "Error";
    };
    const Case cases[] = {
        {"every record deleted", true, 6, false,
         "The map could not be trained. survey.ydf: No record left to train on (all records are "
         "deleted)."},
        {"side too small", false, 1, false,
         "The map could not be trained. survey.bvf: The map side must lie between 2 and 100."},
        {"side too large", false, 101, false,
         "The map could not be trained. survey.bvf: The map side must lie between 2 and 100."},
        // Told before the training starts, by the lock itself.
        {"file in use", false, 6, true, "The file is in use by another program.", "Note!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Session s;
        const std::string ydf = s.Box.Work().File("survey.ydf");
        ASSERT_TRUE(s.Write(ydf, 100, true, c.AllDeleted));
        const std::vector<std::uint8_t> before = ReadFileBytes(ydf);
        ASSERT_EQ(s.Main.OpenFile(ydf), 0);
        MapTrainer::Settings settings = SmallMap(s.Box.Work().File("survey.bvf"));
        settings.Side = c.Side;
        UseSettings(s.Main, settings);
        // Another program updating the file holds its lock.
        BdfFile other(ydf);
        ASSERT_EQ(other.Open(), 0);
        std::optional<BdfFile::UpdateLock> lock;
        if (c.Locked)
            lock.emplace(other);
        EXPECT_EQ(s.TrainAndWait(), c.Locked ? 0 : TrainerMain::COMMAND_TRAIN_FAILED);
        ASSERT_EQ(s.Messages.Shown.size(), 1u);
        EXPECT_EQ(s.Messages.Shown[0], std::make_pair(c.Message, c.Caption));
        EXPECT_EQ(ReadFileBytes(ydf), before);
        EXPECT_FALSE(fs::exists(settings.VisFile));
    }
}

// Start with only a return name yields no current file, hence the empty result. The first answer,
// No, declines the explorer when the file is opened, so OpenFile returns -1 and nothing is
// launched. The second answer, Yes, makes Train start KvProfile. That launch has Replace set,
// passes the return arguments through, and adds the file as CURRENT_FILE.
TEST(TrainerMain, AFileWithoutMiningVariablesOffersTheExplorer) {
    Session s;
    ASSERT_TRUE(s.Main.Start("\"RETURN_NAME\" \"/opt/k/Kolvane\"").empty());
    const std::string ydf = s.Box.Work().File("raw.ydf");
    ASSERT_TRUE(s.Write(ydf, 50, false));
    s.Messages.Answers = {Answer::No, Answer::Yes};
    EXPECT_EQ(s.Main.OpenFile(ydf), -1);
    EXPECT_TRUE(s.Launcher.Calls.empty());
    EXPECT_FALSE(s.Main.Train());  // asks again, and this time the explorer is started
    ASSERT_EQ(s.Messages.Asked.size(), 2u);
    EXPECT_TRUE(Contains(s.Messages.Asked[0].first, "raw.ydf has no mining variables"));
    EXPECT_TRUE(Contains(s.Messages.Asked[0].first, "Choose them in the explorer"));
    ASSERT_EQ(s.Launcher.Calls.size(), 1u);
    EXPECT_TRUE(s.Launcher.Calls[0].Replace);
    EXPECT_EQ(fs::path(s.Launcher.Calls[0].Path).filename(), "KvProfile");
    EXPECT_EQ(s.Launcher.Calls[0].Args,
              (std::vector<std::string>{"\"RETURN_NAME\"", "\"/opt/k/Kolvane\"", "\"CURRENT_FILE\"",
                                        "\"" + ydf + "\""}));
}

// Start picks the mining file from the CURRENT_FILE argument. Declining the replace question
// leaves the old map and makes Train return false. With a return name set, the viewer request
// launches the return program with MAP_FILE and CURRENT_FILE, and Leave launches it with
// CURRENT_FILE alone.
TEST(TrainerMain, TheMapGoesBackWithTheMiningFileAndReplacingOneIsAsked) {
    Session s;
    const std::string ydf = s.Box.Work().File("survey.ydf");
    ASSERT_TRUE(s.Write(ydf, 100));
    EXPECT_EQ(s.Main.Start("\"RETURN_NAME\" \"/opt/k/Kolvane\" \"CURRENT_FILE\" \"" + ydf + "\""),
              ydf);
    ASSERT_EQ(s.Main.OpenFile(ydf), 0);
    const MapTrainer::Settings settings = SmallMap(s.Box.Work().File("old.bvf"));
    UseSettings(s.Main, settings);
    WriteFileText(settings.VisFile, "old");
    s.Messages.Answers = {Answer::No};
    EXPECT_FALSE(s.Main.Train());
    EXPECT_EQ(ReadFileText(settings.VisFile), "old");
    ASSERT_EQ(s.Messages.Asked.size(), 1u);
    EXPECT_EQ(s.Messages.Asked[0].first, "old.bvf already exists. Replace it with the new map?");
    EXPECT_EQ(s.TrainAndWait(), TrainerMain::COMMAND_TRAIN_DONE);  // asked again: Yes

    s.Main.OpenInViewer();
    s.Main.Leave();
    ASSERT_EQ(s.Launcher.Calls.size(), 2u);
    EXPECT_EQ(s.Launcher.Calls[0].Path, "/opt/k/Kolvane");
    EXPECT_EQ(s.Launcher.Calls[0].Args,
              (std::vector<std::string>{"\"MAP_FILE\"", "\"" + settings.VisFile + "\"",
                                        "\"CURRENT_FILE\"", "\"" + ydf + "\""}));
    EXPECT_EQ(s.Launcher.Calls[1].Args,
              (std::vector<std::string>{"\"CURRENT_FILE\"", "\"" + ydf + "\""}));
}

// With no return name, the viewer request starts KvViewer directly, with the map itself as
// CURRENT_FILE.
TEST(TrainerMain, StartedAloneTheViewerGetsTheMap) {
    Session s;
    const std::string ydf = s.Box.Work().File("survey.ydf");
    ASSERT_TRUE(s.Write(ydf, 100));
    EXPECT_EQ(s.Main.Start(ydf), ydf);  // a bare path, as a desktop hands it over
    ASSERT_EQ(s.Main.OpenFile(ydf), 0);
    UseSettings(s.Main, SmallMap(s.Box.Work().File("survey.bvf")));
    ASSERT_EQ(s.TrainAndWait(), TrainerMain::COMMAND_TRAIN_DONE);
    s.Main.OpenInViewer();
    ASSERT_EQ(s.Launcher.Calls.size(), 1u);
    EXPECT_EQ(fs::path(s.Launcher.Calls[0].Path).filename(), "KvViewer");
    EXPECT_EQ(s.Launcher.Calls[0].Args,
              (std::vector<std::string>{"\"CURRENT_FILE\"",
                                        "\"" + s.Box.Work().File("survey.bvf") + "\""}));
    EXPECT_EQ(s.Main.Leave(), 0);  // no return name: nothing to start
}

// The default is five cells per square root of the record count. For 100 records that is 5 x 10 =
// 50 cells, so side 7, and for 5000 records it is 354 cells, so side 19. The side never drops
// below 2 and never goes above 100. With 2000 variables, (cells + 1) x 2000 must stay at or below
// 250000. That caps the side at 11, because 122 x 2000 = 244000 fits while 145 x 2000 does not.
TEST(TrainerMain, DefaultSideGivesAboutFiveCellsPerRootOfTheRecords) {
    struct Case {
        int Records, Variables, Side;
    };
    const Case cases[] = {
        {0, 5, 2},        {1, 5, 2},
        {100, 5, 7},                             // 50 cells
        {5000, 5, 19},                           // 354 cells
        {1000000, 5, 71}, {2000000000, 5, 100},  // the largest side
        {5000, 2000, 11},                        // (cells + 1) x 2000 <= 250000
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrainerMain::DefaultSide(c.Records, c.Variables), c.Side) << c.Records;
}

// Records 4 over StepsPerPoint 2 gives two points per epoch, and each epoch error is the mean of
// its points. Here (1+3)/2 = 2 and (2+2)/2 = 2, while 5 alone waits until 7 completes the third
// epoch at (5+7)/2 = 6. With zero records there is no epoch size, so the result is empty.
TEST(TrainerMain, EpochErrorsComeFromThePointsOfEachCompleteEpoch) {
    TrainingStatus status;
    status.Records = 4;
    status.StepsPerPoint = 2;
    status.History = {1.0, 3.0, 2.0, 2.0, 5.0};  // epochs of two points; the third unfinished
    EXPECT_EQ(status.EpochErrors(), (std::vector<double>{2.0, 2.0}));
    status.History.push_back(7.0);
    EXPECT_EQ(status.EpochErrors(), (std::vector<double>{2.0, 2.0, 6.0}));
    status.Records = 0;
    EXPECT_TRUE(status.EpochErrors().empty());
}

TEST(TrainerMain, MethodsAreOneListOfCaptions) {
    ASSERT_FALSE(TrainingMethod::All().empty());
    EXPECT_EQ(TrainingMethod::All()[0].Caption, "Step (shrinking square)");
    RecordingView view;
    RecordingLauncher launcher;
    TrainerMain main(view, launcher, nullptr);
    // An index past the list is clamped to the last entry. A null command target is accepted here
    // because no training is started.
    main.SetMethod(99);
    EXPECT_EQ(main.Method(), static_cast<int>(TrainingMethod::All().size()) - 1);
}

}  // namespace
