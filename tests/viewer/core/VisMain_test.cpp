// The visualizer's logic without its window: the command line, the commands before a file is
// open, the dialogs' checks, opening and the extension rule of "Save As...".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Visualizer/core/VisLayout.h"
#include "Visualizer/core/VisMain.h"
#include "tests/support/TestSupport.h"
#include "tests/viewer/core/FakeVisView.h"

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// Gathers everything the logic works with: the fake view, recorded messages, a scripted file
// chooser and a recording launcher. Core is declared last so that the members passed to it are
// already constructed when it is built.
struct Viewer {
    Sandbox Box;
    RecordingMessages Messages;
    ScriptedChooser Chooser;
    RecordingLauncher Launcher;
    FakeVisView View;
    VisMain Core{View, Launcher, nullptr};
};

}  // namespace

// Each row gives a command line, the file and return program Start must take from it, and whether
// one message is shown. A quoted keyword names the following value, and a keyword with no value
// yields an empty name. "DEBUG" has no effect. An unquoted existing path is taken whole even with
// a space in it, and a missing path is dropped silently. The 400- and 4000-character paths check
// that long names come back unshortened.
TEST(VisMainStart, CommandLineGivesTheFileAndTheReturnProgram) {
    Viewer v;
    const std::string bare = v.Box.Work().File("bare file.bvf");
    WriteFileText(bare, "x");
    const std::string long400(400, 'a');
    const std::string long4000 = "/" + std::string(4000, 'a');
    const struct {
        std::string Line;
        std::string File;
        std::string Return;
        bool Refused;
    } cases[] = {
        {"", "", "", false},
        {"\"CURRENT_FILE\"", "", "", false},
        {"\"RETURN_NAME\" \"/opt/k/Kolvane\" \"CURRENT_FILE\" \"/d/a.bvf\"", "/d/a.bvf",
         "/opt/k/Kolvane", false},
        {"\"CURRENT_FILE\" \"\" \"RETURN_NAME\" \"/r\"", "", "/r", false},
        {"\"DEBUG\" \"CURRENT_FILE\" \"/d/b.bvf\"", "/d/b.bvf", "", false},
        {bare, bare, "", false},
        {v.Box.Work().File("missing.bvf"), "", "", false},
        {"\"CURRENT_FILE\" \"" + long400 + "\"", long400, "", false},
        {"\"CURRENT_FILE\" \"" + long4000 + "\" \"RETURN_NAME\" \"/r\"", long4000, "/r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line.substr(0, 60));
        // Messages are cleared for each row so that the count checked below belongs to that row
        // alone.
        v.Messages.Shown.clear();
        EXPECT_EQ(v.Core.Start(c.Line), c.File);
        EXPECT_EQ(v.Core.ReturnName(), c.Return);
        EXPECT_EQ(v.Messages.Shown.size(), c.Refused ? 1u : 0u);
    }
}

// With no file, Start titles the window, shows the picture and greys the file commands. Each of
// the six commands in the loop then only shows the NO_FILE note. The two commands after the loop
// add just the single "Please open input file." message between them.
TEST(VisMainStart, EmptyWindowGreysTheFileCommandsAndRefusesThem) {
    Viewer v;
    v.Core.Start("");
    EXPECT_EQ(v.View.Title, "Visualize Network");
    EXPECT_TRUE(v.View.PictureShown);
    EXPECT_FALSE(v.View.CommandsEnabled);
    // The command line is logged even when empty, and the log line ends straight after the label.
    EXPECT_NE(v.Box.LogText().find("Command Line: \n"), std::string::npos);

    for (int command : {VisMain::CMD_SAVE, VisMain::CMD_SAVE_AS, VisMain::CMD_MANUAL_SEGMENT,
                        VisMain::CMD_AUTO_SEGMENT, VisMain::CMD_REDISPLAY, VisMain::CMD_SORTED})
        v.Core.HandleCommand(command);
    v.Core.HandleCommand(VisMain::CMD_SAVE_SEGMENT);
    v.Core.HandleCommand(VisMain::CMD_ERROR_PLOT);
    const std::pair<std::string, std::string> note{VisMain::NO_FILE, "Note"};
    EXPECT_EQ(v.Messages.Shown,
              Shown({note, note, note, note, note, note, {"Please open input file.", "Note:"}}));
    // CMD_SORTED left the sorted state unchanged, no error plot was drawn, and -1 shows the
    // segment dialog never opened.
    EXPECT_FALSE(v.Core.Sorted());
    EXPECT_EQ(v.View.ErrorPlots, 0);
    EXPECT_EQ(v.View.SegmentDialogCount, -1);
}

// OpenFile returns -1 for a file it cannot read and 1 when the chooser is cancelled. Neither
// result leaves the title, picture, commands or current file of the core changed.
TEST(VisMainOpen, RefusedOrCancelledOpenChangesNothing) {
    Viewer v;
    v.Core.Start("");
    const std::string bad = v.Box.Work().File("bad.bvf");
    WriteFileText(bad, "abcdVisualizatioX and more");
    EXPECT_EQ(v.Core.OpenFile(bad, true), -1);
    EXPECT_EQ(v.Messages.Shown, Shown({{"Error opening file: " + bad, "Note:"}}));
    // An empty answer from the chooser plays the part of a cancel. An empty name with false makes
    // OpenFile ask the chooser, which is given the "*.bvf" pattern.
    v.Chooser.Answers = {""};
    EXPECT_EQ(v.Core.OpenFile("", false), 1);
    EXPECT_EQ(v.Chooser.Calls.at(0).Pattern, "*.bvf");
    EXPECT_EQ(v.View.Title, "Visualize Network");
    EXPECT_TRUE(v.View.PictureShown);
    EXPECT_FALSE(v.View.CommandsEnabled);
    EXPECT_FALSE(v.Core.FileShown());
    EXPECT_TRUE(v.Core.CurrentFile().empty());
}

// A block the format calls fatal is a damaged file like any other: the viewer says so and
// stays, its window as it was.
TEST(VisMainOpen, ADamagedMapIsAReadErrorAndTheViewerStays) {
    Viewer v;
    v.Core.Start("");
    std::vector<std::uint8_t> bytes = ReadFileBytes(KOLVANE_SOURCE_DIR "/data/demo.bvf");
    // As an older file without the check block, which would refuse any damage first.
    if (bytes.size() > std::size_t(VIS_CHECK_SIZE) &&
        std::equal(bytes.end() - 8, bytes.end(), VIS_CHECK_SIGNATURE))
        bytes.resize(bytes.size() - VIS_CHECK_SIZE);
    // Turning the first letter of the first "NetSignature" into 'M' breaks that block's signature,
    // so loading fails and logs the signature mismatch.
    const std::string signature = "NetSignature";
    const auto at = std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end());
    ASSERT_NE(at, bytes.end());
    *at = 'M';
    const std::string bad = v.Box.Work().File("damaged.bvf");
    WriteFileBytes(bad, bytes);
    EXPECT_EQ(v.Core.OpenFile(bad, true), -1);
    EXPECT_EQ(v.Messages.Shown, Shown({{"Error opening file: " + bad, "Note:"}}));
    EXPECT_FALSE(v.Core.FileShown());
    EXPECT_NE(v.Box.LogText().find("Network::Load() - Signature mismatch\n"), std::string::npos);
}

// Opening by path titles the window "Visualize Network (path)", hides the picture, enables the
// commands, and hands the read file and the core's own study to the view.
TEST(VisMainOpen, OpenShowsTheStudyAndTitlesTheWindow) {
    Viewer v;
    v.Core.Start("");
    const std::string demo = KOLVANE_SOURCE_DIR "/data/demo.bvf";
    ASSERT_EQ(v.Core.OpenFile(demo, true), 0);
    EXPECT_EQ(v.View.Title, "Visualize Network (" + demo + ")");
    EXPECT_FALSE(v.View.PictureShown);
    EXPECT_TRUE(v.View.CommandsEnabled);
    EXPECT_EQ(v.View.FilesRead, 1);
    EXPECT_EQ(v.View.Study, v.Core.Study());
    // "Open..." titles the window with the path alone.
    v.Chooser.Answers = {demo};
    ASSERT_EQ(v.Core.OpenFile("", false), 0);
    EXPECT_EQ(v.View.Title, demo);
    EXPECT_EQ(v.View.FilesRead, 2);
    // Each open releases the view's file, so two opens give at least two releases. The exact count
    // is left open.
    EXPECT_GE(v.View.Releases, 2);

    // The sorted state flips; a study built later starts unsorted, the check mark stays.
    v.Core.HandleCommand(VisMain::CMD_SORTED);
    EXPECT_TRUE(v.View.SortedCheck);
    EXPECT_TRUE(v.View.StudySorted);
    v.Core.HandleCommand(VisMain::CMD_REDISPLAY);
    EXPECT_FALSE(v.View.StudySorted);
    EXPECT_TRUE(v.View.SortedCheck);
    // With a file open, Auto Segment opens the dialog with the core's current segment count and
    // shows no message.
    v.Core.HandleCommand(VisMain::CMD_AUTO_SEGMENT);
    EXPECT_EQ(v.View.SegmentDialogCount, v.Core.SegmentCount());
    EXPECT_TRUE(v.Messages.Shown.empty());
}

// Counts outside 1 to 40, empty text, letters, trailing letters and negative numbers all get the
// same refusal.
TEST(VisMainDialogs, SegmentCountAndSegmentIdChecks) {
    Viewer v;
    v.Core.Start("");
    for (const char* field : {"0", "41", "", "abc", "5x", "-3"}) {
        SCOPED_TRACE(field);
        v.Messages.Shown.clear();
        EXPECT_FALSE(v.Core.SegmentCountEntered(field));
        EXPECT_EQ(v.Messages.Shown,
                  Shown({{"Invalid Segment Count", "Segment Count must be between 1 and 40"}}));
    }
    // The dialog takes 1; the main window refuses it.
    v.Messages.Shown.clear();
    // The spaces around the digit are accepted, so the entry itself passes and only the second
    // range check speaks.
    EXPECT_TRUE(v.Core.SegmentCountEntered(" 1 "));
    EXPECT_EQ(v.Messages.Shown,
              Shown({{"Field must be between 2 and 40", "Target Segment Count Out of Range"}}));

    ASSERT_EQ(v.Core.OpenFile(KOLVANE_SOURCE_DIR "/data/demo.bvf", true), 0);
    const int count = v.Core.SegmentCount();
    ASSERT_GE(count, 2);
    v.Messages.Shown.clear();
    // Once a file is open, segment ids are checked against SegmentCount. One past it and zero are
    // both refused, and the message names the range.
    EXPECT_FALSE(v.Core.SegmentIdEntered(std::to_string(count + 1)));
    EXPECT_FALSE(v.Core.SegmentIdEntered("0"));
    const std::pair<std::string, std::string> invalid{
        "Segment ID must be between 1 and " + std::to_string(count), "Invalid Segment ID"};
    EXPECT_EQ(v.Messages.Shown, Shown({invalid, invalid}));
}

// ".bvf" is added unless the name already ends in lower-case ".bvf". So "/d/a.BVF" gains a second
// extension, a bare ".bvf" stays as it is, and "bvf" becomes "bvf.bvf".
TEST(VisMainSave, BvfExtensionRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/a.bvf", "/d/a.bvf"},
        {"/d/a", "/d/a.bvf"},
        {".bvf", ".bvf"},
        {"bvf", "bvf.bvf"},
        {"/d/a.BVF", "/d/a.BVF.bvf"},
        {"/d/a.bvf.txt", "/d/a.bvf.txt.bvf"},
    };
    for (const auto& [name, saved] : cases)
        EXPECT_EQ(VisMain::WithBvfExtension(name), saved) << name;
}

// Worked numbers for a 600 x 600 client area. The picture origin is 225, 225. The label centres a
// 60-wide text on picture x + 75 and sits 160 below the picture. The results pane is 5 narrower
// and 10 shorter than the area. Results resize only when both sides are at least 100 and the flag
// is false.
TEST(VisLayoutTest, PictureLabelAndResults) {
    const VisLayout::Point picture = VisLayout::PictureOrigin(600, 600);
    EXPECT_EQ(picture.X, 225);
    EXPECT_EQ(picture.Y, 225);
    const VisLayout::Point label = VisLayout::LabelOrigin(picture, 60);
    EXPECT_EQ(label.X, 225 + 75 - 30);
    EXPECT_EQ(label.Y, 225 + 160);
    const VisLayout::Size results = VisLayout::ResultsSize(600, 600);
    EXPECT_EQ(results.Width, 595);
    EXPECT_EQ(results.Height, 590);
    EXPECT_TRUE(VisLayout::ResizesResults(100, 100, false));
    EXPECT_FALSE(VisLayout::ResizesResults(99, 600, false));
    EXPECT_FALSE(VisLayout::ResizesResults(600, 99, false));
    EXPECT_FALSE(VisLayout::ResizesResults(600, 600, true));
}
