// Delimited files as other tools write them (tests/data/csv, see its README): each is imported
// whole, base scan included, and its statistics are compared with the test's own reading of
// the file, a plain character-by-character parser that shares nothing with the builder's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ClassBuilder/core/RawImport.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/ProfileEntry.h"
#include "tests/support/TestSupport.h"

namespace {

using Row = std::vector<std::string>;

// One line into fields: quoted fields ("" is a quote) for quoting, blank runs for ' '.
Row SplitLine(const std::string& line, char delimiter, bool quoting) {
    Row fields;
    std::string field;
    bool inQuotes = false;
    bool any = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (quoting && c == '"' && field.empty()) {
            inQuotes = true;
            any = true;
        } else if (c == delimiter) {
            if (delimiter != ' ' || any || !field.empty())
                fields.push_back(field);
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.empty())
        fields.push_back(field);
    return fields;
}

std::vector<Row> ReadRows(const std::string& path, char delimiter, bool quoting) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);  // the names
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            rows.push_back(SplitLine(line, delimiter, quoting));
    }
    return rows;
}

// What analysts' tools read as a missing value.
bool IsMissingMarker(const std::string& text) {
    for (const char* marker :
         {"NA", "N/A", "n/a", "NaN", "nan", "null", "NULL", "None", "#N/A", "?"})
        if (text == marker)
            return true;
    return false;
}

bool IsNumber(const std::string& text) {
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

}  // namespace

TEST(RealCsvFiles, StatisticsAgreeWithAnIndependentReading) {
    struct Case {
        const char* file;
        char delimiter;
        bool quoting;  // what the sample must switch on by itself
    };
    const Case cases[] = {
        {"sarimax_coverage.csv", ',', true},   {"modechoice.csv", ';', false},
        {"anes96.tsv", '\t', false},           {"co2.csv", ',', false},
        {"linnerud_exercise.txt", ' ', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Sandbox box;
        RawImport::Settings settings;
        settings.RawFile = std::string(KOLVANE_SOURCE_DIR "/tests/data/csv/") + c.file;
        settings.MiningFile = "out.ydf";
        settings.Delimiter = c.delimiter;
        settings.FirstLineNames = true;
        const RawImport::Result r = RawImport::Run(settings, nullptr);
        ASSERT_EQ(r.Status, RawImport::Step::Done);
        EXPECT_EQ(r.QuotedFieldsFound, c.quoting);
        EXPECT_TRUE(r.SkippedNote.empty()) << r.SkippedNote;

        const std::vector<Row> rows = ReadRows(settings.RawFile, c.delimiter, c.quoting);
        BdfFile file("out.ydf");
        ASSERT_EQ(file.Open(), 0);
        const Profile& p = *file.GetProfile();
        ASSERT_EQ(p.GetLineCount(), static_cast<int>(rows.size()));
        std::size_t columns = 0;
        for (const Row& row : rows)
            columns = std::max(columns, row.size());
        ASSERT_EQ(p.GetVariableCount(), static_cast<int>(columns));
        for (std::size_t k = 0; k < columns; ++k) {
            SCOPED_TRACE(k);
            double sum = 0;
            int blanks = 0;
            bool numeric = true;
            std::set<std::string> values;
            for (const Row& row : rows) {
                std::string value = k < row.size() ? row[k] : "";
                if (IsMissingMarker(value))
                    value.clear();
                if (value.empty())
                    ++blanks;
                else if (IsNumber(value))
                    sum += std::strtod(value.c_str(), nullptr);
                else
                    numeric = false;
                if (!value.empty())
                    values.insert(value);
            }
            const int column = static_cast<int>(k);
            EXPECT_EQ(p.GetMissingCount(column), blanks);
            if (numeric) {
                EXPECT_NE(p.GetType(column), 'C');
                // The base mean is that of the values that are there.
                const double mean = sum / static_cast<double>(rows.size() - blanks);
                EXPECT_NEAR(p.GetBaseMean(column), mean, 1e-9 * (1 + std::fabs(mean)));
            } else {
                EXPECT_EQ(p.GetType(column), 'C');
                // The profile keeps at most PROFILE_MAX_CATEGORIES of them.
                EXPECT_EQ(p.GetCategoryCount(column),
                          std::min(static_cast<int>(values.size()), PROFILE_MAX_CATEGORIES));
            }
        }
        // The first record's values as the file holds them, quotes and all removed.
        ASSERT_GT(file.ReadNextLine(0), 0);
        for (std::size_t k = 0; k < rows[0].size(); ++k) {
            const int column = static_cast<int>(k);
            if (p.GetType(column) == 'C') {
                EXPECT_EQ(file.GetChar(column), rows[0][k]);
            }
        }
    }
}

// Files as analysts meet them, each crafted to show one reading: the whole file decides the
// columns and types after the sample, numbers and missing values are read as written, and the
// note says what the whole file changed.
TEST(RealCsvFiles, TheWholeFileDecides) {
    const auto lines = [](int n, const std::function<std::string(int)>& line) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += line(i) + "\n";
        return text;
    };
    const auto number = [](int i) { return std::to_string(i); };
    struct Case {
        const char* what;
        std::string content;
        std::string names;  // the variables' names, '|' between them
        std::string types;  // their type letters
        std::string note;   // a line the note must hold ("" for no note at all)
    };
    const Case cases[] = {
        {"column filled after the sample",
         "id,code,value\n" + lines(10, [&](int i) { return number(i) + ",," + number(i); }) +
             "11,A,11\n12,B,12\n",
         "id|code|value", "ICI", "column code: blank in the sample, Character in the whole file"},
        {"column blank in every line", "x,y,z\n" + lines(12, [](int) { return "1,,2"; }), "x|y|z",
         "IRI", "column y: blank in the sample, Decimal in the whole file"},
        {"quoted delimiter after the sample",
         "name,city,lat\n" +
             lines(11, [&](int i) { return "n" + number(i) + ",c" + number(i) + ",1.5"; }) +
             "\"Smith, John\",York,2.5\n",
         "name|city|lat", "CCR",
         "quoted fields switched on: a quoted field holds the delimiter (first: line 13)"},
        {"integers beyond 32 bits",
         "id,volume\n" + lines(11, [&](int i) { return number(i) + ",3000000000"; }), "id|volume",
         "IR", ""},
        {"exponents after the sample",
         "age,p\n" + lines(11, [&](int i) { return number(i) + ",0.0" + number(i); }) +
             "12,9.40E-05\n13,+1.5e+02\n",
         "age|p", "IR", ""},
        {"missing value markers",
         "ozone,temp,who\n41,67,a\nNA,72,NA\n" +
             lines(10, [&](int i) { return number(20 + i) + ",+" + number(60 + i) + ",b"; }) +
             "null,?,#N/A\n",
         "ozone|temp|who", "IIC", ""},
        {"a text in a numeric column",
         "cyl,hp\n" + lines(12, [&](int i) { return number(i) + "," + number(100 + i); }) +
             "rotary,110\n",
         "cyl|hp", "II", "1 value was not a number (first: line 14, column cyl: 'rotary')"},
        {"row names",
         "region,palmitic\n" +
             lines(11, [&](int i) { return number(i) + ",North," + number(1000 + i); }),
         "row|region|palmitic", "ICI", "the names belong to the last fields"},
        {"short file", "a,b\n1,x\n2,y\n", "a|b", "IC", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        WriteFileText("in.csv", c.content);
        RawImport::Settings settings;
        settings.RawFile = "in.csv";
        settings.MiningFile = "out.ydf";
        settings.Delimiter = ',';
        settings.FirstLineNames = true;
        const RawImport::Result r = RawImport::Run(settings, nullptr);
        ASSERT_EQ(r.Status, RawImport::Step::Done);
        if (c.note.empty())
            EXPECT_EQ(r.SkippedNote, "");
        else
            EXPECT_NE(r.SkippedNote.find(c.note), std::string::npos) << r.SkippedNote;
        BdfFile file("out.ydf");
        ASSERT_EQ(file.Open(), 0);
        const Profile& p = *file.GetProfile();
        std::string names, types;
        for (int k = 0; k < p.GetVariableCount(); ++k) {
            names += (k ? "|" : "") + p.GetName(k);
            types += static_cast<char>(p.GetType(k));
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(types, c.types);
    }
}

// What the readings above give in detail: the values, their statuses and the base figures.
TEST(RealCsvFiles, ValuesAsWritten) {
    Sandbox box;
    RawImport::Settings settings;
    settings.RawFile = "in.csv";
    settings.MiningFile = "out.ydf";
    settings.Delimiter = ',';
    settings.FirstLineNames = true;
    std::string content = "ozone,p,volume,who\n41,1,3000000000,a\nNA,2,12,NA\n";
    for (int i = 1; i <= 10; ++i)
        content += std::to_string(20 + i) + "," + std::to_string(i) + ",5,b\n";
    content += "50,9.40E-05,1.1e10,\"first\rsecond, third\"\n";
    WriteFileText("in.csv", content);
    ASSERT_EQ(RawImport::Run(settings, nullptr).Status, RawImport::Step::Done);
    BdfFile file("out.ydf");
    ASSERT_EQ(file.Open(), 0);
    const Profile& p = *file.GetProfile();
    ASSERT_EQ(p.GetLineCount(), 13);
    // The base figures of ozone are those of its twelve numbers.
    EXPECT_EQ(p.GetMissingCount(0), 1);
    EXPECT_EQ(p.GetBaseCount(0), 12);
    EXPECT_DOUBLE_EQ(p.GetBaseMean(0), (41 + 255 + 50) / 12.0);
    EXPECT_EQ(p.GetBaseMinInt(0), 21);
    EXPECT_EQ(p.GetBaseMinReal(1), 9.40E-05);
    EXPECT_EQ(p.GetBaseMaxReal(2), 1.1e10);
    // A marker in a character column is missing, and no category.
    EXPECT_EQ(p.GetMissingCount(3), 1);
    EXPECT_EQ(p.GetCategoryCount(3), 3);
    char status = 0;
    for (int r = 0; r < 13; ++r)
        ASSERT_GT(file.ReadNextLine(0), 0);
    EXPECT_EQ(file.GetChar(3), "first\rsecond, third");
    EXPECT_EQ(file.GetReal(2, status), 1.1e10);
    EXPECT_EQ(status, 'G');

    // An empty list of markers reads "NA" as the text it is.
    settings.MissingMarkers.clear();
    settings.MiningFile = "plain.ydf";
    ASSERT_EQ(RawImport::Run(settings, nullptr).Status, RawImport::Step::Done);
    BdfFile plain("plain.ydf");
    ASSERT_EQ(plain.Open(), 0);
    EXPECT_EQ(plain.GetProfile()->GetType(0), 'C');
}
