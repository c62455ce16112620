#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace kvmine_test {

// One column of a fixed-width raw file and its line in the description file. Types as the
// builder codes them: 0 Integer, 1 Character, 2 Decimal.
struct Column {
    std::string Name;
    int Type;
    int Begin;
    int End;
};

// Rows of texts written into their columns (numbers right-aligned, texts left-aligned), one
// line per row, with the description file (.mdf) that lays the columns out.
inline void WriteFixedFile(const std::string& raw, const std::string& layout,
                           const std::vector<Column>& columns,
                           const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Column& col = columns[c];
            line.resize(static_cast<std::size_t>(col.Begin), ' ');
            const std::string& value = row[c];
            const std::size_t width = static_cast<std::size_t>(col.End - col.Begin);
            const std::string pad(width > value.size() ? width - value.size() : 0, ' ');
            line += col.Type == 1 ? value + pad : pad + value;
        }
        text += line + "\n";
    }
    WriteFileText(raw, text);
    std::string mdf = std::to_string(columns.size()) + "\n";
    for (const Column& col : columns) {
        mdf += col.Name + " " + std::to_string(col.Type) + " 0 " + std::to_string(col.Begin) + " " +
               std::to_string(col.End) + " \"" + col.Name + " column\"\n";
    }
    WriteFileText(layout, mdf);
}

inline std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A small customer file with structure for a map: three groups apart in X, Y and Z, and the
// flaws the filters are for (blank X, unreadable Y, Z far too large).
inline const std::vector<Column>& RoadColumns() {
    static const std::vector<Column> columns = {
        {"Id", 0, 0, 6}, {"X", 0, 6, 12}, {"Y", 2, 12, 24}, {"Z", 2, 24, 36}, {"Kind", 1, 37, 45}};
    return columns;
}

// seed: another seed draws other customers from the same three groups.
inline std::vector<std::vector<std::string>> RoadRows(int count, std::uint32_t seed = 12345) {
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0;  // 0..1
    };
    static const char* kinds[] = {"alpha", "beta", "gamma"};
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= count; ++i) {
        const int g = static_cast<int>(next() * 3) % 3;
        const double x = 10 + 30 * g + 8 * next();
        const double y = 100 - 40 * g + 10 * next();
        const double z = (g == 1 ? 5.0 : 1.0) + next();
        std::string xt = std::to_string(static_cast<int>(x));
        std::string yt = Fixed(y, 2);
        std::string zt = Fixed(z, 3);
        if (i % 37 == 0)
            xt = "";
        if (i % 41 == 0)
            yt = "n/a";
        if (i % 53 == 0)
            zt = "9999.000";
        rows.push_back({std::to_string(i), xt, yt, zt, kinds[g]});
    }
    return rows;
}

}  // namespace kvmine_test
