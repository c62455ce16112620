/*
 * Tests ProView without background scans: its command target is null. Each test uses a 12-record
 * file whose stored choices are "income" and "age". It drives FakeProfileView's texts, checks and
 * choices and calls the view's handlers. Results are read back from the screen fields, the
 * recorded messages, the Profile and the file's options. The cases cover matching stored choices,
 * the display of numeric and text variables, refused input that keeps the current variable, the
 * exit question, the hint, opening failures and directories, and the launch protocol of Start,
 * Leave and HelpDirectory.
 */
#include "ClassProfile/core/ProView.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ClassProfile/core/ProfileLayout.h"
#include "ClassProfile/core/ProfileTexts.h"
#include "classlib/base/Registry.h"
#include "classlib/base/WebSite.h"
#include "tests/profile/core/FakeProfileView.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

using namespace ProfileControls;

namespace {

class ProViewTest : public ::testing::Test {
  protected:
    // The file is written but not opened, so tests that open it through Start or a relative name
    // begin with no profile.
    void SetUp() override {
        Path = Box.Work().File("explore.ydf");
        ASSERT_EQ(WriteExplorerFile(Path, 12, {"income", "age"}), 0);
        Messages.Shown.clear();
    }
    // Opens the file and forgets the messages of the fixture.
    void Open() {
        ASSERT_EQ(View.OpenFile(Path), 1);
        Messages.Shown.clear();
    }
    void Select(int variable) {
        Screen.SelectVariable(variable);
        View.ListSelectionChanged();
    }

    Sandbox Box;
    RecordingMessages Messages;
    RecordingLauncher Launcher;
    FakeProfileView Screen;
    ProView View{Screen, Launcher, nullptr};
    std::string Path;
};

}  // namespace

TEST_F(ProViewTest, StoredChoiceIsMarkedAndWrittenBackInVariableOrder) {
    Open();
    // "age" is the beginning of the earlier AgeGroup and still selects Age; "income" differs
    // from Income only in letter case.
    EXPECT_EQ(View.MiningSelection(), (std::vector<int>{0, 1, 0, 1, 0}));
    ASSERT_EQ(Screen.Items.size(), 5u);
    EXPECT_EQ(Screen.Items[0].substr(0, 10), "  AgeGroup");
    // A chosen variable's line starts with "* " and any other with two blanks.
    EXPECT_EQ(Screen.Items[1].substr(0, 8), "* Income");
    EXPECT_EQ(Screen.Items[2], "  Region");  // text: no correlation
    EXPECT_EQ(Screen.Items[3].substr(0, 5), "* Age");
    EXPECT_EQ(Screen.Selected, 0);
    EXPECT_EQ(Screen.Choices, (std::vector<std::string>{"No", "Yes"}));
    EXPECT_EQ(Screen.Choice, 0);
    View.Next();
    EXPECT_EQ(View.CurrentVariable(), 1);
    EXPECT_EQ(Screen.Choice, 1);

    // Choose Spend as well, drop Income: "Update File" writes keys 0 and 1 in variable order.
    Screen.Choice = 0;
    View.MiningChoiceChanged();
    Select(4);
    Screen.Choice = 1;
    View.MiningChoiceChanged();
    // Age (3) and Spend (4) are now chosen. They go to keys 0 and 1 in that order, and key 2 no
    // longer exists.
    View.HandleCommand(UPDATE_FILE);
    EXPECT_EQ(Messages.Shown.back().first, "File Has Been Updated/Created");

    BdfFile file(Path);
    ASSERT_EQ(file.Open(), 0);
    EXPECT_EQ(file.GetOption("KohSel", 0), "Age");
    EXPECT_EQ(file.GetOption("KohSel", 1), "Spend");
    EXPECT_FALSE(file.GetOption("KohSel", 2));
}

TEST_F(ProViewTest, NumericVariableShowsStatisticsFilterAndCorrelations) {
    Open();
    // Age is 20 + r for r = 0..11, so its mean is (20 + 31) / 2 = 25.5.
    Select(3);  // Age: 20..31
    const Profile& p = *View.GetProfile();
    EXPECT_EQ(Screen.Texts[TYPE], "Integer");
    EXPECT_EQ(Screen.Texts[BASE_MEAN], ProfileTexts::Statistic(25.5));
    EXPECT_EQ(Screen.Texts[BASE_MAXIMUM], "          31");
    EXPECT_EQ(Screen.Texts[ADJ_MINIMUM], "          20");
    EXPECT_EQ(Screen.Texts[REC_COUNT], "  12");
    EXPECT_EQ(Screen.Texts[MISSING], "    0");
    EXPECT_TRUE(Screen.FilterShown);
    EXPECT_FALSE(Screen.StringsShown);
    EXPECT_EQ(Screen.Texts[BELOW_LIMIT], "  0.000000");
    EXPECT_TRUE(Screen.Checks[USE_MEAN]);
    EXPECT_FALSE(Screen.Checks[DELETE_RECORD]);
    // Every numeric item carries its correlation with Age; Region none.
    EXPECT_EQ(Screen.Items[1],
              ProfileTexts::ListItem(true, "Income", true, p.GetCorrelation(1, 3)));
    // Age's correlation with itself is shown as 1.00.
    EXPECT_EQ(Screen.Items[3], "* Age\t\t 1.00");
    EXPECT_EQ(Screen.Items[2], "  Region");

    // Income is 10 + 10r and is missing for r = 3, 7 and 11. The largest present value is at r =
    // 10: 110.
    Select(1);  // Income: real extremes, three missing values
    EXPECT_EQ(Screen.Texts[MISSING], "    3");
    EXPECT_EQ(Screen.Texts[BASE_MAXIMUM], "  110.000000");
}

TEST_F(ProViewTest, CharacterVariableShowsItsStringsAndNoStatistics) {
    Open();
    Select(2);
    EXPECT_EQ(Screen.Texts[TYPE], "Char");
    // A text variable cannot be chosen for mining, so its only choice is "--".
    EXPECT_EQ(Screen.Choices, std::vector<std::string>{"--"});
    EXPECT_TRUE(Screen.StringsShown);
    EXPECT_FALSE(Screen.FilterShown);
    EXPECT_EQ(Screen.StringsCount, "  4");
    // The four texts are sorted without regard to case. In byte order "South" would come first.
    EXPECT_EQ(Screen.Strings,
              (std::vector<std::string>{"\"east\"", "\"north\"", "\"South\"", "\"west\""}));
    for (int id : {BASE_MEAN, ADJ_STD_DEV, BASE_MAXIMUM, MISSING})
        EXPECT_EQ(Screen.Texts[id], "") << id;
    // With a text variable current the list shows marks and names only.
    EXPECT_EQ(Screen.Items,
              (std::vector<std::string>{"  AgeGroup", "* Income", "  Region", "* Age", "  Spend"}));
}

// Each case edits one field. Both Next and a list click must then be refused with exactly one
// "Warning" message. The optional check runs after both.
TEST_F(ProViewTest, RefusedInputKeepsTheScreenOnTheVariable) {
    struct Case {
        const char* what;
        std::function<void(FakeProfileView&)> edit;
        const char* message;
        std::function<void(const ProView&, const FakeProfileView&)> after = nullptr;
    } cases[] = {
        {"process id with a blank inside", [](auto& s) { s.Texts[PROCESS_ID] = "12 3"; },
         "Process ID must be all digits and \rcontain no embedded spaces"},
        {"both filters at 5",
         [](auto& s) {
             s.Checks[GREATER_THAN] = s.Checks[LESS_THAN] = true;
             s.Texts[ABOVE_LIMIT] = s.Texts[BELOW_LIMIT] = "5";
         },
         "Warning: Minimum value must be less than Maximum value."},
        {"comment of 320", [](auto& s) { s.Texts[COMMENTS] = std::string(320, 'c'); },
         "Comment field limited to 299 Characters",
         [](const ProView& v, const FakeProfileView&) {
             // Although the move was refused, the comment is still stored, cut to 299 characters.
             EXPECT_EQ(v.GetProfile()->GetComments(), std::string(299, 'c'));
         }},
        {"name of 50", [](auto& s) { s.Texts[NAME] = std::string(50, 'n'); },
         "Variable name limited to 49 Characters"},
    };
    for (const auto& c : cases) {
        // Reopening for each case clears the messages, so the count of one is per case.
        Open();
        c.edit(Screen);
        View.Next();
        EXPECT_EQ(View.CurrentVariable(), 0) << c.what;
        ASSERT_EQ(Messages.Shown.size(), 1u) << c.what;
        EXPECT_EQ(Messages.Shown[0], std::make_pair(std::string(c.message), std::string("Warning")))
            << c.what;
        // Picking another item in the list is refused the same way.
        Select(3);
        EXPECT_EQ(View.CurrentVariable(), 0) << c.what;
        EXPECT_EQ(Screen.Selected, 0) << c.what;
        if (c.after)
            c.after(View, Screen);
    }
}

TEST_F(ProViewTest, MiningVariableNamedLongerThanAnOptionHoldsIsRefused) {
    Open();
    // The name is 32 characters long. That is within the 49 allowed for a name but over the 31
    // allowed for a chosen variable.
    Screen.Texts[NAME] = std::string(32, 'm');
    Screen.Choice = 1;
    View.Next();
    EXPECT_EQ(View.CurrentVariable(), 0);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].first,
              "A mining variable's name is limited to 31 characters.\nShorten the name or choose "
              "No.");
    // The choice went back to No: the name alone is fine for a variable that is not chosen.
    EXPECT_EQ(Screen.Choice, 0);
    View.Next();
    EXPECT_EQ(View.CurrentVariable(), 1);
    // With the choice back at No, the same long name is accepted and stored.
    EXPECT_EQ(View.GetProfile()->GetName(0), std::string(32, 'm'));
    EXPECT_EQ(View.MiningSelection()[0], 0);
}

TEST_F(ProViewTest, AcceptedInputIsStored) {
    Open();
    // Blanks around the digits are accepted and give 123. Only a blank between digits is refused.
    Screen.Texts[PROCESS_ID] = "  123 ";
    Screen.Texts[DESCRIPTION] = "Group of ages";
    Screen.Texts[NAME] = "AgeBand";
    Screen.Texts[REFERENCE] = "ref-1";
    Screen.Checks[GREATER_THAN] = true;
    Screen.Texts[ABOVE_LIMIT] = "-2.5";
    Screen.Checks[USE_MEAN] = false;
    Screen.Checks[DELETE_RECORD] = true;
    View.Next();
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(View.CurrentVariable(), 1);
    const Profile& p = *View.GetProfile();
    EXPECT_EQ(p.GetProcessID(), 123);
    EXPECT_EQ(p.GetName(0), "AgeBand");
    EXPECT_EQ(p.GetDescription(0), "Group of ages");
    EXPECT_EQ(p.GetReference(), "ref-1");
    EXPECT_EQ(p.GetFilterAboveSwitch(0), 1);
    EXPECT_DOUBLE_EQ(p.GetFilterAbove(0), -2.5);
    // With USE_MEAN off and DELETE_RECORD on, the filter action is stored as 'D'.
    EXPECT_EQ(p.GetFilterAction(0), 'D');
    EXPECT_TRUE(View.FiltersChanged());
    EXPECT_EQ(Screen.Items[0].substr(0, 9), "  AgeBand");
}

TEST_F(ProViewTest, ExitAsksAboutTheRescanOnlyAfterAFilterChanged) {
    Open();
    Screen.Texts[DESCRIPTION] = "only the description";
    // A description alone is not a filter change, so closing asks nothing.
    EXPECT_TRUE(View.MayClose());
    EXPECT_TRUE(Messages.Asked.empty());
    EXPECT_FALSE(View.FiltersChanged());
    // Browsing back and forth leaves an untouched limit as it was.
    View.Next();
    // Leaving and coming back stores the unchanged limit, and FiltersChanged stays false.
    View.Previous();
    EXPECT_FALSE(View.FiltersChanged());

    Screen.Checks[LESS_THAN] = true;
    Messages.Answers = {Answer::No};
    // Answering No closes without a rescan.
    EXPECT_TRUE(View.MayClose());
    ASSERT_EQ(Messages.Asked.size(), 1u);
    EXPECT_EQ(Messages.Asked[0],
              std::make_pair(
                  std::string("Data have changed, do you wish a rescan and save before closing?"),
                  std::string("Note")));
}

TEST_F(ProViewTest, HintComesOnceAndDoubleClickToggles) {
    Open();
    Screen.Choice = 1;
    View.MiningChoiceChanged();
    // The hint is posted on the first choice after a file opens, and not on later choices.
    EXPECT_EQ(Screen.HintsPosted, 1);
    EXPECT_EQ(View.MiningSelection()[0], 1);
    EXPECT_EQ(Screen.Items[0].substr(0, 10), "* AgeGroup");
    Screen.Choice = 0;
    View.MiningChoiceChanged();
    EXPECT_EQ(Screen.HintsPosted, 1);
    View.ShowHint();
    EXPECT_EQ(Messages.Shown.back(),
              std::make_pair(std::string("You can also select/deselect mining variables\nby "
                                         "double clicking on the variable name"),
                             std::string("Note")));

    // A double click flips the variable's choice and the screen's choice together.
    View.ListDoubleClicked(0);
    EXPECT_EQ(View.MiningSelection()[0], 1);
    EXPECT_EQ(Screen.Choice, 1);
    View.ListDoubleClicked(0);
    EXPECT_EQ(View.MiningSelection()[0], 0);
    Select(2);
    View.ListDoubleClicked(2);  // a text variable cannot be chosen
    EXPECT_EQ(View.MiningSelection()[2], 0);

    // A newly opened file shows the hint again.
    Open();
    Screen.Choice = 1;
    View.MiningChoiceChanged();
    EXPECT_EQ(Screen.HintsPosted, 2);
}

TEST_F(ProViewTest, OpeningAFileThatIsNoMiningFileClosesTheOldOne) {
    Open();
    WriteFileText(Box.Work().File("foreign.ydf"), "this is no mining file at all, just text\n");
    // A failed open returns 0, shows one message with the reader's error code, writes a log line
    // and drops the old profile.
    EXPECT_EQ(View.OpenFile(Box.Work().File("foreign.ydf")), 0);
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(
        Messages.Shown[0],
        std::make_pair(std::string("Unable to read the profile in this file.  Error code =  -2"),
                       std::string("Read Error")));
    EXPECT_FALSE(View.HasProfile());
    EXPECT_TRUE(View.CurrentFile().empty());
    EXPECT_TRUE(Screen.Items.empty());
    EXPECT_NE(Box.LogText().find("Proview::OpenFile() - Read of BDF File failed. Error = -2\n"),
              std::string::npos);
}

TEST_F(ProViewTest, OpenAsksInTheInputDirectoryAndACancelChangesNothing) {
    Open();
    // Directory slot 1 is the input directory. The file chooser starts there with the "*.ydf"
    // pattern.
    ASSERT_EQ(SetDirectory(1, Box.Work().Path()), 0);
    ScriptedChooser chooser;
    chooser.Answers = {""};
    View.HandleCommand(OPEN_FILE);
    ASSERT_EQ(chooser.Calls.size(), 1u);
    EXPECT_EQ(chooser.Calls[0].Pattern, "*.ydf");
    EXPECT_EQ(chooser.Calls[0].InitialPath, Box.Work().Path() + "/*.ydf");
    // An empty answer is a cancel: the file already open stays open.
    EXPECT_EQ(View.CurrentFile(), Path);

    const std::string other = Box.Config().File("other.ydf");
    ASSERT_EQ(WriteExplorerFile(other, 3), 0);
    chooser.Answers = {other};
    View.HandleCommand(OPEN_FILE);
    EXPECT_EQ(View.CurrentFile(), other);
    EXPECT_EQ(Screen.Texts[FILE_NAME], other);
    // The other file has no stored choices, so all five are No.
    EXPECT_EQ(View.MiningSelection(), (std::vector<int>(5, 0)));
    std::string remembered;
    GetDirectory(1, remembered, 300);
    // The directory of the chosen file is saved as the new input directory.
    EXPECT_EQ(remembered, Box.Config().Path());
}

TEST_F(ProViewTest, RelativeNameMeansTheDirectoryItWasGivenIn) {
    // A shell's command line: the name is relative to where it was typed, while the input
    // directory (where the window moves to) is somewhere else.
    ASSERT_EQ(SetDirectory(1, Box.Config().Path()), 0);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Box.Work().Path());
    // The name is resolved against the working directory at the time of the call, not the input
    // directory. The view keeps the full path.
    const int opened = View.OpenFile("explore.ydf");
    std::filesystem::current_path(before);
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(View.HasProfile());
    EXPECT_EQ(View.CurrentFile(), Path);
    EXPECT_TRUE(Messages.Shown.empty());
}

TEST_F(ProViewTest, EmptyFileShowsZeroPercentages) {
    const std::string empty = Box.Work().File("empty.ydf");
    ASSERT_EQ(WriteExplorerFile(empty, 0), 0);
    // A file with no records gets no base scan. The counts are 0, and the percentages come out as
    // 0.00% rather than a division by zero.
    ASSERT_EQ(View.OpenFile(empty), 1);
    EXPECT_EQ(Screen.Texts[REC_COUNT], "  0");
    EXPECT_EQ(Screen.Texts[DELETED_PERCENT], "   0.00%");
    EXPECT_EQ(Screen.Texts[SUBSTITUTED_PERCENT], "   0.00%");
    EXPECT_EQ(Screen.Selected, -1);  // never scanned: nothing selected
}

TEST_F(ProViewTest, StartLeaveAndHelpFollowTheLaunchProtocol) {
    const std::string line =
        "\"RETURN_NAME\" \"/opt/kolvane/Kolvane\" \"DEBUG\" \"CURRENT_FILE\" \"" + Path +
        "\" \"RETURN_NAME\" \"/elsewhere\"";
    // Start reads quoted name and value pairs and returns the CURRENT_FILE value. Only the first
    // RETURN_NAME is kept, so "/elsewhere" is ignored.
    EXPECT_EQ(View.Start(line), Path);
    EXPECT_EQ(View.ReturnName(), "/opt/kolvane/Kolvane");
    // No base directory yet, so no installed pages: the source tree's.
    const std::string sourcePages = FileUrl(KOLVANE_SOURCE_DIR "/help") + "/Help";
    // With no base directory set, the profile lookup logs the missing key and help falls back to
    // the source tree's pages.
    EXPECT_EQ(View.HelpDirectory(), sourcePages);
    EXPECT_NE(Box.LogText().find("Profile(): Unable to find key: dorvale\\dir\n"),
              std::string::npos);

    setenv("BROWSER", "/usr/bin/test-browser", 1);
    // HELP starts the program named by BROWSER with the home page, without replacing this process.
    View.HandleCommand(HELP);
    unsetenv("BROWSER");
    ASSERT_EQ(Launcher.Calls.size(), 1u);
    EXPECT_FALSE(Launcher.Calls[0].Replace);
    EXPECT_EQ(Launcher.Calls[0].Path, "/usr/bin/test-browser");
    EXPECT_EQ(Launcher.Calls[0].Args, std::vector<std::string>{sourcePages + "/ProfileHome.htm"});

    Open();
    // Leave replaces this process with the return program and passes the current file. The
    // recording launcher's start does not happen, so Leave returns -1.
    EXPECT_EQ(View.Leave(), -1);  // the recorded start "fails"
    ASSERT_EQ(Launcher.Calls.size(), 2u);
    EXPECT_TRUE(Launcher.Calls[1].Replace);
    EXPECT_EQ(Launcher.Calls[1].Path, "/opt/kolvane/Kolvane");
    EXPECT_EQ(Launcher.Calls[1].Args,
              (std::vector<std::string>{"\"CURRENT_FILE\"", "\"" + Path + "\""}));
}

TEST_F(ProViewTest, BarePathFromTheDesktopOpensAndLeavingWithoutReturnDoesNothing) {
    // The pages installed below the base directory, as every program of the suite finds them.
    ASSERT_EQ(SetDirectory(3, Box.Config().Path()), 0);
    std::filesystem::create_directories(Box.Config().File("help"));
    WriteFileText(Box.Config().File("help/index.htm"), "<p>home</p>");
    EXPECT_EQ(View.Start(Path), Path);
    EXPECT_EQ(View.HelpDirectory(), FileUrl(Box.Config().Path() + "/help") + "/Help");
    // A plain path that does not exist gives an empty result.
    EXPECT_EQ(View.Start(Path + ".missing"), "");
    // With no return program named, Leave starts nothing and returns 0.
    EXPECT_EQ(View.Leave(), 0);
    EXPECT_TRUE(Launcher.Calls.empty());
}
