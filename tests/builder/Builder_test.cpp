/*
 * Tests how the Builder samples a raw data file, edits the variable boundaries and opens files,
 * each time against a file the test writes into a sandbox. Most tests build a Fixture, which
 * writes the file and points the builder at it. They then call ParseTry and check the layout, the
 * sampled lines, the messages caught by RecordingMessages and the log text. RecordingView turns
 * each view callback into a string, so a test can check both which callbacks the Builder makes and
 * their order. OpenDatFile is driven by a ScriptedChooser, which gives out one scripted answer per
 * call.
 */
#include "ClassBuilder/core/Builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ClassBuilder/core/BuilderView.h"
#include "classlib/base/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

// Repeats the line count times, each copy ended by a line feed, so Lines("1 2", 3) is "1 2\n1 2\n1
// 2\n" and a count of 0 gives an empty string.
std::string Lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

// Each callback appends one event, so Events lists the Builder's view calls in the order they were
// made, and stays empty when none were made.
class RecordingView : public BuilderView {
  public:
    void FileOpened(const std::string& path) override { Events.push_back("open " + path); }
    void SampleChanged(int last) override { Events.push_back("sample " + std::to_string(last)); }
    void ShowVariable(int index) override { Events.push_back("show " + std::to_string(index)); }
    void LayoutChanged() override { Events.push_back("redraw"); }
    std::vector<std::string> Events;
};

// A builder on a raw file written by the test, settings as given.
struct Fixture {
    // Members are built in declaration order, so the sandbox and the message recorder exist before
    // the Builder does.
    Sandbox Box;
    RecordingMessages Shown;
    Builder B;
    explicit Fixture(const std::string& content) {
        WriteFileText("raw.txt", content);
        B.DataFileName = "raw.txt";
    }
};

// Eleven non-empty lines make the sample; a shorter file is its own sample, and only a file
// without a data line is refused.
TEST(ParseTry, TheSampleIsElevenLinesOrTheWholeFile) {
    // lines is the expected sample length, where 0 means the file is refused; names turns on the
    // names line.
    struct Case {
        std::string content;
        int lines;
        bool names = false;
    };
    // In the second case, the two leading empty lines and the empty line in the middle are
    // skipped, leaving 5 + 6 = 11 counted lines. In the last case, the only line is the names
    // line, so no data line is left.
    const Case cases[] = {
        {Lines("1 2", 10) + "\n\n\n\n", 10},  // empty lines are never counted
        {"\n\n" + Lines("1 2", 5) + "\n" + Lines("1 2", 6), 11},
        {Lines("1 2", 10) + "1 2", 11},  // a last line without a line feed
        {Lines("1 2", 10) + "1 2\r", 11},
        {Lines("1 2", 3), 3},
        {"\n\n", 0},
        {"a b\n", 0, true},
    };
    for (const Case& c : cases) {
        Fixture f(c.content);
        f.B.Layout.FirstLineNames = c.names;
        EXPECT_EQ(f.B.ParseTry(), 0);
        EXPECT_EQ(f.B.LineArrayCount, c.lines) << c.content;
        // Every sampled "1 2" line gives two variables; a refused file leaves none.
        EXPECT_EQ(f.B.Layout.VariableCount, c.lines > 0 ? 2 : 0);
        if (c.lines == 0) {
            ASSERT_EQ(f.Shown.Shown.size(), 1u);
            EXPECT_EQ(f.Shown.Shown[0].first, "The file holds no data line.");
            EXPECT_EQ(f.Shown.Shown[0].second, "Note:");
            EXPECT_NE(f.Box.LogText().find("ParseTry() EOF EOF\n"), std::string::npos);
        } else {
            EXPECT_TRUE(f.Shown.Shown.empty());
            for (int s = 0; s < c.lines; ++s)
                EXPECT_EQ(f.B.LineArray[static_cast<std::size_t>(s)], "1 2");
        }
    }
}

TEST(ParseTry, IllegalBytesAreRefusedTabsAccepted) {
    // Each byte is placed inside the sixth line. A carriage return there is refused, while one
    // that ends a line is accepted, as the previous test shows.
    for (const std::string bad : {"\x7f", "\x80", "\xff", "\r", "\x01"}) {
        Fixture f(Lines("1 2", 5) + "1" + bad + "2\n" + Lines("1 2", 6));
        EXPECT_EQ(f.B.ParseTry(), 0);
        ASSERT_EQ(f.Shown.Shown.size(), 1u);
        EXPECT_EQ(f.Shown.Shown[0].first, "Illegal characters (non ASCII) found in input file.");
        EXPECT_EQ(f.B.Layout.VariableCount, 0);
    }
    Fixture f(Lines("1\tx 2", 11));
    EXPECT_EQ(f.B.ParseTry(), 0);
    EXPECT_TRUE(f.Shown.Shown.empty());
    EXPECT_EQ(f.B.Layout.VariableCount, 2);  // the tab is an ordinary character in fixed mode
    EXPECT_EQ(f.B.Layout.Variables[0].Type, TYPE_CHARACTER);
}

// The delimited sample: the widest line gives the field count, whatever the other lines hold
// (a line that ends early, one with a field fewer or more); bytes 128 to 255 are text in
// delimited input.
TEST(ParseTry, DelimitedSampleConsistency) {
    // result is what ParseTry returns; count is the expected number of variables.
    struct Case {
        std::string content;
        int result;
        int count;
    };
    // Take the fifth case: ten lines of two fields and one line of three give 3. The last line
    // holds UTF-8 and single high bytes, which fixed mode would refuse.
    const Case cases[] = {
        {Lines("19580510,3", 10) + "19580510,\n", 0, 2},
        {"19580510,\n" + Lines("19580510,3", 10), 0, 2},
        {Lines("1,2,3", 5) + "1,,\n" + Lines("1,2,3", 5), 0, 3},
        {Lines("1,2,3", 5) + "1,2\n" + Lines("1,2,3", 5), 0, 3},
        {Lines("1,2", 4) + "1,2,3\n" + Lines("1,2", 6), 0, 3},
        {Lines("Z\xc3\xbcrich,S\xe8te", 11), 0, 2},
    };
    for (const Case& c : cases) {
        Fixture f(c.content);
        f.B.Layout.FixedMode = false;
        EXPECT_EQ(f.B.ParseTry(), c.result) << c.content;
        EXPECT_EQ(f.B.Layout.VariableCount, c.count) << c.content;
        // A message is shown exactly when ParseTry returns nonzero.
        EXPECT_EQ(f.Shown.Shown.size(), c.result == 0 ? 0u : 1u) << c.content;
    }
}

// The buffer grows in steps of 1000 until the longest sample line fits, and the layout is the
// one the lines give with no limit at all.
TEST(ParseTry, LongLineGrowsTheBufferAndGivesTheUnlimitedResult) {
    struct Case {
        std::size_t length;
        int buffer;
    };
    // A line of 4999 fits the 5000 buffer, but one of exactly 5000 already needs 6000, and 7000
    // needs 8000.
    for (const Case c : {Case{4999, 5000}, Case{5000, 6000}, Case{7000, 8000}}) {
        // "1 22 " plus length - 10 x's plus " 4.5" is length - 1 characters, so resize adds a
        // single '7'. The line then ends in "4.57" and is exactly length long.
        std::string longLine = "1 22 " + std::string(c.length - 10, 'x') + " 4.5";
        longLine.resize(c.length, '7');
        // The long line is the fourth line of the sample, which is index 3.
        std::string content = Lines("1 2 x 4.5", 3) + longLine + "\n" + Lines("1 2 x 4.5", 7);
        Fixture f(content);
        ASSERT_EQ(f.B.ParseTry(), 0);
        EXPECT_EQ(f.B.ReadBufferSize, c.buffer);
        EXPECT_EQ(f.B.MaxLineLength, int(c.length));
        EXPECT_EQ(f.B.LineArray[3], longLine);

        // The reference layout feeds the lines straight to ParseFixedLine, with no read buffer in
        // between. Every variable the builder finds must equal it.
        BuildLayout unlimited;
        for (int s = 1; s < 11; ++s)
            unlimited.ParseFixedLine(s == 3 ? longLine : "1 2 x 4.5");
        ASSERT_EQ(f.B.Layout.VariableCount, unlimited.VariableCount);
        for (int k = 0; k < unlimited.VariableCount; ++k) {
            EXPECT_EQ(f.B.Layout.Variables[k], unlimited.Variables[k]) << k;
        }
    }
}

TEST(ParseTry, FixedNamesLineNamesTheVariablesAndNeverShapesThem) {
    // The names line sets only the names. Variable 1 spans 2 to 6, which is " abc" in the data
    // line "12 abc 3.5", not where "weight" sits in the header.
    Fixture f("id   weight name\n" + Lines("12 abc 3.5", 10));
    f.B.Layout.FirstLineNames = true;
    ASSERT_EQ(f.B.ParseTry(), 0);
    ASSERT_EQ(f.B.Layout.VariableCount, 3);
    EXPECT_EQ(f.B.Layout.Variables[0].Name, "id");
    EXPECT_EQ(f.B.Layout.Variables[1].Name, "weight");
    EXPECT_EQ(f.B.Layout.Variables[2].Name, "name");
    EXPECT_EQ(f.B.Layout.Variables[1].BeginOffset, 2);
    EXPECT_EQ(f.B.Layout.Variables[1].EndOffset, 6);
}

TEST(ParseTry, DelimitedSampleIsRenderedAndTyped) {
    // The data lines have quoted text and a blank score field, and the names line comes first.
    Fixture f("id,name,score\n" + Lines("7,\"ab\",1.5", 5) + Lines("12,x,  ", 5));
    f.B.Layout.FixedMode = false;
    f.B.Layout.FirstLineNames = true;
    RecordingView view;
    f.B.SetView(&view);
    ASSERT_EQ(f.B.ParseTry(), 0);
    const BuildLayout& l = f.B.Layout;
    ASSERT_EQ(l.VariableCount, 3);
    EXPECT_EQ(l.Variables[0].Name, "id");
    EXPECT_EQ(l.Variables[2].Name, "score");
    EXPECT_EQ(l.Variables[0].Type, TYPE_INTEGER);
    EXPECT_EQ(l.Variables[1].Type, TYPE_CHARACTER);
    EXPECT_EQ(l.Variables[2].Type, TYPE_DECIMAL);  // a blank field leaves the type alone
    EXPECT_EQ(l.Variables[2].BeginOffset, 6);
    EXPECT_EQ(l.Variables[2].EndOffset, 9);
    EXPECT_EQ(f.B.LineArray[0], "id,name,score");  // the names line stays raw
    // The quotes are stripped and the fields are laid out in columns. Each rendered row is padded
    // to twenty characters.
    EXPECT_EQ(f.B.LineArray[1], " 7 ab 1.5" + std::string(11, ' '));
    EXPECT_EQ(f.B.LineArray[10], "12  x" + std::string(15, ' '));
    // The view gets one sample event and is then told to show variable 0, which becomes the
    // current variable.
    EXPECT_EQ(view.Events, (std::vector<std::string>{"sample 7", "show 0"}));
    EXPECT_EQ(f.B.CurrentVariable, 0);
}

TEST(ParseTry, SpaceDelimitedRunsAreOneSeparator) {
    // Leading blanks are dropped and each run of blanks splits fields once. The row renders as "1
    // 22 abc", padded to 19 characters.
    Fixture f(Lines("   1   22  abc", 11));
    f.B.Layout.FixedMode = false;
    f.B.Layout.Delimiter = ' ';
    ASSERT_EQ(f.B.ParseTry(), 0);
    ASSERT_EQ(f.B.Layout.VariableCount, 3);
    EXPECT_EQ(f.B.LineArray[0], "1 22 abc" + std::string(11, ' '));
}

TEST(ParseTry, MoreThanATableOfFieldsIsRefused) {
    std::string wide;
    // Running to <= gives one "1," more than the table holds. A trailing delimiter adds no field,
    // so the line holds exactly one field too many.
    for (int i = 0; i <= MAX_BUILD_VARIABLES; ++i)
        wide += "1,";
    Fixture f(Lines(wide, 11));
    f.B.Layout.FixedMode = false;
    // This refusal returns -1, while the refusals above return 0.
    EXPECT_EQ(f.B.ParseTry(), -1);
    ASSERT_EQ(f.Shown.Shown.size(), 1u);
    EXPECT_NE(f.Shown.Shown[0].first.find("more than 1000 variables"), std::string::npos);
    EXPECT_EQ(f.B.Layout.VariableCount, 0);
}

TEST(ParseTry, UnreadableFileAndNoFile) {
    // An unopenable file shows one message and still returns 0. An empty file name returns 0 and
    // shows nothing more.
    Fixture f("");
    f.B.DataFileName = "missing.txt";
    EXPECT_EQ(f.B.ParseTry(), 0);
    ASSERT_EQ(f.Shown.Shown.size(), 1u);
    EXPECT_EQ(f.Shown.Shown[0].first, "Builder::ParseTry() - Unable to open: missing.txt\n");
    f.B.DataFileName.clear();
    EXPECT_EQ(f.B.ParseTry(), 0);
    EXPECT_EQ(f.Shown.Shown.size(), 1u);
}

TEST(AddAndDelVariable, SplitsAndJoinsAtTheEnds) {
    // The sample "12 abc 3.5" gives the variables 0-2, 2-6 and 6-10.
    Fixture f(Lines("12 abc 3.5", 11));
    ASSERT_EQ(f.B.ParseTry(), 0);
    RecordingView view;
    f.B.SetView(&view);

    f.B.AddVariable(10);      // at the last variable's end: nothing
    f.B.DelVariable(10, 77);  // the end of the last variable is no boundary to remove
    f.B.DelVariable(0, 5);    // the first variable is never removed
    EXPECT_EQ(f.B.Layout.VariableCount, 3);
    // Failed edits only log; they send nothing to the view.
    EXPECT_TRUE(view.Events.empty());
    const std::string log = f.Box.LogText();
    EXPECT_NE(log.find("Builder::AddVariable() - Unable to split variable.\n"), std::string::npos);
    EXPECT_NE(log.find("Builder::DelVariable() Unable to delete with RedShift = 77\n"),
              std::string::npos);

    // Splitting at column 1 gives [0-1 Insert0], [1-2], [2-6], [6-10].
    f.B.AddVariable(1);  // split the first variable
    EXPECT_EQ(f.B.Layout.VariableCount, 4);
    EXPECT_EQ(f.B.Layout.Variables[0].Name, "Insert0");
    EXPECT_EQ(f.B.Layout.Variables[0].EndOffset, 1);
    EXPECT_NE(f.Box.LogText().find("We have to split variable # 0\n"), std::string::npos);
    // Removing the boundary at column 6 joins [2-6] and [6-10] into [2-10] at index 2, which then
    // becomes the current variable.
    f.B.DelVariable(6, 0);  // join the last variable to its neighbour
    EXPECT_EQ(f.B.Layout.VariableCount, 3);
    EXPECT_EQ(f.B.Layout.Variables[2].BeginOffset, 2);
    EXPECT_EQ(f.B.Layout.Variables[2].EndOffset, 10);
    EXPECT_EQ(f.B.CurrentVariable, 2);
    // Each successful edit shows a variable and then asks for a redraw.
    EXPECT_EQ(view.Events, (std::vector<std::string>{"show 0", "redraw", "show 2", "redraw"}));
}

TEST(AddVariable, FullTableIsRefusedWithAMessage) {
    std::string wide;
    // MAX_BUILD_VARIABLES fields of "12 " fill the table exactly, so any split must be refused.
    for (int i = 0; i < MAX_BUILD_VARIABLES; ++i)
        wide += "12 ";
    Fixture f(Lines(wide, 11));
    ASSERT_EQ(f.B.ParseTry(), 0);
    ASSERT_EQ(f.B.Layout.VariableCount, MAX_BUILD_VARIABLES);
    const BuildVariable first = f.B.Layout.Variables[0];
    f.B.AddVariable(1);
    EXPECT_EQ(f.B.Layout.VariableCount, MAX_BUILD_VARIABLES);
    // After the refused split, variable 0 is unchanged as well as the count.
    EXPECT_EQ(f.B.Layout.Variables[0], first);
    ASSERT_EQ(f.Shown.Shown.size(), 1u);
    EXPECT_NE(f.Shown.Shown[0].first.find("already holds 1000 variables"), std::string::npos);
}

TEST(OpenDatFile, CancelUnreadableAndChosen) {
    Sandbox box;
    RecordingMessages shown;
    ScriptedChooser chooser;
    const std::string in = box.Work().File("in");
    std::filesystem::create_directory(in);
    // Directory slot 1 is seeded with the "in" directory, which the chooser is then offered.
    SetDirectory(1, in);
    WriteFileText(in + "/raw.txt", Lines("1 2", 11));

    Builder b;
    RecordingView view;
    b.SetView(&view);
    // The answers are used in order: an empty answer cancels, then comes a missing file, then a
    // file in the work directory rather than in "in".
    chooser.Answers = {"", in + "/missing.txt", box.Work().File("raw.txt")};
    WriteFileText(box.Work().File("raw.txt"), Lines("1 2", 11));

    // A cancel returns -1 and shows no message.
    EXPECT_EQ(b.OpenDatFile(), -1);  // cancelled
    ASSERT_EQ(chooser.Calls.size(), 1u);
    EXPECT_EQ(chooser.Calls[0].Pattern, "*.*");
    EXPECT_EQ(chooser.Calls[0].InitialPath, in + "/*.*");
    EXPECT_EQ(b.OpenDatFile(), -1);  // unreadable
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0],
              std::make_pair("Unable to open: " + in + "/missing.txt\n", std::string("Note:")));

    // These settings are set before the successful open, so that the test can see the open put
    // each one back: fixed mode, no names line, a comma delimiter and no current variable.
    b.Layout.FixedMode = false;
    b.Layout.FirstLineNames = true;
    b.Layout.Delimiter = '\t';
    EXPECT_EQ(b.OpenDatFile(), 0);
    EXPECT_EQ(b.DataFileName, box.Work().File("raw.txt"));
    EXPECT_TRUE(b.Layout.FixedMode);
    EXPECT_FALSE(b.Layout.FirstLineNames);
    EXPECT_EQ(b.Layout.Delimiter, ',');
    EXPECT_EQ(b.CurrentVariable, -1);
    EXPECT_EQ(view.Events, (std::vector<std::string>{"open " + box.Work().File("raw.txt")}));
    std::string stored;
    GetDirectory(1, stored, 300);
    EXPECT_EQ(stored, box.Work().Path());  // the chosen file's directory is remembered
}

}  // namespace
