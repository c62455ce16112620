#include "ClassBuilder/core/BuildTokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClassBuilder/core/BuildVariable.h"
#include "ClassBuilder/core/LineReader.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> Fields(std::string_view line, char delimiter) {
    std::vector<std::string> out;
    std::string_view field;
    std::size_t pos = 0;
    while (auto next = GetDelimitedToken(line.substr(pos), delimiter, field, 4999)) {
        out.emplace_back(field);
        pos += *next;
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(GetDelimitedToken, QuoteEmptyFieldAndBlankRules) {
    struct Case {
        const char* line;
        char delimiter;
        Strings fields;
    };
    const Case cases[] = {
        {"a,,b", ',', {"a", "", "b"}},     // an empty field between two delimiters
        {"a,b,", ',', {"a", "b"}},         // a delimiter at the end adds no field
        {" a , b", ',', {" a ", " b"}},    // blanks stay part of comma fields
        {"\"x y\",z", ',', {"x y", "z"}},  // enclosing quotes are removed
        {"\"\",z", ',', {"", "z"}},        // two quotes are an empty field
        // Quotes do not protect a delimiter: an unclosed piece is a field of its own, its
        // quote kept, and the fields after it keep their places.
        {"a,\"b,c\",d", ',', {"a", "\"b", "c\"", "d"}},
        {"\"Fertility rate, total\",12", ',', {"\"Fertility rate", " total\"", "12"}},
        {"\"open,x", ',', {"\"open", "x"}},
        {"a,\"", ',', {"a", "\""}},  // a lone opening quote
        {"\",b", ',', {"\"", "b"}},
        {"  a   b  ", ' ', {"a", "b"}},    // space: runs separate, leading blanks skipped
        {"a\t\tb", '\t', {"a", "", "b"}},  // tab behaves like comma
        {"   ", ' ', {}},
        {"", ',', {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fields(c.line, c.delimiter), c.fields) << "line: " << c.line;
    }
}

TEST(GetBuildToken, WordsCarryTheirLeadingBlanks) {
    const std::string line = "12 abc  3.5";
    std::string_view word;
    Strings words;
    std::size_t pos = 0;
    while (auto next = GetBuildToken(std::string_view(line).substr(pos), word, 4999)) {
        words.emplace_back(word);
        pos += *next;
    }
    EXPECT_EQ(words, (Strings{"12", " abc", "  3.5"}));
    EXPECT_EQ(pos, line.size());  // lengths add up to the column after the last word
    EXPECT_FALSE(GetBuildToken("   ", word, 4999));
}

TEST(GetVariableName, BareWords) {
    std::string_view word;
    const std::string line = "  first  second";
    auto next = GetVariableName(line, word, 4999);
    ASSERT_TRUE(next);
    EXPECT_EQ(word, "first");
    ASSERT_TRUE(GetVariableName(std::string_view(line).substr(*next), word, 4999));
    EXPECT_EQ(word, "second");
}

TEST(DetectType, Cases) {
    struct Case {
        const char* text;
        int type;
    };
    const Case cases[] = {
        {"  42", TYPE_INTEGER},
        {"-", TYPE_INTEGER},
        {"+7", TYPE_INTEGER},
        {".", TYPE_DECIMAL},
        {".5", TYPE_DECIMAL},
        {"-3.25", TYPE_DECIMAL},
        {"4.2.1", TYPE_CHARACTER},
        {"42 ", TYPE_CHARACTER},
        {"1e5", TYPE_DECIMAL},
        {"1.51e+02", TYPE_DECIMAL},
        {"-9.40E-05", TYPE_DECIMAL},
        {"+.5e3", TYPE_DECIMAL},
        {"e5", TYPE_CHARACTER},
        {"1e", TYPE_CHARACTER},
        {"1e+", TYPE_CHARACTER},
        {"1.5e3.2", TYPE_CHARACTER},
        {"2147483647", TYPE_INTEGER},
        {"-2147483648", TYPE_INTEGER},
        {"2147483648", TYPE_DECIMAL},
        {"+3000000000", TYPE_DECIMAL},
        {"12-3", TYPE_CHARACTER},
        {"abc", TYPE_CHARACTER},
        {"   ", -1},
        {"", -1},
        {"123456789012345678901234567890", TYPE_DECIMAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectType(c.text), c.type) << c.text;
}

// Reads a whole file with ReadDataLine and records (result, text) pairs up to the end.
std::vector<std::pair<int, std::string>> ReadAll(const std::string& content, int capacity,
                                                 std::size_t block = 256 * 1024) {
    Sandbox box;
    WriteFileText("in.txt", content);
    std::FILE* f = std::fopen("in.txt", "rb");
    LineReader reader(f, block);
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < 20; ++i) {
        std::string_view line;
        const int n = ReadDataLine(reader, line, capacity);
        out.emplace_back(n, std::string(line));
        if (n < 0 || (n == 0 && !line.empty()))
            break;
    }
    std::fclose(f);
    return out;
}

TEST(ReadDataLine, LineEndsIllegalBytesAndLimits) {
    using R = std::vector<std::pair<int, std::string>>;
    struct Case {
        std::string content;
        int capacity;
        R expected;
    };
    const Case cases[] = {
        {"ab\r\ncd", 100, {{2, "ab"}, {2, "cd"}, {-1, ""}}},  // last line without a line feed
        {"\n\nabc\n", 100, {{0, ""}, {0, ""}, {3, "abc"}, {-1, ""}}},
        {"a\tb\n", 100, {{3, "a\tb"}, {-1, ""}}},  // tabs are ordinary characters
        {"a\rb\n", 100, {{-2, "a\rb"}}},           // a lone carriage return
        {"ok\nx\x7f\n", 100, {{2, "ok"}, {-2, "x\x7f"}}},
        {"\xc3\xa9t\xc3\xa9\n", 100, {{-2, "\xc3\xa9t\xc3\xa9"}}},
        {"\x01\n", 100, {{-2, "\x01"}}},
        {"abcdef\nxy\n", 5, {{0, "abcde"}}},  // too long: the first characters, result 0
        {"abcde\n", 5, {{0, "abcde"}}},       // capacity characters are already too many
        {"abcd\r\n", 5, {{4, "abcd"}, {-1, ""}}},
        {"", 100, {{-1, ""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.content, c.capacity), c.expected) << "content: " << c.content;
    }
}

// The block reader against a plain character-by-character splitter, for block sizes that put
// line ends, carriage returns and over-long lines across block boundaries.
TEST(LineReader, AgreesWithNaiveSplitterForEveryBlockSize) {
    std::string content;
    for (int i = 0; i < 40; ++i) {
        content +=
            std::string(static_cast<std::size_t>(i * 3 % 17), 'a' + static_cast<char>(i % 26));
        content += (i % 3 == 0) ? "\r\n" : "\n";
        if (i % 7 == 0)
            content += "\n";
    }
    content += std::string(40, 'z') + "\r\n" + "tail\r";

    const std::size_t capacity = 12;
    // Naive reference: split at line feeds, drop one carriage return before the end.
    std::vector<std::pair<int, std::string>> expected;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t feed = content.find('\n', start);
        std::string line =
            content.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool tooLong = line.size() >= capacity;
        expected.emplace_back(tooLong ? -int(line.size()) : int(line.size()),
                              line.substr(0, capacity));
        if (feed == std::string::npos)
            break;
        start = feed + 1;
    }

    Sandbox box;
    WriteFileText("in.txt", content);
    for (std::size_t block : {1u, 2u, 3u, 5u, 13u, 64u, 4096u}) {
        std::FILE* f = std::fopen("in.txt", "rb");
        LineReader reader(f, block);
        std::vector<std::pair<int, std::string>> got;
        std::string_view line;
        for (;;) {
            const LineReader::Result r = reader.Next(line, capacity);
            if (r == LineReader::Result::End)
                break;
            const int length = int(reader.FullLength());
            got.emplace_back(r == LineReader::Result::TooLong ? -length : length,
                             std::string(line));
        }
        std::fclose(f);
        EXPECT_EQ(got, expected) << "block size " << block;
    }
}

}  // namespace
