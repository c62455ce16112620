/*
 * Checks the text helpers: token readers that return how far they consumed so callers resume on
 * the rest, line and quoted-text readers over FILE streams, blank trimmers, and small predicates.
 * Several helpers end the process on input at or over their capacity, so those cases run as death
 * tests inside a Sandbox.
 */
#include "classlib/base/Routines.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

TEST(GetToken, ReadsBlankDelimitedTokensInTurn) {
    std::string text = "   abc  def";
    std::string out;
    // The returned position is just past the first token, so the next call is given the rest of
    // the text.
    std::size_t pos = GetToken(text, out, 1000);
    EXPECT_EQ(out, "abc");
    GetToken(std::string_view(text).substr(pos), out, 1000);
    EXPECT_EQ(out, "def");
    // Blank-only input gives an empty token.
    GetToken("    ", out, 1000);
    EXPECT_EQ(out, "");
}

TEST(GetQuotedToken, KeywordThenPathWithBlank) {
    std::string text = "\"RETURN_NAME\" \"/opt/my files/Kolvane\"";
    std::string out;
    std::size_t pos = GetQuotedToken(text, out, 300);
    EXPECT_EQ(out, "RETURN_NAME");
    GetQuotedToken(std::string_view(text).substr(pos), out, 300);
    EXPECT_EQ(out, "/opt/my files/Kolvane");
}

TEST(GetQuotedToken, UnquotedWordsAreSkippedAndNoQuoteGivesEmpty) {
    std::string out = "x";
    std::string text = "plain words";
    // Text without any quote is consumed entirely and gives an empty token. An unclosed quote
    // takes the rest of the text.
    EXPECT_EQ(GetQuotedToken(text, out, 300), text.size());
    EXPECT_EQ(out, "");
    std::string unclosed = "\"abc";
    EXPECT_EQ(GetQuotedToken(unclosed, out, 300), unclosed.size());
    EXPECT_EQ(out, "abc");
}

TEST(GetQuotedTokenDeathTest, TokenAtCapacityEndsTheProcess) {
    Sandbox box;  // the fatal line goes to a log of its own, not into the caller's directory
    std::string out;
    // 299 characters fit capacity 300. At 300 the process exits with code 11 rather than
    // truncating.
    std::string ok = "\"" + std::string(299, 'a') + "\"";
    GetQuotedToken(ok, out, 300);
    EXPECT_EQ(out.size(), 299u);
    std::string bad = "\"" + std::string(300, 'a') + "\"";
    EXPECT_EXIT(GetQuotedToken(bad, out, 300), testing::ExitedWithCode(11), "");
}

TEST(ReadInputLine, KeepsCarriageReturnAndReturnsUnterminatedLastLine) {
    Sandbox box;
    WriteFileText("in.txt", "ab\r\ncd");
    std::FILE* f = std::fopen("in.txt", "rb");
    std::string line;
    // The count includes the kept carriage return. The newline is stripped and not counted, and -1
    // marks end of file.
    EXPECT_EQ(ReadInputLine(f, line, 100), 3);
    EXPECT_EQ(line, "ab\r");
    EXPECT_EQ(ReadInputLine(f, line, 100), 2);
    EXPECT_EQ(line, "cd");
    EXPECT_EQ(ReadInputLine(f, line, 100), -1);
    std::fclose(f);
}

TEST(ReadInputLineDeathTest, OverlongLineEndsTheProcess) {
    Sandbox box;
    WriteFileText("in.txt", "abcdef\n");
    std::FILE* f = std::fopen("in.txt", "rb");
    std::string line;
    // A 6-character line with capacity 4 ends the process with code 1.
    EXPECT_EXIT(ReadInputLine(f, line, 4), testing::ExitedWithCode(1), "");
    std::fclose(f);
}

TEST(CleanFront, LimitsAndBlanks) {
    Sandbox box;
    // Text of 5000 characters exceeds the limit: it is returned untouched and its length is
    // logged.
    std::string longText(5000, 'x');
    longText[0] = ' ';
    std::string copy = longText;
    EXPECT_EQ(CleanFront(copy), longText);
    EXPECT_NE(box.LogText().find("Routines::CleanFront() MAX_STRING_LENGTH exceeded: 5000\n"),
              std::string::npos);
    std::string blanks = "   ";
    // An all-blank string is logged as an error and returned unchanged.
    EXPECT_EQ(CleanFront(blanks), "   ");
    EXPECT_NE(box.LogText().find("Routines::CleanFront() - Error return\n"), std::string::npos);
    std::string s = "  ab c ";
    EXPECT_EQ(CleanFront(s), "ab c ");
    EXPECT_EQ(CleanBack(s), "ab c");
    EXPECT_EQ(CutAtBlank(s), "ab");
    // SkipBlanks gives the index of the first non-blank character, or the length when there is
    // none.
    EXPECT_EQ(SkipBlanks("  x"), 2u);
    EXPECT_EQ(SkipBlanks("  "), 2u);
}

TEST(IsDigitString, Cases) {
    struct Case {
        std::string Text;
        int Expected;
    } cases[] = {{" 123 ", 0}, {"12a", -1}, {"-1", -1}, {"   ", -1}, {"", -1}, {"1 2", -1}};
    Sandbox box;
    for (auto& c : cases)
        EXPECT_EQ(IsDigitString(c.Text), c.Expected) << c.Text;
}

TEST(BaseFileName, Cases) {
    EXPECT_EQ(BaseFileName("C:\\data\\file.ydf"), "file.ydf");
    EXPECT_EQ(BaseFileName("/home/u/file.ydf"), "file.ydf");
    EXPECT_EQ(BaseFileName("file.ydf"), "file.ydf");
}

TEST(GQT, ReadsQuotedTextsThenEof) {
    Sandbox box;
    // GQT skips text outside quotes. The unclosed second quote ends at the line break, and the
    // third call hits end of file.
    WriteFileText("q.txt", "x \"first\" y \"sec\r\n");
    std::FILE* f = std::fopen("q.txt", "rb");
    std::string out;
    EXPECT_EQ(GQT(f, out), 0);
    EXPECT_EQ(out, "first");
    EXPECT_EQ(GQT(f, out), 0);
    EXPECT_EQ(out, "sec");
    EXPECT_EQ(GQT(f, out), -1);
    std::fclose(f);
    EXPECT_NE(box.LogText().find("GQT returning from EOF\n"), std::string::npos);
}

}  // namespace
