/*
 * Tests the writer that turns a fixed-column text file into a mining file. Each test fills a
 * BuildLayout through AddVar, feeds input text to an ImportFlat (usually through WriterRun), then
 * checks the output in one of two ways: raw bytes at computed offsets, or the file read back
 * through BdfFile and its Profile. The byte checks rely on a 13-byte header, with a 4-byte
 * DataLength at offset 0 and "YDFFILE" at offset 4. Each record starts with two bytes, then holds
 * each kept field followed by a two-byte status, and ends with a 4-byte Cluster value. The field
 * getters are tested alone on single lines set through SetCurrentLine, and the refusal tests
 * expect a negative result, one message and no new output file.
 */
#include "ClassBuilder/core/ImportFlat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassBuilder/core/BuildLayout.h"
#include "classlib/mining/BdfFile.h"
#include "tests/support/TestSupport.h"

namespace {

// Fills the next free slot of the layout's fixed Variables array and then bumps VariableCount, so
// variables keep the order they are added in. The description is derived from the name, which lets
// a test predict it as, for example, "Amount text".
void AddVar(BuildLayout& layout, const std::string& name, int type, int begin, int end,
            int decimals = 0) {
    BuildVariable& v = layout.Variables[layout.VariableCount++];
    v.Name = name;
    v.Type = type;
    v.BeginOffset = begin;
    v.EndOffset = end;
    v.Decimals = decimals;
    v.Description = name + " text";
}

// Copies four bytes out with memcpy instead of casting a pointer, so an unaligned offset such as
// 15 is read without an alignment fault, in the machine's byte order.
std::int32_t Int32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Reads a double at any offset the same way; record offsets such as 21 are not multiples of eight.
double DoubleAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// Writes the input, runs the writer and returns the file's bytes (empty when none was left).
struct WriterRun {
    // Holds the test's working area; relative names such as "in.txt" and "out.ydf" and the log
    // text read through Box depend on it.
    Sandbox Box;
    // Collects every message the writer shows; tests count its entries to check that exactly one
    // or none was shown.
    RecordingMessages Shown;
    BuildLayout Layout;
    int Result = 0;
    std::vector<std::uint8_t> Bytes;

    // Returns the writer's result and also keeps it in Result. Bytes is empty only when no out.ydf
    // exists afterwards; a file left over from before the run would still be read back.
    int Create(const std::string& input, const std::string& option = "",
               std::int64_t limit = MAX_DATA_LENGTH, Progress* progress = nullptr) {
        WriteFileText("in.txt", input);
        ImportFlat writer("out.ydf", Layout, "in.txt");
        // A lowered limit lets a test reach the DataLength refusal with a few short records.
        writer.MaxDataLength = limit;
        // The last argument is the data file name the profile records, as GetDataFileName reads
        // back.
        Result = writer.CreateImportFile(progress, Layout.VariableCount, option, "raw.dat");
        Bytes = std::filesystem::exists("out.ydf") ? ReadFileBytes("out.ydf")
                                                   : std::vector<std::uint8_t>{};
        return Result;
    }
};

// Integer in columns 0-3 and Decimal with 2 implied places in columns 3-9 over "12 123456".
TEST(CreateImportFile, TwentyFourByteRecordWithOffsets2_8_18) {
    WriterRun run;
    // Count takes columns 0 to 3, so the first line gives "12 " and the value 12.
    AddVar(run.Layout, "Count", TYPE_INTEGER, 0, 3);
    // Amount takes columns 3 to 9, so the first line gives "123456"; with two implied places that
    // becomes 1234.56.
    AddVar(run.Layout, "Amount", TYPE_DECIMAL, 3, 9, 2);
    ASSERT_EQ(run.Create("12 123456\n12 12.5\n"), 0);
    const auto& b = run.Bytes;
    // DataLength counts the 9 header bytes after its own four (13 - 4) plus the records: 9 + 2 *
    // 24 = 57.
    EXPECT_EQ(Int32At(b, 0), 9 + 2 * 24);  // DataLength patched at the end
    EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 11), "YDFFILE");
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(b[12], 2);

    // Records begin right after the 13-byte header.
    const std::size_t r = 13;
    EXPECT_EQ(b[r], ' ');
    EXPECT_EQ(b[r + 1], ' ');
    EXPECT_EQ(Int32At(b, r + 2), 12);
    EXPECT_EQ(std::string(b.begin() + r + 6, b.begin() + r + 8), "G ");
    EXPECT_EQ(DoubleAt(b, r + 8), 123456.0 / 10 / 10);
    EXPECT_EQ(std::string(b.begin() + r + 16, b.begin() + r + 18), "G ");
    // Cluster is written as -1 with a good status in every record.
    EXPECT_EQ(Int32At(b, r + 18), -1);
    EXPECT_EQ(std::string(b.begin() + r + 22, b.begin() + r + 24), "G ");
    // The second record starts 24 bytes further on, and its Amount double sits 8 bytes into the
    // record.
    EXPECT_EQ(DoubleAt(b, r + 24 + 8), 12.5);  // an explicit point ignores Decimals

    BdfFile file("out.ydf");
    ASSERT_EQ(file.Open(), 0);
    Profile& p = *file.GetProfile();
    // Three entries: the two variables plus the Cluster entry the writer appends.
    ASSERT_EQ(p.GetEntryCount(), 3);
    EXPECT_EQ(p.GetLineCount(), 2);
    EXPECT_EQ(p.GetDataFileName(), "raw.dat");
    EXPECT_EQ(p.GetOriginalFileName(), "out.ydf");
    // Start columns follow the record layout: 2 skips the leading two bytes, 8 = 2 + 4 + 2 after
    // the Integer and its status, and 18 = 8 + 8 + 2 after the double. A Decimal is stored with
    // type 'R' and Cluster with type 'I'.
    const int starts[] = {2, 8, 18}, lengths[] = {4, 8, 4}, types[] = {'I', 'R', 'I'};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.GetStartCol(i), starts[i]);
        EXPECT_EQ(p.GetLength(i), lengths[i]);
        EXPECT_EQ(p.GetType(i), types[i]);
    }
    EXPECT_EQ(p.GetName(1), "Amount");
    EXPECT_EQ(p.GetDescription(1), "Amount text");
    EXPECT_EQ(p.GetName(2), "Cluster");
    EXPECT_EQ(p.GetDescription(2), "Cluster ID");
    EXPECT_EQ(file.GetRecordLength(), 24);
}

TEST(FieldGetters, StatusAndValueOfEachKind) {
    BuildLayout layout;
    // Columns 2 to 24 with two decimals; each case line is prefixed with "xx" so that the field
    // starts at column 2.
    AddVar(layout, "f", TYPE_INTEGER, 2, 24, 2);
    ImportFlat flat("x.ydf", layout, "x.txt");
    struct IntCase {
        const char* field;
        char status;
        std::int32_t value;
    };
    // An empty or blank field and the markers "NA" and "#N/A" read as Missing, even with
    // surrounding spaces. A lone sign reads as a good 0. Values outside the int32 range, inner
    // spaces and the lowercase "na" are Invalid with the value 0.
    const IntCase ints[] = {
        {"", 'M', 0},
        {"     ", 'M', 0},
        {"12a", 'I', 0},
        {" -7 ", 'G', -7},
        {"+", 'G', 0},
        {"-", 'G', 0},
        {"1 2", 'I', 0},
        {"2147483647", 'G', 2147483647},
        {"2147483648", 'I', 0},
        {"-2147483648", 'G', -2147483647 - 1},
        {"-2147483649", 'I', 0},
        {"99999999999999999999", 'I', 0},
        {"NA", 'M', 0},
        {" #N/A ", 'M', 0},
        {"na", 'I', 0},
    };
    for (const IntCase& c : ints) {
        const std::string line = std::string("xx") + c.field;
        flat.SetCurrentLine(line);
        char status = 0;
        EXPECT_EQ(flat.GetIntField(0, status), c.value) << c.field;
        EXPECT_EQ(status, c.status) << c.field;
    }

    struct RealCase {
        const char* field;
        char status;
        double value;
    };
    // Without a point or an exponent, the two implied places divide the digits by 100: "1234"
    // gives 12.34 and "3000000000" gives 30000000, which needs no int32 range. A point or an
    // exponent is taken as written. A lone point or sign, an empty exponent and an exponent past
    // the double range are Invalid.
    const RealCase reals[] = {
        {"1234", 'G', 1234.0 / 10 / 10},
        {"12.5", 'G', 12.5},
        {" -1234 ", 'G', -1234.0 / 10 / 10},
        {"1-2", 'G', 0.01},
        {"-.5", 'G', -0.5},
        {"+-5", 'G', 0.0},
        {".", 'I', 0.0},
        {"+", 'I', 0.0},
        {"1.2.3", 'I', 0.0},
        {"1e5", 'G', 1e5},
        {"9.40E-05", 'G', 9.40E-05},
        {"+1.51e+02", 'G', 151.0},
        {"1e", 'I', 0.0},
        {"1e400", 'I', 0.0},
        {"3000000000", 'G', 30000000.0},
        {"nan", 'M', 0.0},
        {"?", 'M', 0.0},
        {"12a", 'I', 0.0},
        {"   ", 'M', 0.0},
        {"0.1", 'G', 0.1},
    };
    for (const RealCase& c : reals) {
        const std::string line = std::string("xx") + c.field;
        flat.SetCurrentLine(line);
        char status = 0;
        EXPECT_EQ(flat.GetRealField(0, status), c.value) << c.field;
        EXPECT_EQ(status, c.status) << c.field;
    }

    // Column 2 lies past the end of the one-character line, so the field is empty and Missing.
    flat.SetCurrentLine("x");  // the columns lie beyond the line
    char status = 0;
    EXPECT_EQ(flat.GetCharField(0, status), "");
    EXPECT_EQ(status, 'M');
    flat.SetCurrentLine("xx ab ");
    EXPECT_EQ(flat.GetCharField(0, status), " ab ");  // as it stands
    EXPECT_EQ(status, 'G');
    flat.SetCurrentLine("xx NULL ");
    EXPECT_EQ(flat.GetCharField(0, status), " NULL ");  // stored as written, but missing
    EXPECT_EQ(status, 'M');
    // An empty list of markers reads every text as it stands.
    layout.Reading.SetMarkers({});
    EXPECT_EQ(flat.GetCharField(0, status), " NULL ");
    EXPECT_EQ(status, 'G');
    flat.SetCurrentLine("xxNA");
    // With the marker list emptied, "NA" is no longer Missing and fails as an Integer instead.
    EXPECT_EQ(flat.GetIntField(0, status), 0);
    EXPECT_EQ(status, 'I');
}

TEST(CreateImportFile, CharacterFieldSkipAndClusterStatus) {
    WriterRun run;
    // A Skip variable uses its columns 0 to 5 in the input but writes nothing to the record.
    AddVar(run.Layout, "Gone", TYPE_SKIP, 0, 5);
    AddVar(run.Layout, "Word", TYPE_CHARACTER, 5, 9);
    ASSERT_EQ(run.Create("01234abcdef\n012345\n0123\n"), 0);
    const auto& b = run.Bytes;
    // Record: 2 + (5 + 2) + (4 + 2) = 15 bytes; Skip wrote nothing.
    EXPECT_EQ(Int32At(b, 0), 9 + 3 * 15);
    const std::string r0(b.begin() + 13, b.begin() + 28);
    // The four-character field takes five bytes, the last one zero, then its status. The four 0xff
    // bytes are the Cluster value -1.
    EXPECT_EQ(r0, std::string("  abcd\0G ", 9) + std::string("\xff\xff\xff\xffG ", 6));
    const std::string r1(b.begin() + 28, b.begin() + 43);
    // "012345" reaches only column 5, so the field holds "5" padded with zero bytes.
    EXPECT_EQ(r1, std::string("  5\0\0\0\0G ", 9) + std::string("\xff\xff\xff\xffG ", 6));
    const std::string r2(b.begin() + 43, b.begin() + 58);  // missing, and so is Cluster
    // The line "0123" ends before column 5: the field is empty and Missing, and the Cluster status
    // follows it to M.
    EXPECT_EQ(r2, std::string("  \0\0\0\0\0M ", 9) + std::string("\xff\xff\xff\xffM ", 6));
}

TEST(CreateImportFile, NoKeptVariableGivesGoodClusterStatus) {
    WriterRun run;
    AddVar(run.Layout, "Gone", TYPE_SKIP, 0, 5);
    ASSERT_EQ(run.Create("abc\n"), 0);
    // With no kept field, a record is just the two leading bytes, the Cluster value and a good
    // status: 8 bytes.
    EXPECT_EQ(std::string(run.Bytes.begin() + 13, run.Bytes.begin() + 21),
              std::string("  \xff\xff\xff\xffG ", 8));
}

// Lines that carry no record are passed over, those that cannot be read are skipped and
// counted, and the counts make the closing note.
TEST(CreateImportFile, EmptyLongAndControlLinesAreSkippedAndCounted) {
    struct Case {
        std::string input;
        std::string option;
        std::vector<int> values;
        std::string note;
    };
    const std::string tooLong(20000, '7');
    // Blank lines and a skipped first line count toward "lines" but are not reported as skipped.
    // The 20000-character line and lines holding the bytes 0x01 or 0x7f are skipped and counted,
    // and the note names the first one. A tab plus trailing spaces is accepted, and CRLF endings
    // and a missing final newline still give every record.
    const Case cases[] = {
        {"id\n1\n2\n", "SKIP_FIRST_LINE", {1, 2}, "2 records written from 3 lines"},
        {"\n1\n2\n\n\n3\n", "", {1, 2, 3}, "3 records written from 6 lines"},
        {"id\n1\n" + tooLong + "\n3\n",
         "SKIP_FIRST_LINE",
         {1, 3},
         "2 records written from 4 lines; 1 lines skipped (first: line 3, too long)"},
        {"1\n2\x01\n3\x7f\n4  \t\n" + tooLong + "\n",
         "",
         {1, 4},
         "2 records written from 5 lines; 3 lines skipped (first: line 2, a control character)"},
        {"1\r\n2\r\n3", "", {1, 2, 3}, "3 records written from 3 lines"},  // no final feed
    };
    for (const Case& c : cases) {
        WriterRun run;
        AddVar(run.Layout, "n", TYPE_INTEGER, 0, 3);
        WriteFileText("in.txt", c.input);
        ImportFlat writer("out.ydf", run.Layout, "in.txt");
        // The variable count is passed directly; it equals the one variable added above.
        ASSERT_EQ(writer.CreateImportFile(nullptr, 1, c.option, "raw.dat"), 0);
        EXPECT_EQ(writer.Counts().Note(), c.note);
        BdfFile file("out.ydf");
        ASSERT_EQ(file.Open(), 0);
        std::vector<int> values;
        char status;
        while (file.ReadNextLine(0) > 0)
            values.push_back(file.GetInt(0, status));
        EXPECT_EQ(values, c.values) << c.note;
        // Skipped lines are reported only through the note, never as a shown message.
        EXPECT_TRUE(run.Shown.Shown.empty());
    }
}

// Bytes 128 to 255 are text: they pass into a character field unchanged.
TEST(CreateImportFile, HighBytesPassIntoCharacterFields) {
    WriterRun run;
    AddVar(run.Layout, "t", TYPE_CHARACTER, 0, 8);
    // A multi-byte sequence counts as several columns, so eight columns hold both words in full.
    ASSERT_EQ(run.Create("Z\xc3\xbcrich\nS\xe8te\n"), 0);
    BdfFile file("out.ydf");
    ASSERT_EQ(file.Open(), 0);
    ASSERT_GT(file.ReadNextLine(0), 0);
    EXPECT_EQ(std::string(file.GetChar(0)), "Z\xc3\xbcrich");
    ASSERT_GT(file.ReadNextLine(0), 0);
    EXPECT_EQ(std::string(file.GetChar(0)), "S\xe8te");
}

TEST(CreateImportFile, NoRecordIsAnErrorAndLeavesNoFile) {
    // Each input holds no readable record: nothing, only blank lines, or a control-character line
    // plus a blank line.
    const std::string inputs[] = {"", "\n\n", "\x01\n\n"};
    const std::string notes[] = {"0 records written from 0 lines", "0 records written from 2 lines",
                                 "0 records written from 2 lines; 1 lines skipped (first: line "
                                 "1, a control character)"};
    for (int i = 0; i < 3; ++i) {
        WriterRun run;
        AddVar(run.Layout, "n", TYPE_INTEGER, 0, 3);
        // A file already there from before must be gone after the refusal, which shows the failed
        // run removes its output.
        WriteFileText("out.ydf", "old");
        EXPECT_EQ(run.Create(inputs[i]), -1);
        EXPECT_TRUE(run.Bytes.empty());
        ASSERT_EQ(run.Shown.Shown.size(), 1u);
        EXPECT_EQ(run.Shown.Shown[0].first,
                  "The input holds no record: " + notes[i] + ". No mining file was written.");
    }
}

// Faults that only reached the log are told to the user.
TEST(CreateImportFile, OutputAndColumnFaultsAreTold) {
    {
        WriterRun run;
        AddVar(run.Layout, "n", TYPE_INTEGER, 0, 3);
        WriteFileText("in.txt", "1\n");
        // The output folder does not exist, so opening the output fails and the failure reaches
        // both the user and the log.
        ImportFlat writer("no/such/dir/out.ydf", run.Layout, "in.txt");
        EXPECT_EQ(writer.CreateImportFile(nullptr, 1, "", "raw.dat"), -1);
        ASSERT_EQ(run.Shown.Shown.size(), 1u);
        EXPECT_EQ(run.Shown.Shown[0],
                  std::make_pair(std::string("Can't open Output File: no/such/dir/out.ydf"),
                                 std::string("Note")));
        EXPECT_NE(run.Box.LogText().find(
                      "ImportFlat::CreateImportFile() - Can't open Output File: no/such/dir/"),
                  std::string::npos);
    }
    {
        WriterRun run;
        // A begin column after the end column is refused before any record is written.
        AddVar(run.Layout, "n", TYPE_INTEGER, 5, 3);
        EXPECT_EQ(run.Create("1\n"), -1);
        ASSERT_EQ(run.Shown.Shown.size(), 1u);
        EXPECT_EQ(run.Shown.Shown[0],
                  std::make_pair(std::string("Invalid columns of n: 5 to 3"), std::string("Note")));
    }
}

TEST(CreateImportFile, RefusalsLeaveNoFileBehind) {
    {
        WriterRun run;
        AddVar(run.Layout, "n", TYPE_INTEGER, 0, 3);
        // An option the writer does not know is refused and logged, and no file is left behind.
        EXPECT_EQ(run.Create("1\n", "SKIP_LINES"), -1);
        EXPECT_NE(
            run.Box.LogText().find("ImportFlat::CreateImportFile() - Invalid Option: SKIP_LINES\n"),
            std::string::npos);
        EXPECT_TRUE(run.Bytes.empty());
    }
    {
        WriterRun run;  // a text too wide for the mining file's reader; an old file stays as it was
        WriteFileText("out.ydf", "old");
        // The width check runs before the output is opened, so the earlier "old" file stays
        // untouched.
        AddVar(run.Layout, "t", TYPE_CHARACTER, 0, MAX_CHARACTER_WIDTH + 1);
        EXPECT_EQ(run.Create("abc\n"), -1);
        EXPECT_EQ(ReadFileText("out.ydf"), "old");
        ASSERT_EQ(run.Shown.Shown.size(), 1u);
        EXPECT_NE(run.Shown.Shown[0].first.find("at most 997 characters"), std::string::npos);
    }
    {
        WriterRun run;  // the DataLength limit, lowered so that the third record passes it
        AddVar(run.Layout, "n", TYPE_INTEGER, 0, 3);
        // One Integer gives 14-byte records (2 + 4 + 2 + 4 + 2). The limit is 9 + 28 + 13 = 50:
        // after two records DataLength is 37, and the third would make it 51.
        EXPECT_EQ(run.Create("1\n2\n3\n4\n", "", 9 + 2 * 14 + 13), -1);
        EXPECT_TRUE(run.Bytes.empty());
        ASSERT_EQ(run.Shown.Shown.size(), 1u);
        EXPECT_EQ(run.Shown.Shown[0].first,
                  "The records would pass 50 bytes, the most a mining file can count, at input "
                  "line 3. No mining file was written.");
    }
    {
        WriterRun run;  // cancelled on the 100th line
        RecordingProgress progress;
        progress.CancelAfter = 3;  // title, label, then the first count
        AddVar(run.Layout, "n", TYPE_INTEGER, 0, 3);
        std::string input;
        for (int i = 0; i < 250; ++i)
            input += "1\n";
        // Cancellation returns -2, unlike the -1 of the other refusals, and also leaves no file.
        EXPECT_EQ(run.Create(input, "", MAX_DATA_LENGTH, &progress), -2);
        EXPECT_TRUE(run.Bytes.empty());
        EXPECT_EQ(progress.Events.at(0),
                  std::make_pair(std::string("title"), std::string("Creating File")));
        EXPECT_EQ(progress.Events.at(2), std::make_pair(std::string("text"), std::string("100")));
    }
}

}  // namespace
