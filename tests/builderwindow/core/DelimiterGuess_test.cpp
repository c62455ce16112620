/*
 * Checks that DelimiterGuess returns a delimiter only when the file name's extension and every
 * sampled line agree, and that reading from a file looks at no more than its first
 * DelimiterGuess::LINES lines. A result of 0 means no guess, both when they disagree and when the
 * file is missing.
 */
#include "ClassBuilder/core/DelimiterGuess.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(DelimiterGuess, TheNameAndEveryLineMustAgree) {
    // The empty third line does not stop the comma guess, so blank lines are passed over rather
    // than counted as lacking a comma.
    const std::vector<std::string> commas = {"id,town", "1,Oslo", "", "2,Bergen"};
    const std::vector<std::string> semicolons = {"id;town", "1;Oslo", "2;Bergen"};
    const std::vector<std::string> tabs = {"id\ttown", "1\tOslo,x", "2\tBergen"};
    const std::vector<std::string> mixed = {"id,town", "1;Oslo", "2 Bergen"};
    const std::vector<std::string> one = {"1,2"};
    const struct {
        const char* name;
        const std::vector<std::string>& lines;
        char delimiter;
    } cases[] = {
        {"a.csv", commas, ','}, {"/d.x/A.CSV", semicolons, ';'},
        {"a.tsv", tabs, '\t'},  {"a.tsv", commas, 0},  // a .tsv is tab or nothing
        {"a.txt", tabs, '\t'},  {"a.txt", commas, ','},
        {"a.csv", mixed, 0},    {"a.dat", commas, 0},
        {"csv", commas, 0},     {"dir.csv/a", commas, 0},
        {"a.csv", one, 0},  // one line tells nothing
    };
    // The extension is matched without regard to case and only on the last path component, so
    // "dir.csv/a" and a bare "csv" give 0; .txt accepts tab or comma, .dat nothing.
    for (const auto& c : cases)
        EXPECT_EQ(DelimiterGuess::FromLines(c.name, c.lines), c.delimiter) << c.name;
}

TEST(DelimiterGuess, ReadsOnlyTheFirstLinesOfTheFile) {
    TempDir dir;
    // The first eleven lines decide; what follows does not count.
    std::string text;
    for (int i = 0; i < DelimiterGuess::LINES; ++i)
        text += std::to_string(i) + ";x\r\n";
    // The earlier lines end in CRLF and still yield ';'; this line has no delimiter and would rule
    // the file out if it were read.
    text += "no delimiter here\n";
    WriteFileText(dir.File("data.csv"), text);
    EXPECT_EQ(DelimiterGuess::FromFile(dir.File("data.csv")), ';');
    EXPECT_EQ(DelimiterGuess::FromFile(dir.File("missing.csv")), 0);
}
