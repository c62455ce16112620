#pragma once
#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <string_view>

#include "ClassBuilder/core/BuildVariable.h"
#include "ClassBuilder/core/NumberText.h"

class LineReader;

// The builder's tokenisers and type detection. Every token comes back as a view into the text
// it was cut from, so nothing is copied or allocated per field; "none" is std::nullopt.

// A blank-separated word together with the blanks before it. Returns the position in text just
// after the word; the successive results' lengths add up to the column after the latest word.
std::optional<std::size_t> GetBuildToken(std::string_view text, std::string_view& out,
                                         std::size_t limit);
// As GetBuildToken, but out holds the bare word without the blanks before it.
std::optional<std::size_t> GetVariableName(std::string_view text, std::string_view& out,
                                           std::size_t limit);
// One field of a delimited line: returns the position after the field and its delimiter.
// Enclosing double quotes are removed (they do not protect a delimiter). A piece that opens a
// double quote and does not close it before the delimiter (a quoted text holding the delimiter,
// cut at it) is a field of its own with its opening quote kept, so the fields after it keep
// their places. With the blank as delimiter, runs of blanks separate fields.
// Defined here so that the whole-file scans inline it: it runs for every field of the input.
inline std::optional<std::size_t> GetDelimitedToken(std::string_view text, char delimiter,
                                                    std::string_view& out, std::size_t limit);
// -1 for a text of blanks, else TYPE_INTEGER, TYPE_CHARACTER or TYPE_DECIMAL. A number in
// exponent notation and an integer beyond the 32-bit range are decimal. Inline for the same
// reason.
inline int DetectType(std::string_view text);

// One raw data line: its length (0 for an empty line, and 0 with a non-empty line when the line
// holds capacity characters or more, the first of them in line), -1 at end of file, -2 when a
// stored character is neither printable ASCII nor a tab. highBytesAreText lets bytes 128 to 255
// through (delimited input, whose fields are not cut by column: UTF-8 and Latin-1 texts pass
// into character fields unchanged). A final line without a line feed is a line like any other.
int ReadDataLine(LineReader& reader, std::string_view& line, int capacity,
                 bool highBytesAreText = false);

// True when line holds a control character: a byte below the blank other than the tab, or 127.
bool HasControlCharacter(std::string_view line);

// Position of the first c in p[0, n), or n. Sixteen characters at a time where the machine
// allows, so that fields of varying length do not cost a mispredicted branch each.
inline std::size_t FindCharacter(const char* p, std::size_t n, char c) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == c)
            return i;
    }
    return n;
}

inline std::optional<std::size_t> GetDelimitedToken(std::string_view text, char delimiter,
                                                    std::string_view& out, std::size_t limit) {
    out = {};
    if (text.empty())
        return std::nullopt;
    const std::size_t n = std::min(limit, text.size());
    std::size_t pos = 0;
    if (delimiter == ' ') {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos == text.size())
            return std::nullopt;
    }
    bool quoted = false;
    if (pos < n && text[pos] == '"') {
        quoted = true;
        ++pos;
    }
    const std::size_t start = pos;
    if (pos < n)
        pos += FindCharacter(text.data() + pos, n - pos, delimiter);
    std::size_t begin = start;
    std::size_t end = pos;
    if (quoted) {
        if (end > start && text[end - 1] == '"')
            --end;
        else
            begin = start - 1;  // unclosed: the piece as it stands, its quote included
    }
    out = std::string_view(text.data() + begin, end - begin);
    if (pos < text.size() && text[pos] == delimiter)
        ++pos;
    return pos;
}

namespace build_tokens_detail {

enum : unsigned char { DIGIT = 1, POINT = 2, SIGN = 4, BLANK = 8, OTHER = 16 };

constexpr std::array<unsigned char, 256> CharacterClasses() {
    std::array<unsigned char, 256> classes{};
    for (unsigned c = 0; c < 256; ++c) {
        classes[c] = c >= '0' && c <= '9'   ? DIGIT
                     : c == '.'             ? POINT
                     : c == '+' || c == '-' ? SIGN
                     : c == ' '             ? BLANK
                                            : OTHER;
    }
    return classes;
}

inline constexpr std::array<unsigned char, 256> Classes = CharacterClasses();

}  // namespace build_tokens_detail

inline int DetectType(std::string_view text) {
    using namespace build_tokens_detail;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos == text.size())
        return -1;
    const std::size_t start = pos;
    const unsigned char first = Classes[static_cast<unsigned char>(text[pos])];
    if ((first & (DIGIT | POINT | SIGN)) == 0)
        return TYPE_CHARACTER;
    // After the first character only digits and one full stop in all may follow, up to the end:
    // a sign, any other character or a blank (which ends the number early) makes it text. The
    // loop has no branch on the data, so it costs the same for every field.
    unsigned seen = 0;
    unsigned points = first == POINT ? 1 : 0;
    for (++pos; pos < text.size(); ++pos) {
        const unsigned char c = Classes[static_cast<unsigned char>(text[pos])];
        seen |= c;
        points += c == POINT ? 1 : 0;
    }
    if ((seen & (SIGN | BLANK | OTHER)) != 0 || points > 1)
        return IsExponentNumber(text.substr(start)) ? TYPE_DECIMAL : TYPE_CHARACTER;
    if (points > 0)
        return TYPE_DECIMAL;
    // Nine digits always lie in range.
    return text.size() - start > 9 && IsWideInteger(text.substr(start)) ? TYPE_DECIMAL
                                                                        : TYPE_INTEGER;
}
