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

// The implied decimal places of a number written without a full stop: one division by 10 per
// place, each rounded (a single division by the power would round differently now and then).
double number_text_detail::ScaleByDecimals(double v, int decimals) {
    for (int d = 0; d < decimals && d < 400; ++d)
        v /= 10;
    return v;
}

namespace {

using namespace number_text_detail;

// The most digits a std::uint64_t gathers without wrapping.
constexpr std::ptrdiff_t MaxExactDigits = 19;

// Powers of ten that a std::uint64_t holds, for up to eight digits at a time.
constexpr std::array<std::uint64_t, 9> PowersOfTen = {1,      10,      100,      1000,     10000,
                                                      100000, 1000000, 10000000, 100000000};

// The n (1 to 8) characters at p in the low n bytes of a word, zeros above them. Reads no byte
// outside the n: two overlapping loads of four, or three single bytes.
std::uint64_t LoadUpToEight(const char* p, std::size_t n) {
    if (n >= 4) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, p, sizeof low);
        std::memcpy(&high, p + n - 4, sizeof high);
        return low | (std::uint64_t(high) << (8 * (n - 4)));
    }
    const auto byte = [p](std::size_t i) {
        return std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

struct DigitRun {
    const char* End;
    std::uint64_t Number;
};

// The digits from p on appended to number (number * 10 + digit each, wrapping past 19 digits),
// and the first character that is not one, or last.
DigitRun ReadDigits(const char* p, const char* last, std::uint64_t number) {
    if constexpr (WordAtATime) {
        for (;;) {
            const auto n = static_cast<std::size_t>(std::min<std::ptrdiff_t>(last - p, 8));
            if (n == 0)
                return {p, number};
            // The zeros above the n bytes are no digits.
            const std::uint64_t x = LoadUpToEight(p, n);
            const int count = LeadingDigits(x);
            number = number * PowersOfTen[static_cast<std::size_t>(count)] + DigitsValue(x, count);
            p += count;
            if (count < 8)
                return {p, number};
        }
    } else {
        for (; p != last; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
            if (digit > 9)
                break;
            number = number * 10 + digit;
        }
        return {p, number};
    }
}

// The 9 to 16 characters at p as two words: the first eight, and the rest with zeros above
// them.
void LoadNineToSixteen(const char* p, std::size_t n, std::uint64_t& first, std::uint64_t& second) {
    std::memcpy(&first, p, sizeof first);
    second = LoadUpToEight(p + 8, n - 8);
}

// The value of 8 + rest digit bytes in two words, or false when they are not all digits.
bool TwoWordsValue(std::uint64_t first, std::uint64_t second, int rest, std::uint64_t& value) {
    if (LeadingDigits(first) != 8 || LeadingDigits(second) != rest)
        return false;
    value = DigitsValue(first, 8) * PowersOfTen[static_cast<std::size_t>(rest)] +
            DigitsValue(second, rest);
    return true;
}

// The largest magnitude an int32 of that sign holds.
std::uint64_t MagnitudeLimit(bool negative) {
    return std::uint64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
}

// ParseInteger for any trimmed text: the magnitude stops growing once it is past every int32,
// so it cannot overflow itself however many digits follow.
[[gnu::cold, gnu::noinline]] IntegerText ReadLongInteger(std::string_view text,
                                                         std::int32_t& value) {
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
    if (magnitude > MagnitudeLimit(negative))
        return IntegerText::OutOfRange;
    value = SignedValue(magnitude, negative);
    return IntegerText::Valid;
}

// ReadInteger for more than eight characters after the sign, out of line so that the usual
// number's reading needs no stack frame.
[[gnu::noinline]] IntegerText ReadManyDigits(std::string_view text, const char* digits,
                                             std::int32_t& value) {
    const char* last = text.data() + text.size();
    const auto n = static_cast<std::size_t>(last - digits);
    if (WordAtATime && n <= 16) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        LoadNineToSixteen(digits, n, first, second);
        std::uint64_t magnitude = 0;
        if (!TwoWordsValue(first, second, static_cast<int>(n) - 8, magnitude))
            return IntegerText::Invalid;
        if (magnitude > MagnitudeLimit(text[0] == '-'))
            return IntegerText::OutOfRange;
        value = SignedValue(magnitude, text[0] == '-');
        return IntegerText::Valid;
    }
    const DigitRun run = ReadDigits(digits, last, 0);
    if (run.End != last)
        return IntegerText::Invalid;
    // More digits than a std::uint64_t holds can still be a small number behind zeros.
    if (last - digits > MaxExactDigits)
        return ReadLongInteger(text, value);
    const bool negative = text[0] == '-';
    if (run.Number > MagnitudeLimit(negative))
        return IntegerText::OutOfRange;
    value = SignedValue(run.Number, negative);
    return IntegerText::Valid;
}

// ParseInteger for a trimmed text that is not empty.
IntegerText ReadInteger(std::string_view text, std::int32_t& value) {
    const bool negative = text[0] == '-';
    const char* digits = text.data() + ((negative || text[0] == '+') ? 1 : 0);
    const auto n = static_cast<std::size_t>(text.data() + text.size() - digits);
    if (!WordAtATime || n > 8)
        return ReadManyDigits(text, digits, value);
    // A lone sign reads as 0; eight digits are always in range.
    std::uint64_t magnitude = 0;
    if (n > 0) {
        const std::uint64_t x = LoadUpToEight(digits, n);
        if (static_cast<std::size_t>(LeadingDigits(x)) < n)
            return IntegerText::Invalid;
        magnitude = DigitsValue(x, static_cast<int>(n));
    }
    value = SignedValue(magnitude, negative);
    return IntegerText::Valid;
}

// A number in exponent notation (IsExponentNumber), correctly rounded; its exponent sets the
// scale, so implied decimal places do not apply. -1 beyond the range of a double.
int ReadExponentReal(std::string_view t, double& value) {
    if (t[0] == '+')
        t.remove_prefix(1);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        v = std::strtod(std::string(t).c_str(), nullptr);
        if (!std::isfinite(v))
            return -1;
    } else if (ec != std::errc()) {
        return -1;
    }
    value = v;
    return 0;
}

// ParseRealText for any trimmed text: checks every character, gathers the digits and, when the
// text is not one the exact division converts, reads the longest number at its start.
[[gnu::cold, gnu::noinline]] int ReadAnyReal(std::string_view t, double& value, int decimals) {
    if (t.empty() || t == "." || t == "+" || t == "-")
        return -1;
    if (IsExponentNumber(t))
        return ReadExponentReal(t, value);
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

// ReadReal for more than eight characters after the sign, or none, out of line so that the
// usual number's reading needs no stack frame.
[[gnu::noinline]] int ReadLongReal(std::string_view t, const char* digits, double& value,
                                   int decimals) {
    const char* last = t.data() + t.size();
    const auto n = static_cast<std::size_t>(last - digits);
    if (WordAtATime && n >= 9 && n <= 16) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        LoadNineToSixteen(digits, n, first, second);
        // The full stop taken out of whichever word holds it, the words joined again.
        int position = 8;
        const std::uint64_t firstWithout = WithoutPoint(first, position);
        if (position < 8) {
            first = firstWithout | (second << 56);
            second >>= 8;
        } else {
            second = WithoutPoint(second, position);
            position += 8;
        }
        const bool point = static_cast<std::size_t>(position) < n;
        const int count = static_cast<int>(n) - (point ? 1 : 0);
        std::uint64_t mantissa = 0;
        if (!TwoWordsValue(first, second, count - 8, mantissa) ||
            mantissa > (std::uint64_t(1) << 53)) {
            return ReadAnyReal(t, value, decimals);
        }
        value = DecimalValue(mantissa, point ? count - position : 0, point, t[0] == '-', decimals);
        return 0;
    }
    DigitRun run = ReadDigits(digits, last, 0);
    std::ptrdiff_t count = run.End - digits;
    std::ptrdiff_t fraction = 0;
    const bool point = run.End != last && *run.End == '.';
    if (point) {
        const char* fractionDigits = run.End + 1;
        run = ReadDigits(fractionDigits, last, run.Number);
        fraction = run.End - fractionDigits;
        count += fraction;
    }
    if (run.End != last || count == 0 || count > MaxExactDigits ||
        run.Number > (std::uint64_t(1) << 53)) {
        return ReadAnyReal(t, value, decimals);
    }
    value = DecimalValue(run.Number, fraction, point, t[0] == '-', decimals);
    return 0;
}

// ParseRealText for a trimmed text that is not empty. The usual number (an optional sign, then
// digits around at most one full stop, nothing else) is read in one pass, up to eight
// characters as one word with no branch on any one of them; every other text goes the whole
// way.
int ReadReal(std::string_view t, double& value, int decimals) {
    const char* digits = t.data() + ((t[0] == '+' || t[0] == '-') ? 1 : 0);
    const auto n = static_cast<std::size_t>(t.data() + t.size() - digits);
    if (!WordAtATime || n == 0 || n > 8)
        return ReadLongReal(t, digits, value, decimals);
    int position = 8;
    const std::uint64_t x = WithoutPoint(LoadUpToEight(digits, n), position);
    const bool point = static_cast<std::size_t>(position) < n;
    const int count = static_cast<int>(n) - (point ? 1 : 0);
    // Eight digits at most: far below 2^53.
    if (count == 0 || LeadingDigits(x) != count)
        return ReadAnyReal(t, value, decimals);
    value = DecimalValue(DigitsValue(x, count), point ? count - position : 0, point, t[0] == '-',
                         decimals);
    return 0;
}

}  // namespace

bool IsExponentNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digitsAt = [&text](std::size_t& at) {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digitsAt(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digitsAt(i);
    }
    if (mantissa == 0 || i >= text.size() || (text[i] != 'e' && text[i] != 'E'))
        return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return digitsAt(i) > 0 && i == text.size();
}

bool IsWideInteger(std::string_view text) {
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() <= sign ||
        text.find_first_not_of("0123456789", sign) != std::string_view::npos) {
        return false;
    }
    std::int32_t value = 0;
    return ParseInteger(text, value) == IntegerText::OutOfRange;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // Fixed columns put a varying run of blanks before a number: eight at a time, the first
    // one that is not a blank found without a branch on each.
    if constexpr (WordAtATime) {
        while (last - first >= 8) {
            std::uint64_t x = 0;
            std::memcpy(&x, text.data() + first, sizeof x);
            const std::uint64_t other = x ^ EveryByte(' ');
            if (other != 0) {
                first += static_cast<std::size_t>(std::countr_zero(other) / 8);
                break;
            }
            first += 8;
        }
    }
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
