/*
 * Guesses a raw file's delimiter from its extension and its first lines. The extension gives the
 * candidate delimiters in order of likelihood, and the first candidate found in every non-empty
 * line wins. FromFile reads a bounded head of the file and splits it into lines, dropping any
 * trailing carriage return, then hands them to FromLines.
 */
#include "ClassBuilder/core/DelimiterGuess.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t LONGEST_LINE = 1 << 16;

std::string LowerExtension(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder name, so "dir.v1/data" has no extension. The
    // extension kept includes its dot, and "Data.CSV" gives ".csv".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string extension(fileName.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// The delimiters a kind of file is tried with, the likeliest first.
std::string_view Candidates(const std::string& extension) {
    if (extension == ".tsv")
        return "\t";
    if (extension == ".csv")
        return ",;\t";
    if (extension == ".txt")
        return "\t,;";
    return {};
}

}  // namespace

char DelimiterGuess::FromLines(std::string_view fileName, const std::vector<std::string>& lines) {
    int filled = 0;
    for (const std::string& line : lines)
        filled += line.empty() ? 0 : 1;
    // One line tells nothing about columns.
    if (filled < 2)
        return 0;
    for (const char delimiter : Candidates(LowerExtension(fileName))) {
        // Empty lines count as matching. For a .csv file with the lines "a;b", "" and "c;d", comma
        // fails on the first line and semicolon is returned.
        const bool everyLine = std::all_of(lines.begin(), lines.end(), [delimiter](const auto& l) {
            return l.empty() || l.find(delimiter) != std::string::npos;
        });
        if (everyLine)
            return delimiter;
    }
    return 0;
}

char DelimiterGuess::FromFile(const std::string& path) {
    if (Candidates(LowerExtension(path)).empty())
        return 0;
    // At most the first LINES lines of LONGEST_LINE bytes: a file of one huge line is not read
    // whole.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    // One read of at most 11 * 65536 = 720896 bytes; gcount then trims the buffer for a shorter
    // file. Lines that start past this block are never looked at.
    std::string head(LINES * LONGEST_LINE, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < head.size() && int(lines.size()) < LINES;) {
        std::size_t end = head.find('\n', start);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(start, std::min(end - start, LONGEST_LINE));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return FromLines(path, lines);
}
