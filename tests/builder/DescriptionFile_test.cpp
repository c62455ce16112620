/*
 * Tests how layout descriptions are saved to and loaded from files. SaveDescription writes a count
 * line, then one line per variable with its name, type, decimals, begin, end and quoted
 * description; LoadDescription reads such a file back whole or refuses it. The tests work inside a
 * Sandbox, where RecordingMessages catches what is shown. The dialog overloads take the file name
 * from a ScriptedChooser and use directory slots 1 and 2. Round trips check that what is saved
 * loads back the same, and that fields the file does not hold keep their old values.
 */
#include "ClassBuilder/core/DescriptionFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ClassBuilder/core/BuildLayout.h"
#include "classlib/base/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

// FieldLength is not set here, so it keeps the BuildVariable default.
BuildVariable Var(const std::string& name, int type, int begin, int end,
                  const std::string& description = "", int decimals = 0) {
    BuildVariable v;
    v.Name = name;
    v.Type = type;
    v.Decimals = decimals;
    v.BeginOffset = begin;
    v.EndOffset = end;
    v.Description = description;
    return v;
}

// This is the baseline layout: the damaged-load tests compare against a fresh copy of it to show
// that a refused load changed nothing.
BuildLayout TwoVariables() {
    BuildLayout layout;
    layout.Variables[0] = Var("A", TYPE_INTEGER, 0, 5);
    layout.Variables[1] = Var("B", TYPE_CHARACTER, 5, 12, "first name");
    layout.VariableCount = 2;
    return layout;
}

TEST(SaveDescription, WritesTheCountAndOneLinePerVariable) {
    Sandbox box;
    RecordingMessages shown;
    ASSERT_EQ(SaveDescription(TwoVariables(), "two.mdf"), 0);
    // "B 1 0 5 12 \"first name\"" reads as name, type, decimals, begin, end and quoted
    // description; here TYPE_INTEGER is written as 0 and TYPE_CHARACTER as 1.
    EXPECT_EQ(ReadFileText("two.mdf"), "2\nA 0 0 0 5 \"\"\nB 1 0 5 12 \"first name\"\n");
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0],
              std::make_pair(std::string("Description File Saved"), std::string("Note")));
}

TEST(LoadDescription, RoundTripKeepsFieldLengthsAndRecordsBeyondTheCount) {
    Sandbox box;
    RecordingMessages shown;
    BuildLayout saved;
    saved.Variables[0] = Var("Id", TYPE_INTEGER, 0, 8, "Customer number");
    // A description of 150 characters and 2 decimals must both survive the round trip.
    saved.Variables[1] = Var("Amount", TYPE_DECIMAL, 8, 20, std::string(150, 'd'), 2);
    saved.Variables[2] = Var("Region", TYPE_SKIP, 20, 30);
    saved.VariableCount = 3;
    ASSERT_EQ(SaveDescription(saved, "lay.mdf"), 0);

    BuildLayout loaded;
    // Five older variables are loaded over. Loading three replaces slots 0 to 2 and sets the count
    // to 3, while slots 3 and 4 keep their old contents.
    for (int k = 0; k < 5; ++k)
        loaded.Variables[k] = Var("old" + std::to_string(k), 1, k, k + 1);
    loaded.Variables[1].FieldLength = 17;
    loaded.VariableCount = 5;
    ASSERT_EQ(LoadDescription(loaded, "lay.mdf"), 0);
    EXPECT_EQ(loaded.VariableCount, 3);
    for (int k = 0; k < 3; ++k) {
        BuildVariable expected = saved.Variables[k];
        expected.FieldLength = k == 1 ? 17 : 0;  // not stored, left as it was
        EXPECT_EQ(loaded.Variables[k], expected) << k;
    }
    EXPECT_EQ(loaded.Variables[3].Name, "old3");
    EXPECT_EQ(loaded.Variables[4].Name, "old4");
}

TEST(LoadDescription, QuotesInsideADescriptionReadBack) {
    Sandbox box;
    RecordingMessages shown;
    // The description keeps its inner quotes: "say \"hi\"" comes back as it was written.
    WriteFileText("q.mdf", "1\r\nA 0 0 0 5 \"say \"hi\"\"\r\n");  // carriage returns accepted
    BuildLayout layout;
    ASSERT_EQ(LoadDescription(layout, "q.mdf"), 0);
    EXPECT_EQ(layout.Variables[0].Description, "say \"hi\"");
}

// Awkward names and descriptions: what SaveDescription writes loads back as it was, and what
// would not is refused at save with a message and no file.
TEST(SaveDescription, WritesOnlyWhatLoadsBack) {
    struct Case {
        std::string name;
        std::string description;
        // A case with a refusal expects this exact message, followed by a note that the file was
        // not saved.
        std::string refusal;  // empty: saved and read back
    };
    // Variable 0 is always named "first", so the "first" case is a duplicate. Names with non-ASCII
    // letters, a description that is a single quote and names or descriptions at their maximum
    // lengths must all load back unchanged.
    const Case cases[] = {
        {"Ünïcødé_1", "a \"quoted\" word", ""},
        {"x\"", "", "The name \"x\"\" of variable 1 holds a double quote."},
        {"a b", "", "The name \"a b\" of variable 1 holds a blank."},
        {"", "", "The name of variable 1 is empty."},
        {"first", "", "The name \"first\" of variable 1 is given to another variable too."},
        {"tab\there", "", "The name \"tab\there\" of variable 1 holds a control character."},
        {"ok", "two\nlines", "The description of variable 1 holds a control character."},
        {"ok", "\"", ""},
        {"ok", "ends with a quote\"", ""},
        {std::string(MAX_VARIABLE_NAME, 'n'), std::string(MAX_VARIABLE_DESCRIPTION, 'd'), ""},
    };
    for (const Case& c : cases) {
        Sandbox box;
        RecordingMessages shown;
        BuildLayout saved;
        saved.VariableCount = 2;
        saved.Variables[0].Name = "first";
        saved.Variables[1].Name = c.name;
        saved.Variables[1].Description = c.description;
        // This gives variable 1 a span from 0 to 3; variable 0 keeps the defaults.
        saved.Variables[1].EndOffset = 3;
        const int result = SaveDescription(saved, "a.mdf");
        ASSERT_FALSE(shown.Shown.empty());
        if (!c.refusal.empty()) {
            EXPECT_EQ(result, -1) << c.name;
            EXPECT_EQ(shown.Shown.back().first, c.refusal + " The description file was not saved.");
            // A refused save must not leave a file behind.
            EXPECT_FALSE(std::filesystem::exists("a.mdf"));
            continue;
        }
        ASSERT_EQ(result, 0) << c.name;
        BuildLayout loaded;
        ASSERT_EQ(LoadDescription(loaded, "a.mdf"), 0) << c.name;
        EXPECT_EQ(loaded.Variables[1].Name, c.name);
        EXPECT_EQ(loaded.Variables[1].Description, c.description);
    }
}

// One valid file broken one field at a time: refused with a message, layout unchanged.
TEST(LoadDescription, DamagedFilesAreRefusedWhole) {
    // A valid variable line, which the cases break one field at a time.
    const std::string good = "A 0 0 0 5 \"\"\n";
    struct Case {
        std::string content;
        // This is the line number the refusal must name.
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"x\n" + good, 1},
        {"1001\n", 1},
        {"-1\n", 1},
        {"2\n" + good, 3},           // a missing line
        {"1\n 0 0 0 5 \"\"\n", 2},   // empty name: the fields shift
        {"1\nA 4 0 0 5 \"\"\n", 2},  // no such type
        {"1\nA 0 -1 0 5 \"\"\n", 2},
        {"1\nA 0 0 6 5 \"\"\n", 2},  // begins after its end
        {"1\nA 0 0 0 30000 \"\"\n", 2},
        {"1\nA 0 0 0 5000 \"\"\n", 2},  // 5000 columns wide
        {"1\nA 0 0 0 5x \"\"\n", 2},
        {"1\nA 0 0 0\n", 2},  // missing number
        {"1\n" + std::string(100, 'n') + " 0 0 0 5 \"\"\n", 2},
        {"1\nA 0 0 0 5 \"" + std::string(200, 'd') + "\"\n", 2},
        {"1\nA 0 0 0 5 \"" + std::string(1000, 'd') + "\"\n", 2},  // a line of 1000 or more
    };
    for (const Case& c : cases) {
        Sandbox box;
        RecordingMessages shown;
        WriteFileText("bad.mdf", c.content);
        BuildLayout layout = TwoVariables();
        EXPECT_EQ(LoadDescription(layout, "bad.mdf"), -1) << c.content;
        // A refused file changes nothing, not even the variables read before the damaged line.
        EXPECT_EQ(layout.VariableCount, 2);
        EXPECT_EQ(layout.Variables[0], TwoVariables().Variables[0]);
        ASSERT_EQ(shown.Shown.size(), 1u) << c.content;
        EXPECT_EQ(shown.Shown[0].first, "The description file bad.mdf cannot be used: line " +
                                            std::to_string(c.line) + " is damaged.");
        EXPECT_EQ(shown.Shown[0].second, "Load Error");
    }
}

TEST(LoadDescription, UnopenableFile) {
    Sandbox box;
    RecordingMessages shown;
    BuildLayout layout;
    // A file that cannot be opened is titled "Note", unlike the "Load Error" title for a damaged
    // one.
    EXPECT_EQ(LoadDescription(layout, "none.mdf"), -1);
    EXPECT_EQ(shown.Shown.at(0),
              std::make_pair(std::string("Unable to open file: none.mdf"), std::string("Note")));
}

TEST(LoadDescription, DemoLayout) {
    Sandbox box;
    BuildLayout layout;
    // This is the demo layout shipped under the source directory; the test checks some of its
    // known values.
    ASSERT_EQ(LoadDescription(layout, KOLVANE_SOURCE_DIR "/data/demo.mdf"), 0);
    EXPECT_EQ(layout.VariableCount, 7);
    EXPECT_EQ(layout.Variables[0].Name, "CustomerId");
    EXPECT_EQ(layout.Variables[2].Type, TYPE_DECIMAL);
    EXPECT_EQ(layout.Variables[3].Description, "Spend in the last year");
}

// Names of four characters or fewer come back as typed. Longer names get the extension unless they
// already end with it exactly, so "x.MDF" becomes "x.MDF.mdf".
TEST(WithExtension, AppendsOnlyToLongerNamesWithoutIt) {
    EXPECT_EQ(WithExtension("data", ".mdf"), "data");  // 4 characters or fewer: as typed
    EXPECT_EQ(WithExtension("a.mdf", ".mdf"), "a.mdf");
    EXPECT_EQ(WithExtension("layout", ".mdf"), "layout.mdf");
    EXPECT_EQ(WithExtension("x.MDF", ".mdf"), "x.MDF.mdf");  // compared exactly
    EXPECT_EQ(WithExtension("/tmp/out", ".ydf"), "/tmp/out.ydf");
}

TEST(DescriptionDialogs, ChosenNamesDirectoriesAndCancel) {
    Sandbox box;
    RecordingMessages shown;
    ScriptedChooser chooser;
    SetDirectory(2, box.Work().Path());
    // Save takes the empty answer and then "sub/layout"; load takes "sub/layout.mdf". The sub
    // directory is made before any file is written.
    chooser.Answers = {"", box.Work().File("sub/layout"), box.Work().File("sub/layout.mdf")};
    std::filesystem::create_directory(box.Work().File("sub"));

    BuildLayout layout = TwoVariables();
    // A cancelled save returns 1, where a cancelled OpenDatFile returns -1.
    EXPECT_EQ(SaveDescription(layout), 1);
    EXPECT_EQ(chooser.Calls.at(0).Pattern, "*.mdf");
    EXPECT_EQ(chooser.Calls.at(0).InitialPath, box.Work().Path() + "/*.mdf");
    // The ".mdf" is appended to "sub/layout", so the file lands at sub/layout.mdf and slot 2
    // becomes sub.
    EXPECT_EQ(SaveDescription(layout), 0);
    EXPECT_EQ(ReadFileText(box.Work().File("sub/layout.mdf")).substr(0, 2), "2\n");
    std::string out;
    GetDirectory(2, out, 300);
    EXPECT_EQ(out, box.Work().File("sub"));

    BuildLayout loaded;
    // Loading through the chooser also stores the chosen directory, in slot 1.
    EXPECT_EQ(LoadDescription(loaded), 0);
    EXPECT_EQ(loaded.VariableCount, 2);
    GetDirectory(1, out, 300);
    EXPECT_EQ(out, box.Work().File("sub"));
}

}  // namespace
