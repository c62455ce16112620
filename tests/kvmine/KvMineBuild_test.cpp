// kvmine build over raw files that lose lines: the records that can be written are, the
// skipped lines are counted in one warning line on standard error, and the exit code stays 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "classlib/mining/BdfFile.h"
#include "tests/support/TestSupport.h"
#include "tools/kvmine/KvMineApp.h"

namespace {

// The exit code and the whole text kvmine wrote to standard output and to standard error, kept
// apart.
struct BuildRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

// Reads the whole temporary file from its start and then closes it, so the handle must not be used
// afterwards.
std::string ReadBack(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Runs kvmine build inside this process with a separate temporary file for each stream; argv
// points into args, which lives until Run returns.
BuildRun Build(std::vector<std::string> args) {
    args.insert(args.begin(), {"kvmine", "build"});
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    BuildRun r;
    r.Code = KvMineApp(out, err).Run(static_cast<int>(argv.size()), argv.data(), nullptr);
    r.Out = ReadBack(out);
    r.Err = ReadBack(err);
    return r;
}

// raw as raw.txt in the current directory, then kvmine build raw.txt out.ydf with options.
BuildRun BuildRaw(const std::string& raw, const std::vector<std::string>& options) {
    WriteFileText("raw.txt", raw);
    std::vector<std::string> args = {"raw.txt", "out.ydf"};
    args.insert(args.end(), options.begin(), options.end());
    return Build(args);
}

// Count copies of line, each ending in a newline: Lines("12 3.5", 11) makes eleven data lines.
std::string Lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

TEST(KvMineBuild, SkippedLinesAreAWarningNotAFailure) {
    struct Case {
        const char* what;
        std::string raw;
        std::vector<std::string> options;
        int records;
        std::string warning;  // empty: nothing on standard error
    };
    const Case cases[] = {
        {"fixed, clean", Lines("12 3.5", 11), {}, 11, ""},
        {"fixed, empty lines pass quietly",
         "\n" + Lines("12 3.5", 11) + "\n\n12 4.5\n",
         {},
         12,
         ""},
        {"fixed, a control character",
         Lines("12 3.5", 11) +
             "12\x01"
             "3.5\n" +
             std::string(20000, '1') + "\n",
         {},
         11,
         "kvmine: raw.txt: warning: 11 records written from 13 lines; 2 lines skipped "
         "(first: line 12, a control character)\n"},
        {"delimited, a long line after the names",
         "a,b\n" + Lines("1,2", 11) + "1," + std::string(6000, '2') + "\n3,4\n",
         {"--delimiter", "comma", "--names"},
         12,
         "kvmine: raw.txt: warning: 12 records written from 14 lines; 1 lines skipped "
         "(first: line 13, too long)\n"},
    };
    for (const Case& c : cases) {
        // A new sandbox for each case, so raw.txt and out.ydf never carry over from the case
        // before.
        Sandbox box;
        const BuildRun r = BuildRaw(c.raw, c.options);
        EXPECT_EQ(r.Code, KvMineApp::EXIT_OK) << c.what << r.Err;
        EXPECT_EQ(r.Err, c.warning) << c.what;
        BdfFile file("out.ydf");
        ASSERT_EQ(file.Open(), 0) << c.what;
        EXPECT_EQ(file.GetProfile()->GetLineCount(), c.records) << c.what;
    }
}

// Quoted fields: switched on by the first lines (one line on standard error), chosen with --csv,
// refused with --no-csv; the semicolon delimiter.
TEST(KvMineBuild, QuotedFieldsAndSemicolons) {
    struct Case {
        const char* what;
        std::string raw;
        std::vector<std::string> options;
        int variables;
        std::string err;
    };
    // A names line and eleven rows whose first field is quoted and holds the comma delimiter.
    const std::string quoted = "name,age\n" + Lines("\"Smith, John\",42", 11);
    // Read with quotes, "a;b";1,5;7 gives three fields, with 1,5 kept whole because the delimiter
    // is the semicolon.
    const Case cases[] = {
        {"switched on by the sample",
         quoted,
         {"--delimiter", "comma", "--names"},
         2,
         "kvmine: raw.txt: quoted fields (RFC 4180) switched on: a quoted field holds the "
         "delimiter (--no-csv reads it without)\n"},
        {"chosen", quoted, {"--delimiter", "comma", "--names", "--csv"}, 2, ""},
        // Three fields under two names: taken as a table with row names, and said.
        {"refused",
         quoted,
         {"--delimiter", "comma", "--names", "--no-csv"},
         3,
         "kvmine: raw.txt: warning: 11 records written from 12 lines; the names line has one "
         "name fewer than the data lines have fields: the names belong to the last fields, the "
         "first column is named row\n"},
        {"semicolons", Lines("\"a;b\";1,5;7", 11), {"--delimiter", "semicolon", "--csv"}, 3, ""},
    };
    for (const Case& c : cases) {
        Sandbox box;
        const BuildRun r = BuildRaw(c.raw, c.options);
        EXPECT_EQ(r.Code, KvMineApp::EXIT_OK) << c.what << r.Err;
        EXPECT_EQ(r.Err, c.err) << c.what;
        BdfFile file("out.ydf");
        ASSERT_EQ(file.Open(), 0) << c.what;
        // The profile holds one entry more than the variables: two names give an entry count of 3.
        EXPECT_EQ(file.GetProfile()->GetEntryCount() - 1, c.variables) << c.what;
        EXPECT_EQ(file.GetProfile()->GetLineCount(), 11) << c.what;
    }
    // --csv and --no-csv together are a usage error, not a failed build.
    Sandbox box;
    EXPECT_EQ(BuildRaw(quoted, {"--delimiter", "comma", "--csv", "--no-csv"}).Code,
              KvMineApp::EXIT_USAGE);
}

}  // namespace
