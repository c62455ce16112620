#include "ClassBuilder/core/FieldScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"

namespace {

struct Reference {
    std::vector<std::string> Fields;
    std::vector<int> Types;
};

// What the field-by-field token reader and DetectType give.
Reference OneByOne(std::string_view line, char delimiter, std::size_t limit) {
    Reference r;
    std::string_view field;
    std::size_t pos = 0;
    while (auto next = GetDelimitedToken(line.substr(pos), delimiter, field, limit)) {
        r.Fields.emplace_back(field);
        r.Types.push_back(DetectType(field));
        pos += *next;
    }
    return r;
}

// The mask scanner against the reference over random lines built from the characters that
// matter to either (digits, point, signs, blank, delimiters, quote, letters, high bytes), with
// lengths across the 16- and 64-character block edges.
TEST(FieldScanner, AgreesWithTheTokenReaderOnRandomLines) {
    const std::string alphabet = "0123456789..+- ,,\t\"aZ\xe9\x01";
    std::uint32_t state = 7;
    auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    FieldScanner scanner;
    int scanned = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        const std::size_t length = next(200);
        // Mostly number-like text with a delimiter now and then, sometimes anything at all.
        const bool wild = next(4) == 0;
        for (std::size_t j = 0; j < length; ++j) {
            line.push_back(wild           ? alphabet[next(std::uint32_t(alphabet.size()))]
                           : next(6) == 0 ? ','
                                          : "0123456789. -+a"[next(15)]);
        }
        for (const char delimiter : {',', '\t'}) {
            const std::size_t limit = next(3) == 0 ? 150 : 4999;
            if (!scanner.Scan(line, delimiter, limit, true)) {
                EXPECT_TRUE(line.find('"') != std::string::npos || line.size() >= limit) << line;
                continue;
            }
            ++scanned;
            const Reference want = OneByOne(line, delimiter, limit);
            Reference got;
            for (const FieldScanner::Field& f : scanner.Fields) {
                got.Fields.emplace_back(line.substr(f.Begin, f.End - f.Begin));
                got.Types.push_back(f.Type);
            }
            ASSERT_EQ(got.Fields, want.Fields) << "line: " << line;
            ASSERT_EQ(got.Types, want.Types) << "line: " << line;
        }
    }
    EXPECT_GT(scanned, 20000);
    EXPECT_FALSE(scanner.Scan("a b", ' ', 4999, true));  // the blank delimiter is never plain
}

}  // namespace
