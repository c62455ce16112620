#include "ClassBuilder/core/FieldScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"

namespace {

struct Cut {
    std::vector<std::string> Fields;
    std::vector<int> Types;
};

// What the field-by-field token reader and DetectType give.
Cut OneByOne(std::string_view line, char delimiter, std::size_t limit) {
    Cut r;
    std::string_view field;
    std::size_t pos = 0;
    while (auto next = GetDelimitedToken(line.substr(pos), delimiter, field, limit)) {
        r.Fields.emplace_back(field);
        r.Types.push_back(DetectType(field));
        pos += *next;
    }
    return r;
}

// The fields FieldScanner::Walk hands out, each with the blank type; nullopt when it refuses.
std::optional<Cut> Walked(std::string_view line, char delimiter, std::size_t limit) {
    struct Fields {
        std::string_view Line;
        Cut Out;
        void Put(std::uint32_t begin, std::uint32_t end) {
            Out.Fields.emplace_back(Line.substr(begin, end - begin));
            Out.Types.push_back(-1);
        }
    } fields{line, {}};
    if (!FieldScanner::Walk(line, delimiter, limit, fields))
        return std::nullopt;
    return fields.Out;
}

Cut Scanned(const FieldScanner& scanner, std::string_view line) {
    Cut r;
    for (const FieldScanner::Field& f : scanner.Fields()) {
        r.Fields.emplace_back(line.substr(f.Begin, f.End - f.Begin));
        r.Types.push_back(f.Type);
    }
    return r;
}

class Generator {
  public:
    std::uint32_t Next(std::uint32_t n) {
        State_ = State_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(State_ >> 33) % n;
    }

    // A line of fields that are mostly numbers or nearly numbers (a stray sign, blank, second
    // full stop, letter or high byte), with empty and blank fields, long fields across the
    // 64-character words, delimiters at either end, and now and then anything at all.
    std::string Line(char delimiter) {
        std::string line;
        if (Next(8) == 0) {
            const std::string anything = "0123456789..+- \t\"aZ\xe9\xff\x01";
            const std::uint32_t length = Next(300);
            for (std::uint32_t i = 0; i < length; ++i)
                line.push_back(Next(5) == 0 ? delimiter : anything[Next(anything.size())]);
            return line;
        }
        const std::uint32_t fields = Next(30);
        for (std::uint32_t f = 0; f < fields; ++f) {
            if (f > 0 || Next(10) == 0)
                line.push_back(delimiter);
            Field(line);
        }
        if (Next(6) == 0)
            line.push_back(delimiter);
        // Lengths at and beside the 16-, 32- and 64-character edges.
        if (Next(3) == 0) {
            const std::size_t edge = 16 * (1 + Next(12)) - 1 + Next(3);
            line.resize(edge, Next(2) == 0 ? ' ' : '7');
        }
        return line;
    }

  private:
    void Field(std::string& line) {
        const std::uint32_t kind = Next(10);
        if (kind == 0)
            return;  // empty
        if (kind == 1) {
            line.append(1 + Next(70), ' ');
            return;
        }
        line.append(Next(4) == 0 ? Next(70) : 0, ' ');
        if (Next(3) == 0)
            line.push_back("+-."[Next(3)]);
        const std::uint32_t digits = Next(5) == 0 ? Next(90) : Next(8);
        for (std::uint32_t i = 0; i < digits; ++i)
            line.push_back(static_cast<char>('0' + Next(10)));
        if (Next(3) == 0)
            line.push_back('.');
        line.append(Next(4), '5');
        if (Next(4) == 0)
            line.push_back(" .+-xA\xb0\x7f"[Next(8)]);
        if (Next(4) == 0)
            line.append(Next(3), '9');
    }

    std::uint64_t State_ = 42;
};

// Per column the widest field and the types seen (bit type + 1), as FieldScanner::Tally keeps
// them.
struct Tallies {
    std::vector<std::int32_t> Widths = std::vector<std::int32_t>(5000, 0);
    std::vector<std::uint8_t> Types = std::vector<std::uint8_t>(5000, 0);

    void Take(const Cut& cut) {
        for (std::size_t c = 0; c < cut.Fields.size(); ++c) {
            Widths[c] = std::max(Widths[c], static_cast<std::int32_t>(cut.Fields[c].size()));
            Types[c] |= static_cast<std::uint8_t>(1u << (cut.Types[c] + 1));
        }
    }
};

// Every variant this processor runs cuts and types every line as the token reader and
// DetectType do, and refuses exactly the lines that are no plain case; its tally over the lines
// holds what their fields hold, and the walk finds the same fields. Among the delimiters are
// characters that are themselves digits, signs or full stops elsewhere.
TEST(FieldScanner, EveryVariantAgreesWithTheTokenReader) {
    for (const FieldScanner::Variant& variant : FieldScanner::SupportedVariants()) {
        SCOPED_TRACE(variant.Name);
        FieldScanner scanner(variant);
        Generator generator;
        Tallies wantTally;
        Tallies gotTally;
        Tallies scratch;
        int scanned = 0;
        for (int i = 0; i < 300000; ++i) {
            const char delimiter = i % 16 == 0 ? ".-7;"[generator.Next(4)] : ",\t"[i % 2];
            const std::string line = generator.Line(delimiter);
            const std::size_t limit = generator.Next(10) == 0 ? 100 : 4999;
            const bool withTypes = i % 5 != 0;
            if (!scanner.Scan(line, delimiter, limit, withTypes)) {
                ASSERT_TRUE(line.find('"') != std::string::npos || line.size() >= limit) << line;
                ASSERT_EQ(scanner.Tally(line, delimiter, limit, scratch.Widths.data(),
                                        scratch.Types.data()),
                          FieldScanner::Refused)
                    << line;
                ASSERT_FALSE(Walked(line, delimiter, limit)) << line;
                continue;
            }
            ++scanned;
            Cut want = OneByOne(line, delimiter, limit);
            if (withTypes) {
                wantTally.Take(want);
                ASSERT_EQ(scanner.Tally(line, delimiter, limit, gotTally.Widths.data(),
                                        gotTally.Types.data()),
                          want.Fields.size());
            } else {
                want.Types.assign(want.Types.size(), -1);
                const std::optional<Cut> walked = Walked(line, delimiter, limit);
                ASSERT_TRUE(walked) << line;
                ASSERT_EQ(walked->Fields, want.Fields) << "line: [" << line << "] " << delimiter;
            }
            const Cut got = Scanned(scanner, line);
            ASSERT_EQ(got.Fields, want.Fields) << "line: [" << line << "] " << delimiter;
            ASSERT_EQ(got.Types, want.Types) << "line: [" << line << "] " << delimiter;
        }
        EXPECT_GT(scanned, 200000);
        EXPECT_EQ(gotTally.Widths, wantTally.Widths);
        EXPECT_EQ(gotTally.Types, wantTally.Types);
    }
}

TEST(FieldScanner, FieldsAndTypesOfSmallLines) {
    constexpr int I = TYPE_INTEGER, C = TYPE_CHARACTER, D = TYPE_DECIMAL;
    const struct {
        const char* Line;
        std::vector<std::string> Fields;
        std::vector<int> Types;
    } cases[] = {
        {"", {}, {}},
        {",", {""}, {-1}},
        {",,", {"", ""}, {-1, -1}},
        {"1,", {"1"}, {I}},
        {" 12,-3.5,+,.,-.", {" 12", "-3.5", "+", ".", "-."}, {I, D, I, D, D}},
        {"1.2.3,1 2,5-,a1,  ,12 ", {"1.2.3", "1 2", "5-", "a1", "  ", "12 "}, {C, C, C, C, -1, C}},
    };
    FieldScanner scanner;
    for (const auto& c : cases) {
        ASSERT_TRUE(scanner.Scan(c.Line, ',', 4999, true)) << c.Line;
        const Cut got = Scanned(scanner, c.Line);
        EXPECT_EQ(got.Fields, c.Fields) << c.Line;
        EXPECT_EQ(got.Types, c.Types) << c.Line;
    }
    EXPECT_FALSE(scanner.Scan("a b", ' ', 4999, true));  // the blank delimiter is never plain
    EXPECT_FALSE(scanner.Scan("a,\"b\"", ',', 4999, true));
    EXPECT_FALSE(scanner.Scan("a,b", ',', 3, true));  // would be cut at the limit
}

}  // namespace
