/*
 * Cuts blank-separated words out of raw text as views into that text, and screens raw lines for
 * bytes the builder refuses. GetBuildToken and GetVariableName look at no more than limit
 * characters and log when blanks fill that whole span. ReadDataLine takes one line from the
 * LineReader, tests it with IsPrintableLine, and turns the reader's result and the test into the
 * -1, -2, 0 or length its callers expect.
 */
#include "ClassBuilder/core/BuildTokens.h"

#include "ClassBuilder/core/BuildVariable.h"
#include "ClassBuilder/core/LineReader.h"
#include "classlib/base/Routines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::optional<std::size_t> GetBuildToken(std::string_view text, std::string_view& out,
                                         std::size_t limit) {
    if (text.empty())
        return std::nullopt;
    // With text shorter than limit, n is one past the end, so a text of trailing blanks stops
    // quietly at pos == size below. Only text of limit characters or more can fill n with blanks
    // and be logged. Example: with limit 4999 and text "   ", n is 4, pos stops at 3 and nothing
    // is logged.
    const std::size_t n = text.size() < limit ? text.size() + 1 : limit;
    std::size_t pos = 0;
    while (pos < n && pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos >= n) {
        WriteLog("Builder::GetBuildToken() - Returning length exceeded NULL\n");
        return std::nullopt;
    }
    if (pos == text.size())
        return std::nullopt;
    while (pos < n && pos < text.size() && text[pos] != ' ')
        ++pos;
    out = text.substr(0, pos);
    return pos;
}

std::optional<std::size_t> GetVariableName(std::string_view text, std::string_view& out,
                                           std::size_t limit) {
    if (text.empty())
        return std::nullopt;
    // Here n never passes the end, so blanks that reach the limit and blanks that reach the end of
    // text are both logged.
    const std::size_t n = std::min(limit, text.size());
    std::size_t pos = 0;
    while (pos < n && text[pos] == ' ')
        ++pos;
    if (pos >= n) {
        WriteLog("Builder::GetVariableName() - returning length exceeded NULL\n");
        return std::nullopt;
    }
    const std::size_t start = pos;
    while (pos < n && text[pos] != ' ')
        ++pos;
    out = text.substr(start, pos - start);
    return pos;
}

namespace {

// True when every character is printable ASCII (32 to 126) or a tab, or with highBytesAreText
// also 128 to 255; 16 characters at a time where the machine allows, since every byte of the raw
// file passes here twice.
bool IsPrintableLine(std::string_view line, bool highBytesAreText) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i del = _mm_set1_epi8(127);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= line.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
        // Signed: bytes of 128 and above are negative and so below the blank too.
        __m128i low = _mm_andnot_si128(_mm_cmpeq_epi8(v, tab), _mm_cmplt_epi8(v, space));
        // The signed compare above also flagged bytes 128 to 255; with highBytesAreText those
        // lanes are cleared again, leaving only control bytes and the tab test.
        if (highBytesAreText)
            low = _mm_andnot_si128(_mm_cmplt_epi8(v, zero), low);
        if (_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, del))) != 0)
            return false;
    }
#endif
    for (; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 32 && c != 9) || c == 127 || (c > 127 && !highBytesAreText))
            return false;
    }
    return true;
}

}  // namespace

bool HasControlCharacter(std::string_view line) {
    return !IsPrintableLine(line, true);
}

int ReadDataLine(LineReader& reader, std::string_view& line, int capacity, bool highBytesAreText) {
    const std::size_t limit = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    const LineReader::Result result = reader.Next(line, limit);
    if (result == LineReader::Result::End)
        return -1;
    // Printability is tested before length, so an over-long line that holds a refused byte reports
    // -2 rather than 0.
    if (!IsPrintableLine(line, highBytesAreText))
        return -2;
    if (result == LineReader::Result::TooLong) {
        LogF("ReadDataLine: Input Line length limit of %ld exceeded\n",
             static_cast<long>(capacity));
        return 0;
    }
    return static_cast<int>(line.size());
}
