// Delimited files as other tools write them (tests/data/csv, see its README): each is imported
// whole, base scan included, and its statistics are compared with the test's own reading of
// the file, a plain character-by-character parser that shares nothing with the builder's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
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
                const std::string value = k < row.size() ? row[k] : "";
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
                // Every record counts in the base mean, a missing value as 0.
                const double mean = sum / static_cast<double>(rows.size());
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
