/*
 * Formats the numbers and list items of the profile screen. Each helper applies one fixed printf
 * pattern through FormatText, so values line up in their boxes. The class also checks and reads
 * what a user types into a limit box, and shortens a number's text to fit a box's width. Every
 * helper is static, and they share no state.
 */
#include "ClassProfile/core/ProfileTexts.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "classlib/base/Routines.h"

std::string ProfileTexts::TypeName(int type) {
    switch (type) {
        case 'I':
            return "Integer";
        case 'R':
            return "Real";
        case 'C':
            return "Char";
        default:
            return "?";
    }
}

std::string ProfileTexts::Count(long value) {
    return FormatText("  %ld", value);
}
std::string ProfileTexts::WideCount(long value) {
    return FormatText("    %ld", value);
}
std::string ProfileTexts::Statistic(double value) {
    return FormatText("  %10.3f", value);
}
std::string ProfileTexts::IntExtreme(int value) {
    return FormatText("  %10d", value);
}
std::string ProfileTexts::RealExtreme(double value) {
    return FormatText("  %f", value);
}
std::string ProfileTexts::Limit(double value) {
    return FormatText("  %f", value);
}
std::string ProfileTexts::Variations(int count) {
    return FormatText("  %d", count);
}

std::string ProfileTexts::Percent(long part, long whole) {
    // A whole below 1 gives 0 instead of a division by zero. For example, part 3 of whole 8 gives
    // 37.5, shown as "  37.50%".
    const double percent = whole < 1 ? 0.0 : double(part) * 100.0 / double(whole);
    return FormatText("  %5.2f%%", percent);
}

std::string ProfileTexts::ListItem(bool mining, const std::string& name, bool withCorrelation,
                                   double correlation) {
    std::string item = (mining ? "* " : "  ") + name;
    if (!withCorrelation)
        return item;
    // The item includes its two-character mark. "* " plus a 13-character name is 15 long and gets
    // two tabs; a 14-character name makes 16 and gets one tab.
    const char* tabs = item.size() <= 15 ? "\t\t" : "\t";
    // Both patterns give five characters for a correlation between -1 and 1. For example, -0.5
    // becomes "-0.50" and 0.5 becomes " 0.50".
    return item + tabs + FormatText(correlation < 0 ? "%4.2f" : "%5.2f", correlation);
}

std::vector<std::string> ProfileTexts::QuotedSorted(std::vector<std::string> values) {
    for (auto& v : values)
        v = "\"" + v + "\"";
    // Quotes are added before sorting, which does not change the order, because every value gains
    // the same leading quote. Values equal apart from case fall back to byte order, so "\"ABC\""
    // sorts before "\"abc\"".
    std::stable_sort(values.begin(), values.end(), [](const std::string& a, const std::string& b) {
        const int c = strcasecmp(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    return values;
}

bool ProfileTexts::AcceptLimitText(const std::string& text) {
    std::size_t i = 0;
    // Only leading blanks are skipped; a trailing blank fails the digit test below. Empty or
    // all-blank text is accepted.
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool point = false;
    for (; i < text.size(); ++i) {
        // A second point is not caught here, so it falls to the digit test and is rejected.
        if (text[i] == '.' && !point) {
            point = true;
        } else if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

double ProfileTexts::ReadLimit(const std::string& text) {
    // strtod stops at the first character it cannot use, so partial input such as "-" or "." reads
    // as 0.
    return std::strtod(text.c_str(), nullptr);
}

std::string ProfileTexts::FitNumber(const std::string& text, int capacity) {
    // A capacity below 1 means no limit, and a text that already fits is returned unchanged,
    // padding included.
    if (capacity < 1 || int(text.size()) <= capacity)
        return text;
    std::string trimmed = text;
    CleanBack(CleanFront(trimmed));
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // The text counts as a number only when strtod consumes every trimmed character; anything
    // else, or an empty text, is returned as given.
    if (trimmed.empty() || end != trimmed.c_str() + trimmed.size())
        return text;
    if (int(trimmed.size()) <= capacity)
        return trimmed;
    std::string best;
    // Each digit count that fits replaces best, so the result has the most significant digits that
    // fit. For example, 123456.789 with capacity 7 gives "123457": 7 digits need "123456.8" (8
    // characters), and the exponent forms are longer still.
    for (int digits = 1; digits <= 17; ++digits) {
        // Not monotonic: %g drops trailing zeros, so 1e+06 may fit where 100000 does not; and
        // %g writes 0.000123 without an exponent, which the exponent form beats.
        std::string shown = FormatText("%.*g", digits, value);
        if (int(shown.size()) > capacity)
            shown = FormatText("%.*e", digits - 1, value);
        if (int(shown.size()) <= capacity)
            best = shown;
    }
    // Not even one digit fits: the box shows what it can, from the left.
    return best.empty() ? trimmed.substr(0, std::size_t(capacity)) : best;
}
