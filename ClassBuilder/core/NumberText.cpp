#include "ClassBuilder/core/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The most digits a std::uint64_t gathers without wrapping.
constexpr std::ptrdiff_t MaxExactDigits = 19;

// The eight characters at p as a number when all are decimal digits (p[0] the most
// significant), else false. Checks and converts eight at once: a byte is a digit when its high
// half is 3 both as it is and with 6 added; the digits then pair up, the pairs into fours and
// the fours into eight by three multiplications.
bool ReadEightDigits(const char* p, std::uint64_t& number) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        std::uint64_t x = 0;
        std::memcpy(&x, p, sizeof x);
        constexpr std::uint64_t HighHalves = 0xF0F0F0F0F0F0F0F0;
        if (((x & HighHalves) | (((x + 0x0606060606060606) & HighHalves) >> 4)) !=
            0x3333333333333333) {
            return false;
        }
        x -= 0x3030303030303030;
        x = x * 10 + (x >> 8);
        constexpr std::uint64_t Pairs = 0x000000FF000000FF;
        x = ((x & Pairs) * (100 + (std::uint64_t(1000000) << 32)) +
             ((x >> 16) & Pairs) * (1 + (std::uint64_t(10000) << 32))) >>
            32;
        number = x;
        return true;
    }
}

// Appends the digits from p on to number (number * 10 + digit each, wrapping past 19 digits)
// and returns the first character that is not one, or last.
const char* ReadDigits(const char* p, const char* last, std::uint64_t& number) {
    std::uint64_t eight = 0;
    while (last - p >= 8 && ReadEightDigits(p, eight)) {
        number = number * 100000000 + eight;
        p += 8;
    }
    for (; p != last; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit > 9)
            break;
        number = number * 10 + digit;
    }
    return p;
}

// ParseInteger for any trimmed text: the magnitude stops growing once it is past every int32,
// so it cannot overflow itself however many digits follow.
IntegerText ReadLongInteger(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-')
        i = 1;
    constexpr std::uint64_t Beyond = std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 2;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned('0');
        if (digit > 9)
            return IntegerText::Invalid;
        magnitude = std::min(magnitude * 10 + digit, Beyond);
    }
    const std::uint64_t limit =
        std::uint64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return IntegerText::OutOfRange;
    value =
        static_cast<std::int32_t>(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
    return IntegerText::Valid;
}

// ParseInteger for a trimmed text that is not empty.
IntegerText ReadInteger(std::string_view text, std::int32_t& value) {
    const char* digits = text.data() + ((text[0] == '+' || text[0] == '-') ? 1 : 0);
    const char* last = text.data() + text.size();
    std::uint64_t magnitude = 0;
    const char* end = ReadDigits(digits, last, magnitude);
    if (end != last)
        return IntegerText::Invalid;
    // More digits than a std::uint64_t holds can still be a small number behind zeros.
    if (last - digits > MaxExactDigits)
        return ReadLongInteger(text, value);
    const bool negative = text[0] == '-';
    const std::uint64_t limit =
        std::uint64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return IntegerText::OutOfRange;
    value =
        static_cast<std::int32_t>(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
    return IntegerText::Valid;
}

// The implied decimal places of a number written without a full stop: one division by 10 per
// place, each rounded (a single division by the power would round differently now and then).
double ScaleByDecimals(double v, int decimals) {
    for (int d = 0; d < decimals && d < 400; ++d)
        v /= 10;
    return v;
}

// ParseRealText for any trimmed text: checks every character, gathers the digits and, when the
// text is not one the exact division converts, reads the longest number at its start.
int ReadAnyReal(std::string_view t, double& value, int decimals) {
    if (t.empty() || t == "." || t == "+" || t == "-")
        return -1;
    const std::size_t first = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    int points = 0;
    bool innerSign = false;
    for (std::size_t i = first; i < t.size(); ++i) {
        const char c = t[i];
        const unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
        if (digit <= 9) {
            if (digits < 19)
                mantissa = mantissa * 10 + digit;
            ++digits;
            fraction += points;
        } else if (c == '.') {
            if (++points > 1)
                return -1;
        } else if (c == '+' || c == '-') {
            innerSign = true;
        } else {
            return -1;
        }
    }
    double v = 0.0;
    if (!innerSign && digits > 0 && digits <= 19 && mantissa <= (std::uint64_t(1) << 53) &&
        fraction < int(ExactPowersOfTen.size())) {
        v = static_cast<double>(mantissa);
        if (fraction > 0)
            v /= ExactPowersOfTen[static_cast<std::size_t>(fraction)];
        if (t[0] == '-')
            v = -v;
    } else {
        // The longest number at the start, as strtod reads it: "1-2" is 1, "-." and "+-5" 0.
        std::string_view number = t;
        if (number[0] == '+')
            number.remove_prefix(1);
        if (!number.empty() && number[0] != '+' && !(t[0] == '+' && number[0] == '-')) {
            auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
            (void)ptr;
            if (ec == std::errc::invalid_argument) {
                v = 0.0;
            } else if (ec == std::errc::result_out_of_range) {
                v = std::strtod(std::string(number).c_str(), nullptr);
                if (!std::isfinite(v))
                    return -1;
            }
        }
    }
    value = points == 0 ? ScaleByDecimals(v, decimals) : v;
    return 0;
}

// ParseRealText for a trimmed text that is not empty. The usual number (an optional sign, at
// most 19 digits around at most one full stop, nothing else) is read in one pass; its mantissa
// of at most 2^53 and the power of ten of at most 10^22 (19 digits allow no more) are both exact
// doubles, so the one division rounds once, correctly, as a full conversion rounds the text.
// Every other text goes the whole way.
int ReadReal(std::string_view t, double& value, int decimals) {
    const char* digits = t.data() + ((t[0] == '+' || t[0] == '-') ? 1 : 0);
    const char* last = t.data() + t.size();
    std::uint64_t mantissa = 0;
    const char* end = ReadDigits(digits, last, mantissa);
    std::ptrdiff_t count = end - digits;
    std::ptrdiff_t fraction = 0;
    const bool point = end != last && *end == '.';
    if (point) {
        const char* fractionDigits = end + 1;
        end = ReadDigits(fractionDigits, last, mantissa);
        fraction = end - fractionDigits;
        count += fraction;
    }
    if (end != last || count == 0 || count > MaxExactDigits ||
        mantissa > (std::uint64_t(1) << 53)) {
        return ReadAnyReal(t, value, decimals);
    }
    double v = static_cast<double>(mantissa);
    if (fraction > 0)
        v /= ExactPowersOfTen[static_cast<std::size_t>(fraction)];
    if (t[0] == '-')
        v = -v;
    value = point ? v : ScaleByDecimals(v, decimals);
    return 0;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

IntegerText ParseInteger(std::string_view text, std::int32_t& value) {
    text = TrimBlanks(text);
    return text.empty() ? IntegerText::Invalid : ReadInteger(text, value);
}

int IsIntegerText(std::string_view text) {
    std::int32_t ignored = 0;
    return ParseInteger(text, ignored) == IntegerText::Invalid ? -1 : 0;
}

int ParseRealText(std::string_view text, double& value, int decimals) {
    text = TrimBlanks(text);
    return text.empty() ? -1 : ReadReal(text, value, decimals);
}

char IntegerFieldValue(std::string_view text, std::int32_t& value) {
    text = TrimBlanks(text);
    value = 0;
    if (text.empty())
        return 'M';
    return ReadInteger(text, value) == IntegerText::Valid ? 'G' : 'I';
}

char RealFieldValue(std::string_view text, double& value, int decimals) {
    text = TrimBlanks(text);
    value = 0.0;
    if (text.empty())
        return 'M';
    if (ReadReal(text, value, decimals) != 0) {
        value = 0.0;
        return 'I';
    }
    return 'G';
}
