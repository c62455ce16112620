#include "ClassBuilder/core/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference: the field reading as it was before the one-pass reading, kept here unchanged
// so that every text can be read both ways.
namespace reference {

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
    if (text.empty())
        return IntegerText::Invalid;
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

constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

int ParseRealText(std::string_view text, double& value, int decimals) {
    const std::string_view t = TrimBlanks(text);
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
    if (points == 0) {
        for (int d = 0; d < decimals && d < 400; ++d)
            v /= 10;
    }
    value = v;
    return 0;
}

// The record's field getters as they were.
char IntegerFieldValue(std::string_view text, std::int32_t& value) {
    value = 0;
    if (TrimBlanks(text).empty())
        return 'M';
    return ParseInteger(text, value) == IntegerText::Valid ? 'G' : 'I';
}

char RealFieldValue(std::string_view text, double& value, int decimals) {
    value = 0.0;
    if (TrimBlanks(text).empty())
        return 'M';
    if (ParseRealText(text, value, decimals) != 0) {
        value = 0.0;
        return 'I';
    }
    return 'G';
}

}  // namespace reference

// Fails (with the text) unless every reading of text agrees with the reference bit for bit;
// a number in exponent notation, which the reference refused, reads as a full conversion.
void ExpectSameAsReference(const std::string& text) {
    const bool exponent = IsExponentNumber(TrimBlanks(text));
    const auto printable = [&] {
        std::string shown;
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            shown += u >= 32 && u < 127 ? std::string(1, c) : "\\x" + std::to_string(u);
        }
        return "\"" + shown + "\"";
    };

    std::int32_t ours = 7;
    std::int32_t theirs = 7;
    ASSERT_EQ(ParseInteger(text, ours), reference::ParseInteger(text, theirs)) << printable();
    ASSERT_EQ(ours, theirs) << printable();
    ASSERT_EQ(IntegerFieldValue(text, ours), reference::IntegerFieldValue(text, theirs))
        << printable();
    ASSERT_EQ(ours, theirs) << printable();
    // The readings that may look past the text: digits, a full stop and a sign after it must
    // not count, and a text at the very end of its buffer is read as well.
    const std::string buffer = text + "9.9-9 9.";
    const std::string_view inBuffer(buffer.data(), text.size());
    for (const char* readableEnd : {buffer.data() + buffer.size(), buffer.data() + text.size()}) {
        ours = 7;
        ASSERT_EQ(IntegerFieldValue(inBuffer, ours, readableEnd),
                  reference::IntegerFieldValue(text, theirs))
            << printable();
        ASSERT_EQ(ours, theirs) << printable();
        for (const int decimals : {0, 2}) {
            if (exponent)
                break;
            double mine = 7.5;
            double old = 7.5;
            ASSERT_EQ(RealFieldValue(inBuffer, mine, decimals, readableEnd),
                      reference::RealFieldValue(text, old, decimals))
                << printable() << " decimals " << decimals;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(mine), std::bit_cast<std::uint64_t>(old))
                << printable() << " decimals " << decimals;
        }
    }

    for (const int decimals : {0, 1, 2, 3, 30}) {
        double mine = 7.5;
        double old = 7.5;
        if (exponent) {
            // Exponent notation is a number now: the value as a full conversion reads it, the
            // implied decimal places ignored.
            const std::string trimmed(TrimBlanks(text));
            const double expected = std::strtod(trimmed.c_str(), nullptr);
            ASSERT_EQ(ParseRealText(text, mine, decimals), std::isfinite(expected) ? 0 : -1)
                << printable();
            if (std::isfinite(expected)) {
                ASSERT_EQ(mine, expected) << printable();
            }
            continue;
        }
        ASSERT_EQ(ParseRealText(text, mine, decimals),
                  reference::ParseRealText(text, old, decimals))
            << printable() << " decimals " << decimals;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(mine), std::bit_cast<std::uint64_t>(old))
            << printable() << " decimals " << decimals;
        ASSERT_EQ(RealFieldValue(text, mine, decimals),
                  reference::RealFieldValue(text, old, decimals))
            << printable() << " decimals " << decimals;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(mine), std::bit_cast<std::uint64_t>(old))
            << printable() << " decimals " << decimals;
    }
}

TEST(NumberText, AwkwardTextsReadAsBefore) {
    const std::string awkward[] = {
        // empty, blanks, lone signs and points
        "", " ", "   ", "+", "-", ".", " . ", "+.", "-.", "+-", "++", "--", ". ", " -",
        // plain, signed, blanks around, zeros
        "0", "-0", "+0", "00", "-0.0", "0.", ".0", "5.", ".5", "-.5", "+.5", " 12 ", "  -7", "12  ",
        "007", "0000000000000000000000000000012", "-0000000000000000000000002147483648",
        // inside: blanks, signs, a second point, other characters
        "1 2", "1-2", "1+2", "-1-2", "+1-2", "+-5", "-+5", "--5", "++5", "1.2.3", "1..2", "1.2-3",
        "1e5", "1E5", "0x10", "12a", "a12", "1,5", "\t1", "1\t",
        std::string("1\0"
                    "2",
                    3),
        "\xff"
        "1",
        "1"
        "\xb9",
        "１",
        // the 32-bit limits
        "2147483647", "2147483648", "-2147483648", "-2147483649", "+2147483647", "4294967296",
        "99999999999999999999", "18446744073709551616", "-99999999999999999999999",
        // 2^53 and its neighbours, 19 and 20 digits, more than 22 decimals
        "9007199254740992", "9007199254740993", "-9007199254740993", "900719925474099.3",
        "0.9007199254740993", "1234567890123456789", "12345678901234567890", "9999999999999999999",
        "0.0000000000000000001", "0.00000000000000000000001", "0.000000000000000000000001",
        "1.0000000000000000000000000001", "0.1", "0.2", "0.3", "123456.789", "-3.14159265358979",
        // eight digits at a time: every alignment, a non-digit at every position
        "12345678", "123456789", "1234567.8", "12345678.87654321", "1234567:", "123456/8",
        "1234:678", "12345678:", ":2345678", "99999999", "00000000.00000001",
        // beyond a double, below the smallest one
        std::string(400, '9'), "-" + std::string(400, '9'), "0." + std::string(400, '0') + "1",
        "1" + std::string(308, '0'), "1" + std::string(309, '0'), "1" + std::string(30, '0') + "-"};
    for (const std::string& text : awkward)
        ExpectSameAsReference(text);
}

// Texts of the shapes an import meets and the ones that stray from them: blanks around, a sign,
// digit runs of every length up to beyond 2^64, a point, and now and then a blank, a sign, a
// second point or a stray byte inside.
TEST(NumberText, GeneratedTextsReadAsBefore) {
    std::mt19937_64 random(20261213);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    const std::string strays = std::string(" +-.e:/\xff\x80,") + '\0';
    for (int n = 0; n < 300000; ++n) {
        std::string text(below(4) == 0 ? below(3) : 0, ' ');
        switch (below(6)) {
            case 0:
                text += '-';
                break;
            case 1:
                text += '+';
                break;
            default:
                break;
        }
        // Long runs often cross 19 digits and 2^53; short ones are the usual import.
        const unsigned digits = below(3) == 0 ? below(26) : below(9);
        const unsigned point = below(3) == 0 ? digits + 1 : below(digits + 1);
        for (unsigned i = 0; i <= digits; ++i) {
            if (i == point)
                text += '.';
            if (i < digits)
                text += static_cast<char>('0' + (below(4) == 0 ? 9 : below(10)));
        }
        if (below(10) == 0) {
            const std::size_t at = below(static_cast<unsigned>(text.size()) + 1);
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at),
                        strays[below(static_cast<unsigned>(strays.size()))]);
        }
        text.append(below(4) == 0 ? below(3) : 0, ' ');
        ExpectSameAsReference(text);
        if (HasFatalFailure())
            return;
    }
}

TEST(ParseRealText, BeyondTheRangeOfADoubleIsInvalid) {
    double v = 7;
    EXPECT_EQ(ParseRealText(std::string(400, '9'), v, 0), -1);
    EXPECT_EQ(ParseRealText("0." + std::string(400, '0') + "1", v, 0), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(IsIntegerText(" +12 "), 0);
    EXPECT_EQ(IsIntegerText("1.0"), -1);
    EXPECT_EQ(IsIntegerText("  "), -1);
}

}  // namespace
