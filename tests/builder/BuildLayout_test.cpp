#include "ClassBuilder/core/BuildLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct Span {
    int Begin, End, Type;
    std::string Name;
    bool operator==(const Span&) const = default;
};

std::vector<Span> Spans(const BuildLayout& layout) {
    std::vector<Span> out;
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[k];
        out.push_back({v.BeginOffset, v.EndOffset, v.Type, v.Name});
    }
    return out;
}

void PrintTo(const Span& s, std::ostream* os) {
    *os << "{" << s.Begin << "," << s.End << ",t" << s.Type << "," << s.Name << "}";
}

TEST(ParseFixedLine, BlankBeforeAWordBelongsToIt) {
    BuildLayout layout;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(layout.ParseFixedLine("12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 2, TYPE_INTEGER, "VAR0"},
                                                {2, 6, TYPE_CHARACTER, "VAR1"},
                                                {6, 10, TYPE_DECIMAL, "VAR2"}}));
}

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
    EXPECT_EQ(layout.ParseFixedLine(line), 0);
    EXPECT_EQ(layout.VariableCount, MAX_BUILD_VARIABLES);
    EXPECT_EQ(layout.ParseFixedLine(line + "2"), -1);
}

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

TEST(ReplaceDelimitedLine, EmptyFieldEndsTheRendering) {
    BuildLayout layout;
    layout.Delimiter = ',';
    ASSERT_EQ(layout.ParseDelimitedLine("a,,b"), 0);
    EXPECT_EQ(layout.VariableCount, 3);
    std::string out;
    ASSERT_TRUE(layout.ReplaceDelimitedLine("a,,b", out));
    EXPECT_EQ(out, "a" + std::string(1 + 0 + 1 + 1 + 1 + 10, ' '));  // b comes out blank
    ASSERT_EQ(layout.ParseDelimitedLine("a,b,"), 0);
    EXPECT_EQ(layout.VariableCount, 2);
}

TEST(ReplaceDelimitedLine, LineWithMoreFieldsThanColumnsIsNotRendered) {
    Sandbox box;
    BuildLayout layout;
    layout.ParseDelimitedLine("aaaaaaaaaaaa,bbbbbbbbbbbb,cccccccccccc");
    layout.ParseDelimitedLine("1,2");  // the last line scanned sets two columns
    std::string out;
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
    EXPECT_EXIT(layout.ReplaceDelimitedLine("abcd", out), testing::ExitedWithCode(1), "");
}

TEST(ParseDelimitedLine, BlankFieldKeepsTypeFieldLengthGrows) {
    BuildLayout layout;
    for (BuildVariable& v : layout.Variables)
        v.Type = TYPE_SKIP;
    layout.ParseDelimitedLine("12,abc");
    layout.ParseDelimitedLine("  ,7");
    EXPECT_EQ(layout.Variables[0].Type, TYPE_INTEGER);  // blank field: type stays
    EXPECT_EQ(layout.Variables[1].Type, TYPE_INTEGER);
    EXPECT_EQ(layout.Variables[0].FieldLength, 2);
    EXPECT_EQ(layout.Variables[1].FieldLength, 3);
    EXPECT_EQ(layout.Variables[1].Name, "VAR1");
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
    ASSERT_EQ(layout.InsertVariable(1, 4, "12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 2, TYPE_INTEGER, "Insert0"},
                                                {2, 4, TYPE_CHARACTER, "Insert1"},
                                                {4, 6, TYPE_CHARACTER, "VAR1"},
                                                {6, 10, TYPE_DECIMAL, "VAR2"}}));
    // Descriptions stay with their index.
    EXPECT_EQ(layout.Variables[2].Description, "third");
    EXPECT_EQ(layout.Variables[3].Description, "");
}

TEST(InsertVariable, BlankPartBecomesSkipAndFullTableRefuses) {
    BuildLayout layout = ThreeVariables();
    ASSERT_EQ(layout.InsertVariable(2, 7, "12 abc 3.5"), 0);
    EXPECT_EQ(layout.Variables[2].Type, TYPE_SKIP);  // the blank column 6
    EXPECT_EQ(layout.Variables[3].Type, TYPE_DECIMAL);
    // Outside the variable, or at its edges: nothing changes.
    const std::vector<Span> before = Spans(layout);
    EXPECT_EQ(layout.InsertVariable(0, 0, "12 abc 3.5"), -1);
    EXPECT_EQ(layout.InsertVariable(0, 2, "12 abc 3.5"), -1);
    layout.VariableCount = MAX_BUILD_VARIABLES;
    EXPECT_EQ(layout.InsertVariable(0, 1, "12 abc 3.5"), -1);
    layout.VariableCount = 4;
    EXPECT_EQ(Spans(layout), before);
}

TEST(DeleteVariable, JoinsMiddleAndLastToTheLeftNeighbour) {
    BuildLayout layout = ThreeVariables();
    ASSERT_EQ(layout.DeleteVariable(1, "12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout),
              (std::vector<Span>{{0, 6, TYPE_CHARACTER, "VAR0"}, {6, 10, TYPE_DECIMAL, "VAR2"}}));
    ASSERT_EQ(layout.DeleteVariable(1, "12 abc 3.5"), 0);
    EXPECT_EQ(Spans(layout), (std::vector<Span>{{0, 10, TYPE_CHARACTER, "VAR0"}}));
    EXPECT_EQ(layout.DeleteVariable(0, "12 abc 3.5"), -1);
}

TEST(InsertVariableDeathTest, PartOfMaxTokLengthColumnsEndsTheProcess) {
    Sandbox box;
    BuildLayout layout;
    layout.VariableCount = 1;
    layout.Variables[0].EndOffset = 6000;
    EXPECT_EXIT(layout.InsertVariable(0, 10, "x"), testing::ExitedWithCode(1), "");
}

TEST(ReadColumnNames, WordsOrFieldsCutTo99) {
    BuildLayout layout;
    const std::string longName(150, 'n');
    layout.ReadColumnNames("  id  " + longName + " age");
    EXPECT_EQ(layout.HeaderNameCount, 3);
    EXPECT_EQ(layout.Variables[0].Name, "id");
    EXPECT_EQ(layout.Variables[1].Name, std::string(99, 'n'));
    EXPECT_EQ(layout.Variables[2].Name, "age");
    BuildLayout delimited;
    delimited.FixedMode = false;
    delimited.ReadColumnNames("first name,,\"age\"");
    EXPECT_EQ(delimited.HeaderNameCount, 3);
    EXPECT_EQ(delimited.Variables[0].Name, "first name");
    EXPECT_EQ(delimited.Variables[1].Name, "");
    EXPECT_EQ(delimited.Variables[2].Name, "age");
}

}  // namespace
