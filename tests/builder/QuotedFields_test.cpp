// Delimited input with quoted fields: the field cutter, records that span lines, the sample's
// switch-on, and whole imports of quoted files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/CsvFields.h"
#include "ClassBuilder/core/ImportCounts.h"
#include "ClassBuilder/core/ImportJob.h"
#include "ClassBuilder/core/RawRecords.h"
#include "classlib/mining/BdfFile.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Joined(const std::vector<std::string_view>& fields) {
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k)
        out += (k ? "|" : "") + std::string(fields[k]);
    return out;
}

// Every record of a mining file whose variables are all Character, values joined by '|'.
std::vector<std::string> CharacterRecords(const std::string& path) {
    BdfFile file(path);
    EXPECT_EQ(file.Open(), 0);
    const int variables = file.GetProfile()->GetEntryCount() - 1;
    std::vector<std::string> records;
    while (file.ReadNextLine(0) > 0) {
        std::string record;
        for (int k = 0; k < variables; ++k)
            record += (k ? "|" : "") + std::string(file.GetChar(k));
        records.push_back(record);
    }
    return records;
}

}  // namespace

TEST(CsvFields, CutsQuotedFieldsAsWritten) {
    struct Case {
        const char* record;
        char delimiter;
        const char* fields;
        bool complete;
    };
    const Case cases[] = {
        {"a,b,c", ',', "a|b|c", true},
        {"\"Smith, John\",42", ',', "Smith, John|42", true},
        {"\"say \"\"hi\"\"\",x", ',', "say \"hi\"|x", true},
        {"\"\",\"\"\"\"", ',', "|\"", true},
        {"a\"b,c", ',', "a\"b|c", true},            // a quote inside a field is a character
        {"\"ab\"cd,e", ',', "abcd|e", true},        // text after the closing quote stays
        {"\"a\"\"b\"cd,e", ',', "a\"bcd|e", true},  // after a doubled quote too
        {"a,b,", ',', "a|b", true},                 // a trailing delimiter adds no field
        {"a,,b", ',', "a||b", true},
        {"\"line one\nline two\",3", ',', "line one\nline two|3", true},
        {"1,\"open, still", ',', "1|open, still", false},
        {"x;\"1;5\";y", ';', "x|1;5|y", true},
        {"  a   \"b c\"  d ", ' ', "a|b c|d", true},
        {"\"t\ta\"\tb", '\t', "t\ta|b", true},
    };
    CsvFields csv;
    for (const Case& c : cases) {
        EXPECT_EQ(csv.Split(c.record, c.delimiter), c.complete) << c.record;
        EXPECT_EQ(Joined(csv.Fields), c.fields) << c.record;
        EXPECT_EQ(CsvFields::EndsOpen(c.record, c.delimiter), !c.complete) << c.record;
    }
    EXPECT_TRUE(CsvFields::QuotesDelimiter("1,\"a,b\"", ','));
    EXPECT_FALSE(CsvFields::QuotesDelimiter("1,\"a;b\",\"c\"", ','));
    EXPECT_FALSE(CsvFields::QuotesDelimiter("1,a\"b,c\"", ','));  // no quoted field
}

// Records that span lines, CRLF line ends and a byte-order mark; every line is counted.
TEST(RawRecords, JoinsTheLinesOfAQuotedValue) {
    Sandbox box;
    WriteFileText("in.csv",
                  "\xEF\xBB\xBFid,note\r\n1,\"two\r\n\r\nlines\"\r\n2,\"a \"\"b\"\"\"\r\n"
                  "3,\"never closed\nx\n");
    std::FILE* f = std::fopen("in.csv", "rb");
    ASSERT_NE(f, nullptr);
    RawRecords records(f, 5000, true, ',');
    ImportCounts counts;
    std::vector<std::string> seen;
    std::string_view record;
    for (int n; (n = records.Next(record, &counts)) != -1;) {
        EXPECT_EQ(n, static_cast<int>(record.size()));
        seen.emplace_back(record);
    }
    std::fclose(f);
    EXPECT_EQ(seen, (std::vector<std::string>{"id,note", "1,\"two\n\nlines\"", "2,\"a \"\"b\"\"\"",
                                              "3,\"never closed\nx"}));
    EXPECT_EQ(counts.Lines, 7);
}

TEST(RawRecords, AQuotedValueLongerThanTheCapacityIsTooLong) {
    Sandbox box;
    WriteFileText("in.csv", "1,\"" + Repeat("abc\n", 10) + "\"\n2,b\n");
    std::FILE* f = std::fopen("in.csv", "rb");
    ASSERT_NE(f, nullptr);
    RawRecords records(f, 20, true, ',');
    std::string_view record;
    EXPECT_EQ(records.Next(record), 0);
    EXPECT_FALSE(record.empty());
    EXPECT_GE(records.FullLength(), 20u);
    std::fclose(f);
}

// The sample switches quoted fields on when a quoted field holds the delimiter, unless the
// user chose; the layout then counts the protected field as one.
TEST(Builder, QuotedDelimiterInTheSampleSwitchesQuotedFieldsOn) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", "name,age\n" + Repeat("\"Smith, John\",42\n", 11));
    struct Case {
        QuotedFieldsChoice choice;
        bool quoted;
        int variables;
    };
    for (const Case c :
         {Case{QuotedFieldsChoice::Automatic, true, 2}, Case{QuotedFieldsChoice::On, true, 2},
          Case{QuotedFieldsChoice::Off, false, 3}}) {
        Builder builder;
        builder.DataFileName = "in.csv";
        builder.Layout.FixedMode = false;
        builder.Layout.FirstLineNames = true;
        builder.Quoting = c.choice;
        ASSERT_EQ(builder.ParseTry(), 0);
        EXPECT_EQ(builder.Layout.QuotedFields, c.quoted);
        EXPECT_EQ(builder.Layout.VariableCount, c.variables);
        if (c.quoted) {
            EXPECT_EQ(builder.Layout.Variables[0].FieldLength, 11);
            EXPECT_EQ(builder.Layout.Variables[1].Type, TYPE_INTEGER);
        }
    }
    // Fixed mode never reads quotes.
    Builder fixed;
    fixed.DataFileName = "in.csv";
    ASSERT_EQ(fixed.ParseTry(), 0);
    EXPECT_FALSE(fixed.Layout.QuotedFields);
    EXPECT_TRUE(shown.Shown.empty());
}

// Whole imports: quoted values with delimiters, doubled quotes and line breaks, a semicolon
// file with decimal commas kept as text, a byte-order mark and CRLF line ends.
TEST(ImportFile, QuotedFieldFilesKeepEveryValue) {
    struct Case {
        const char* what;
        std::string input;
        char delimiter;
        std::vector<std::string> tail;  // the records after the eleven sample ones
        const char* note;
    };
    const std::string sample = Repeat("\"Doe, Jane\",1\r\n", 11);
    const Case cases[] = {
        {"quoted commas and quotes",
         "\xEF\xBB\xBF" + sample + "\"say \"\"hi\"\"\",2\r\n,3\r\n",
         ',',
         {"say \"hi\"|2", "|3"},
         "13 records written from 13 lines"},
        {"line break in a value",
         sample + "\"two\r\nlines\",4\r\n5,6\r\n",
         ',',
         {"two\nlines|4", "5|6"},
         "13 records written from 14 lines"},
        {"semicolons",
         Repeat("\"Doe; Jane\";1,5\n", 11) + "x;\"2,25\"\n",
         ';',
         {"x|2,25"},
         "12 records written from 12 lines"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        RecordingMessages shown;
        WriteFileText("in.csv", c.input);
        Builder builder;
        builder.DataFileName = "in.csv";
        builder.Layout.FixedMode = false;
        builder.Layout.Delimiter = c.delimiter;
        ASSERT_EQ(builder.ParseTry(), 0) << c.what;
        ASSERT_TRUE(builder.Layout.QuotedFields) << c.what;
        for (int k = 0; k < builder.Layout.VariableCount; ++k)
            builder.Layout.Variables[k].Type = TYPE_CHARACTER;
        ImportJob job(builder);
        ASSERT_EQ(job.WriteMiningFile("out.ydf", nullptr), 0) << c.what;
        EXPECT_EQ(job.ClosingNote(), c.note) << c.what;
        std::vector<std::string> records = CharacterRecords("out.ydf");
        ASSERT_EQ(records.size(), 11 + c.tail.size()) << c.what;
        EXPECT_EQ(records[0], c.delimiter == ';' ? "Doe; Jane|1,5" : "Doe, Jane|1") << c.what;
        EXPECT_EQ(std::vector<std::string>(records.begin() + 11, records.end()), c.tail) << c.what;
        EXPECT_TRUE(shown.Shown.empty()) << c.what;
    }
}
