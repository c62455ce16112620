/*
 * Checks BuildLayout, a table of up to MAX_BUILD_VARIABLES column variables filled from a data
 * file's sample lines. Fixed-width lines give each word a column span that includes the blanks
 * before it. Delimited lines widen each variable's FieldLength and type field by field.
 * ReplaceDelimitedLine renders a delimited line as right-aligned fixed columns. InsertVariable and
 * DeleteVariable split and merge spans over a sample line, and ReadColumnNames takes names from a
 * header line. Parse and edit calls return 0 on success and -1 on refusal, and two cases end the
 * process with exit code 1.
 */
#include "ClassBuilder/core/BuildLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// A Span holds one variable's columns, type and name in a form that compares with ==, so a whole
// table can be checked in one expectation.
struct Span {
    int Begin, End, Type;
    std::string Name;
    bool operator==(const Span&) const = default;
};

// Only the first VariableCount entries are collected; entries past the count keep their values,
// and some tests read those directly.
std::vector<Span> Spans(const BuildLayout& layout) {
    std::vector<Span> out;
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[k];
        out.push_back({v.BeginOffset, v.EndOffset, v.Type, v.Name});
    }
    return out;
}

// PrintTo makes gtest print spans readably in failure messages.
void PrintTo(const Span& s, std::ostream* os) {
    *os << "{" << s.Begin << "," << s.End << ",t" << s.Type << "," << s.Name << "}";
}

TEST(ParseFixedLine, BlankBeforeAWordBelongsToIt) {
    BuildLayout layout;
    // Scanning the same line ten times leaves the same table, so repeated lines do not shift
    // spans. "12", " abc" and " 3.5" give columns 0 to 2, 2 to 6 and 6 to 10, each word taking the
    // blank before it.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(layout.ParseFixedLine("12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 2, TYPE_INTEGER, "VAR0"},
                                                {2, 6, TYPE_CHARACTER, "VAR1"},
                                                {6, 10, TYPE_DECIMAL, "VAR2"}}));
}

// Across the three lines, each begin moves right to the largest value seen and each end grows to
// the largest value seen. Variable 1 goes from 1..4 to 3..5. The last line alone sets the count
// and the types: "4" leaves one Integer variable whose end stays at 3 from "333".
TEST(ParseFixedLine, BeginsMoveRightEndsGrowTypeFromLastLine) {
    BuildLayout layout;
    layout.ParseFixedLine("1 22");
    layout.ParseFixedLine("333 x");
    layout.ParseFixedLine("4    ");  // last line: one word, blank rest
    // Variable 1 keeps the columns the earlier lines gave it, but only one word counts now.
    EXPECT_EQ(layout.VariableCount, 1);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 3, TYPE_INTEGER, "VAR0"}}));
    EXPECT_EQ(layout.Variables[1].BeginOffset, 3);
    EXPECT_EQ(layout.Variables[1].EndOffset, 5);
}

TEST(ParseFixedLine, MoreWordsThanTheTableHoldsIsRefused) {
    BuildLayout layout;
    std::string line;
    for (int i = 0; i < MAX_BUILD_VARIABLES; ++i)
        line += "1 ";
    // The trailing blank adds no word, so this line fills the table exactly; appending "2" makes
    // one word too many.
    EXPECT_EQ(layout.ParseFixedLine(line), 0);
    EXPECT_EQ(layout.VariableCount, MAX_BUILD_VARIABLES);
    EXPECT_EQ(layout.ParseFixedLine(line + "2"), -1);
}

// Each column is FieldLength wide with the field right-aligned, followed by one blank, and the
// whole line gets ten more blanks: 3+1+5+1+10 makes 20. The rendered offsets replace the
// variables' begins and ends.
TEST(ReplaceDelimitedLine, RightAlignedColumnsTenBlanksWider) {
    BuildLayout layout;
    layout.VariableCount = 2;
    layout.Variables[0].FieldLength = 3;
    layout.Variables[1].FieldLength = 5;
    std::string out;
    ASSERT_TRUE(layout.ReplaceDelimitedLine("x,yy", out));
    EXPECT_EQ(out, "  x    yy " + std::string(10, ' '));
    EXPECT_EQ(out.size(), 20u);
    EXPECT_EQ(Spans(layout),
              (std::vector<Span>{{0, 3, TYPE_INTEGER, ""}, {4, 9, TYPE_INTEGER, ""}}));
}

// Columns of widths 2, 2 and 3 from "a,bb,ccc" and "\"a,b,c"; each line rendered over them.
TEST(ReplaceDelimitedLine, EmptyAndMissingFieldsAreBlankTheRestKeepTheirPlaces) {
    struct Case {
        const char* line;
        std::string rendered;
    };
    // The widths are the largest field lengths from the two scans: "a,bb,ccc" gives 1, 2, 3 and
    // "\"a,b,c" gives 2, 1, 1, so the columns are 2, 2 and 3. Each rendered line is
    // (2+1)+(2+1)+(3+1)+10 = 20 characters, and missing fields stay blank.
    const Case cases[] = {
        {"a,bb,ccc", " a bb ccc" + std::string(11, ' ')},
        {"a,,ccc", " a    ccc" + std::string(11, ' ')},  // the empty field is blank
        {",,c", "        c" + std::string(11, ' ')},
        {"a,", " a" + std::string(18, ' ')},               // a line that ends early
        {"a,b", " a  b" + std::string(15, ' ')},           // a short line
        {"\"a,b,c", "\"a  b   c" + std::string(11, ' ')},  // unclosed: "a is the first field
    };
    BuildLayout layout;
    ASSERT_EQ(layout.ParseDelimitedLine("a,bb,ccc"), 0);
    ASSERT_EQ(layout.ParseDelimitedLine("\"a,b,c"), 0);
    // The count is set to three so every case renders exactly three columns, whatever the second
    // scan left.
    layout.VariableCount = 3;
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(layout.ReplaceDelimitedLine(c.line, out)) << c.line;
        EXPECT_EQ(out, c.rendered) << c.line;
    }
    std::string zero;
    // The fill character replaces every blank, padding included, so the result is still 20 bytes
    // but holds zeros.
    ASSERT_TRUE(layout.ReplaceDelimitedLine("a,,c", zero, '\0'));
    EXPECT_EQ(zero, std::string("\0a\0\0\0\0\0\0c", 9) + std::string(11, '\0'));
    // EndsEarly is true for a line ending in a delimiter, yet false for "a,b", which also has
    // fewer fields than columns.
    EXPECT_TRUE(layout.EndsEarly("a,"));
    EXPECT_FALSE(layout.EndsEarly("a,b"));
}

TEST(ReplaceDelimitedLine, LineWithMoreFieldsThanColumnsIsNotRendered) {
    Sandbox box;
    BuildLayout layout;
    // The first line sets 12-wide columns; the second line leaves the count at two, so the
    // three-field line has no column for its third field.
    layout.ParseDelimitedLine("aaaaaaaaaaaa,bbbbbbbbbbbb,cccccccccccc");
    layout.ParseDelimitedLine("1,2");  // the last line scanned sets two columns
    std::string out;
    // The overrun is refused with false and a log line, not rendered partly.
    EXPECT_FALSE(layout.ReplaceDelimitedLine("aaaaaaaaaaaa,bbbbbbbbbbbb,cccccccccccc", out));
    EXPECT_NE(box.LogText().find("Builder::ReplaceDelimitedLine() - Buffer Overrun"),
              std::string::npos);
}

TEST(ReplaceDelimitedLineDeathTest, NegativeFillEndsTheProcess) {
    Sandbox box;
    BuildLayout layout;
    layout.VariableCount = 1;
    layout.Variables[0].FieldLength = 2;
    std::string out;
    // A four-character field in a two-wide column would need a negative fill, and the process
    // exits with code 1; EXPECT_EXIT runs it in a child process.
    EXPECT_EXIT(layout.ReplaceDelimitedLine("abcd", out), testing::ExitedWithCode(1), "");
}

TEST(ParseDelimitedLine, BlankFieldKeepsTypeFieldLengthGrows) {
    BuildLayout layout;
    // Every type starts as Skip, so any type seen afterwards comes only from the two scanned
    // lines.
    for (BuildVariable& v : layout.Variables)
        v.Type = TYPE_SKIP;
    layout.ParseDelimitedLine("12,abc");
    layout.ParseDelimitedLine("  ,7");
    // "12" makes column 0 Integer and the blank field leaves it that way. Lengths are maxima: the
    // blank "  " and "12" are both 2, and "7" stays under "abc"'s 3.
    EXPECT_EQ(layout.Variables[0].Type, TYPE_INTEGER);    // blank field: type stays
    EXPECT_EQ(layout.Variables[1].Type, TYPE_CHARACTER);  // 7 does not narrow the text
    EXPECT_EQ(layout.Variables[0].FieldLength, 2);
    EXPECT_EQ(layout.Variables[1].FieldLength, 3);
    EXPECT_EQ(layout.Variables[1].Name, "VAR1");
}

// A line of more fields than the table holds variables is refused after widening the variables
// it reached, whether its fields come from the scanner or (a double quote in the line) one by one.
TEST(ParseDelimitedLine, MoreFieldsThanVariablesIsRefused) {
    // The line has MAX_BUILD_VARIABLES fields, so only the appended ",123" has no variable to go
    // to.
    for (const std::string first : {"1", "\"1"}) {
        std::string line = first;
        for (int k = 1; k < MAX_BUILD_VARIABLES; ++k)
            line += ",12";
        BuildLayout layout;
        EXPECT_EQ(layout.ParseDelimitedLine(line), 0) << first;
        EXPECT_EQ(layout.VariableCount, MAX_BUILD_VARIABLES);
        EXPECT_EQ(layout.ParseDelimitedLine(line + ",123"), -1) << first;
        // After the refusal the count stays at the maximum, and the last variable keeps the width
        // 2 from its own "12".
        EXPECT_EQ(layout.VariableCount, MAX_BUILD_VARIABLES);
        EXPECT_EQ(layout.Variables[MAX_BUILD_VARIABLES - 1].FieldLength, 2);
        EXPECT_EQ(layout.Variables[MAX_BUILD_VARIABLES - 1].Name, "VAR999");
    }
}

// Column types over a sequence of values: only ever widened by a value that needs it; a
// missing value's marker types nothing. In the columns the user saw a Skip stays (unless the
// sample left the column untyped) and a value that is no number leaves a number column as it
// is (the value is invalid there).
TEST(ParseDelimitedLine, TypesOnlyWiden) {
    struct Case {
        int start;
        int userColumns;
        std::vector<const char*> values;
        int type;
        bool untyped = false;
    };
    // "n/a", "NA" and "null" act as missing markers here, so {"1","n/a"} stays Integer while
    // "nope" makes Character. 3000000000 goes past the integer range and becomes Decimal. Blank
    // values leave Skip. With one user-seen column, Skip survives "abc" unless Untyped is set, and
    // an Integer column ignores "n/a".
    const Case cases[] = {
        {TYPE_SKIP, 0, {"1", "2.5", "3"}, TYPE_DECIMAL},
        {TYPE_SKIP, 0, {"abc", "42"}, TYPE_CHARACTER},
        {TYPE_SKIP, 0, {"1", "n/a"}, TYPE_INTEGER},
        {TYPE_SKIP, 0, {"NA", "null", "7"}, TYPE_INTEGER},
        {TYPE_SKIP, 0, {"1", "nope"}, TYPE_CHARACTER},
        {TYPE_SKIP, 0, {"1", "3000000000"}, TYPE_DECIMAL},
        {TYPE_SKIP, 0, {"1", "9.40E-05"}, TYPE_DECIMAL},
        {TYPE_SKIP, 0, {" ", ""}, TYPE_SKIP},
        {TYPE_INTEGER, 1, {"7", "2.5", "8"}, TYPE_DECIMAL},
        {TYPE_INTEGER, 1, {"7", "1e3"}, TYPE_DECIMAL},
        {TYPE_INTEGER, 1, {"7", "n/a"}, TYPE_INTEGER},
        {TYPE_DECIMAL, 1, {"7", "n/a", "1"}, TYPE_DECIMAL},
        {TYPE_CHARACTER, 1, {"abc", "42"}, TYPE_CHARACTER},
        {TYPE_SKIP, 1, {"1", "abc"}, TYPE_SKIP},
        {TYPE_SKIP, 1, {"1", "abc"}, TYPE_CHARACTER, true},
        {TYPE_SKIP, 1, {"1", "2"}, TYPE_INTEGER, true},
    };
    for (const Case& c : cases) {
        BuildLayout layout;
        layout.Variables[0].Type = c.start;
        layout.Variables[0].Untyped = c.untyped;
        for (const char* value : c.values)
            ASSERT_EQ(layout.ParseDelimitedLine(std::string(value) + ",x", true, c.userColumns), 0);
        EXPECT_EQ(layout.Variables[0].Type, c.type) << c.values.back() << " " << c.userColumns;
    }
}

// A three-variable fixed layout over the line "12 abc 3.5".
BuildLayout ThreeVariables() {
    BuildLayout layout;
    layout.ParseFixedLine("12 abc 3.5");
    return layout;
}

TEST(InsertVariable, SplitsAndNamesWithTheSmallestFreeInsertNumber) {
    BuildLayout layout = ThreeVariables();
    layout.Variables[2].Description = "third";
    layout.Variables[0].Name = "Insert0";
    // Column 4 splits variable 1's span 2..6: the left part 2..4 becomes the new variable, the
    // right part 4..6 keeps VAR1. The new variable is named Insert1 because Insert0 is already
    // taken.
    ASSERT_EQ(layout.InsertVariable(1, 4, "12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 2, TYPE_INTEGER, "Insert0"},
                                                {2, 4, TYPE_CHARACTER, "Insert1"},
                                                {4, 6, TYPE_CHARACTER, "VAR1"},
                                                {6, 10, TYPE_DECIMAL, "VAR2"}}));
    // Descriptions stay with their index.
    EXPECT_EQ(layout.Variables[2].Description, "third");
    // Index 3 now holds VAR2's span, but its description does not follow it there.
    EXPECT_EQ(layout.Variables[3].Description, "");
}

TEST(InsertVariable, BlankPartBecomesSkipAndFullTableRefuses) {
    BuildLayout layout = ThreeVariables();
    // Splitting 6..10 at column 7 leaves the blank column 6 on its own, which is typed Skip; "3.5"
    // keeps Decimal.
    ASSERT_EQ(layout.InsertVariable(2, 7, "12 abc 3.5"), 0);
    EXPECT_EQ(layout.Variables[2].Type, TYPE_SKIP);  // the blank column 6
    EXPECT_EQ(layout.Variables[3].Type, TYPE_DECIMAL);
    // Outside the variable, or at its edges: nothing changes.
    const std::vector<Span> before = Spans(layout);
    // Columns 0 and 2 are variable 0's own begin and end, so no split falls strictly inside it.
    EXPECT_EQ(layout.InsertVariable(0, 0, "12 abc 3.5"), -1);
    EXPECT_EQ(layout.InsertVariable(0, 2, "12 abc 3.5"), -1);
    layout.VariableCount = MAX_BUILD_VARIABLES;
    EXPECT_EQ(layout.InsertVariable(0, 1, "12 abc 3.5"), -1);
    // The real count is restored so the comparison covers the actual table.
    layout.VariableCount = 4;
    EXPECT_EQ(Spans(layout), before);
}

TEST(DeleteVariable, JoinsMiddleAndLastToTheLeftNeighbour) {
    BuildLayout layout = ThreeVariables();
    // Deleting merges the span into its left neighbour, which keeps its name and is retyped from
    // the joined text: "12 abc" is Character.
    ASSERT_EQ(layout.DeleteVariable(1, "12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout),
              (std::vector<Span>{{0, 6, TYPE_CHARACTER, "VAR0"}, {6, 10, TYPE_DECIMAL, "VAR2"}}));
    ASSERT_EQ(layout.DeleteVariable(1, "12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 10, TYPE_CHARACTER, "VAR0"}}));
    // Index 0 has no left neighbour to merge into, so it is refused.
    EXPECT_EQ(layout.DeleteVariable(0, "12 abc 3.5"), -1);
}

TEST(InsertVariableDeathTest, PartOfMaxTokLengthColumnsEndsTheProcess) {
    Sandbox box;
    BuildLayout layout;
    layout.VariableCount = 1;
    layout.Variables[0].EndOffset = 6000;
    // An end offset of 6000 against a one-character line makes the split end the process with exit
    // code 1.
    EXPECT_EXIT(layout.InsertVariable(0, 10, "x"), testing::ExitedWithCode(1), "");
}

TEST(ReadColumnNames, WordsOrFieldsCutTo99) {
    BuildLayout layout;
    const std::string longName(150, 'n');
    // In the default fixed mode, names are words separated by blanks with leading blanks dropped,
    // and each is cut to 99 characters.
    layout.ReadColumnNames("  id  " + longName + " age");
    EXPECT_EQ(layout.HeaderNameCount, 3);
    EXPECT_EQ(layout.Variables[0].Name, "id");
    EXPECT_EQ(layout.Variables[1].Name, std::string(99, 'n'));
    EXPECT_EQ(layout.Variables[2].Name, "age");
    BuildLayout delimited;
    delimited.FixedMode = false;
    // In delimited mode an empty field gives an empty name, blanks inside a field are kept, and
    // enclosing quotes are removed.
    delimited.ReadColumnNames("first name,,\"age\"");
    EXPECT_EQ(delimited.HeaderNameCount, 3);
    EXPECT_EQ(delimited.Variables[0].Name, "first name");
    EXPECT_EQ(delimited.Variables[1].Name, "");
    EXPECT_EQ(delimited.Variables[2].Name, "age");
}

}  // namespace
