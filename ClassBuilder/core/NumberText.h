#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The numbers of the import's fields: an integer or decimal field's text as the mining file's
// value and status. Every record passes each of its numeric fields through here, so the usual
// texts (an optional sign, digits, at most one full stop) take a path that reads each
// character once and builds nothing; every other text reads as it always has.

enum class IntegerText { Valid, Invalid, OutOfRange };

// text without its blanks at both ends.
std::string_view TrimBlanks(std::string_view text);

// Valid with value when text, blanks removed at both ends, is an optional sign and nothing but
// decimal digits (a lone sign reads as 0) within the 32-bit range; OutOfRange for such a text
// beyond it; Invalid for anything else, an empty text included. value changes only when Valid.
IntegerText ParseInteger(std::string_view text, std::int32_t& value);

// 0 when text, blanks removed at both ends, is an optional sign and nothing but decimal digits
// (a lone sign included), else -1.
int IsIntegerText(std::string_view text);

// 0 with value for a decimal number: blanks at both ends removed, an optional sign, then digits,
// signs and at most one full stop (the value is the longest number at the start, so "1-2"
// reads as 1); without a full stop the value is divided by 10 once per implied decimal place.
// -1 for an empty text, a lone sign or full stop, any other character, or a value beyond the
// range of a double; value changes only on 0.
int ParseRealText(std::string_view text, double& value, int decimals);

// True when text is a number in exponent notation as exporters write it ("1.51e+02",
// "9.40E-05"): an optional sign, digits with at most one full stop among them, then e or E, an
// optional sign and digits; no blanks.
bool IsExponentNumber(std::string_view text);
// True when text is an optional sign and nothing but decimal digits (at least one) whose value
// lies outside the 32-bit range: a decimal number, not an integer of the mining file.
bool IsWideInteger(std::string_view text);

// A field's status and value as a record stores them: 'M' (value 0) when text holds nothing but
// blanks, 'I' (value 0) when ParseInteger finds it invalid or out of range, else 'G'.
char IntegerFieldValue(std::string_view text, std::int32_t& value);
// The same for a decimal field: 'M', 'I' when ParseRealText refuses the text, else 'G'.
char RealFieldValue(std::string_view text, double& value, int decimals);

// The pieces of the number reading that the inline readers below share with NumberText.cpp.
namespace number_text_detail {

// The implied decimal places of a number written without a full stop (see NumberText.cpp).
double ScaleByDecimals(double v, int decimals);

// Powers of ten that a double holds exactly.
inline constexpr std::array<double, 23> ExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight characters are read as one little-endian word, p[0] in the lowest byte; elsewhere the
// digits are read one by one.
inline constexpr bool WordAtATime = std::endian::native == std::endian::little;

constexpr std::uint64_t EveryByte(std::uint8_t byte) {
    return std::uint64_t(0x0101010101010101) * byte;
}

// The n (1 to 8) characters at p in the low n bytes of a word, zeros above them, when the eight
// bytes from p may all be read.
inline std::uint64_t LoadReadable(const char* p, std::size_t n) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, sizeof x);
    return x & (~std::uint64_t(0) >> (64 - 8 * n));
}

// 1 when text opens with a sign, else 0.
inline std::size_t SignLength(std::string_view text) {
    return (text[0] == '+' || text[0] == '-') ? 1 : 0;
}

// How many bytes of x, from the lowest, are decimal digits (8 when all are). A byte is a digit
// when its high half is 3 both as it is and with 6 added; a carry out of a byte above 0xF9
// spoils only the bytes above it, and that byte is no digit, so the count stays right.
inline int LeadingDigits(std::uint64_t x) {
    constexpr std::uint64_t HighHalves = EveryByte(0xF0);
    const std::uint64_t failed =
        ((x & HighHalves) ^ EveryByte('0')) | (((x + EveryByte(6)) & HighHalves) ^ EveryByte('0'));
    return std::countr_zero(failed) / 8;
}

// The value of the lowest count (0 to 8) digit bytes of x, the lowest the most significant. The
// digits are moved to the top, then paired, the pairs joined into fours and the fours into
// eight, by three multiplications.
inline std::uint64_t DigitsValue(std::uint64_t x, int count) {
    x &= EveryByte(0x0F);
    // Two shifts of at most 32 each: count 0 shifts every digit out.
    const int half = 32 - 4 * count;
    x = (x << half) << half;
    x = x * 10 + (x >> 8);
    constexpr std::uint64_t Pairs = 0x000000FF000000FF;
    return ((x & Pairs) * (100 + (std::uint64_t(1000000) << 32)) +
            ((x >> 16) & Pairs) * (1 + (std::uint64_t(10000) << 32))) >>
           32;
}

// x without its first full stop among the lowest bytes, the bytes above it moved down one (a
// zero comes in at the top); position is where the stop was, 8 when there is none. A zero byte
// of x ^ stops is a stop; the lowest one is found exactly (a false one can only lie above it).
inline std::uint64_t WithoutPoint(std::uint64_t x, int& position) {
    const std::uint64_t stops = x ^ EveryByte('.');
    const std::uint64_t found = (stops - EveryByte(1)) & ~stops & EveryByte(0x80);
    position = std::countr_zero(found) / 8;
    // The bytes below the stop; all of them when there is none.
    const std::uint64_t below = ((found & (~found + 1)) >> 7) - 1;
    return (x & below) | ((x >> 8) & ~below);
}

// The integer of magnitude (at most MagnitudeLimit), negative or not.
inline std::int32_t SignedValue(std::uint64_t magnitude, bool negative) {
    return static_cast<std::int32_t>(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
}

// The value of a decimal number read whole: mantissa of at most 2^53 and at most 19 digits, so
// that it and the power of ten (at most 10^19) are both exact doubles and the one division
// rounds once, correctly, as a full conversion rounds the text; without a full stop the implied
// decimal places follow.
inline double DecimalValue(std::uint64_t mantissa, std::ptrdiff_t fraction, bool point,
                           bool negative, int decimals) {
    double v = static_cast<double>(mantissa);
    if (fraction > 0)
        v /= ExactPowersOfTen[static_cast<std::size_t>(fraction)];
    if (negative)
        v = -v;
    return point || decimals <= 0 ? v : ScaleByDecimals(v, decimals);
}

}  // namespace number_text_detail

// IntegerFieldValue and RealFieldValue for a text whose bytes may be read on up to readableEnd
// (the end of the buffer it lies in): the usual short number (1 to 8 characters, nothing but
// digits and for a decimal one full stop after an optional sign, no blanks to trim) is read
// with one load and no call; every other text, and one too near readableEnd, goes the usual
// way. The same status and value come out.
inline char IntegerFieldValue(std::string_view text, std::int32_t& value, const char* readableEnd) {
    using namespace number_text_detail;
    const std::size_t n = text.size();
    if (WordAtATime && n - 1 < 8 && readableEnd - text.data() >= 8) {
        const std::size_t sign = SignLength(text);
        const std::uint64_t digits = LoadReadable(text.data(), n) >> (8 * sign);
        const int count = static_cast<int>(n - sign);
        // A lone sign reads as 0; eight digits are always in range.
        if (LeadingDigits(digits) == count) {
            value = SignedValue(DigitsValue(digits, count), text[0] == '-');
            return 'G';
        }
    }
    return IntegerFieldValue(text, value);
}

inline char RealFieldValue(std::string_view text, double& value, int decimals,
                           const char* readableEnd) {
    using namespace number_text_detail;
    const std::size_t n = text.size();
    if (WordAtATime && n - 1 < 8 && readableEnd - text.data() >= 8) {
        const std::size_t sign = SignLength(text);
        const auto length = static_cast<int>(n - sign);
        int position = 8;
        const std::uint64_t x = WithoutPoint(LoadReadable(text.data(), n) >> (8 * sign), position);
        const bool point = position < length;
        const int count = length - (point ? 1 : 0);
        if (count != 0 && LeadingDigits(x) == count) {
            value = DecimalValue(DigitsValue(x, count), point ? count - position : 0, point,
                                 text[0] == '-', decimals);
            return 'G';
        }
    }
    return RealFieldValue(text, value, decimals);
}
