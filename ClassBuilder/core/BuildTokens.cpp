#include "ClassBuilder/core/BuildTokens.h"

#include "ClassBuilder/core/BuildVariable.h"
#include "ClassBuilder/core/LineReader.h"
#include "classlib/base/Routines.h"

std::optional<std::size_t> GetBuildToken(std::string_view text, std::string_view& out,
                                         std::size_t limit) {
    if (text.empty())
        return std::nullopt;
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

std::optional<std::size_t> GetDelimitedToken(std::string_view text, char delimiter,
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
    while (pos < n && text[pos] != delimiter)
        ++pos;
    std::size_t end = pos;
    if (quoted) {
        if (end == start || text[end - 1] != '"')
            return std::nullopt;
        --end;
    }
    out = text.substr(start, end - start);
    if (pos < text.size() && text[pos] == delimiter)
        ++pos;
    return pos;
}

int DetectType(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos == text.size())
        return -1;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char first = text[pos];
    if (!isDigit(first) && first != '+' && first != '-' && first != '.')
        return TYPE_CHARACTER;
    int points = first == '.' ? 1 : 0;
    for (++pos; pos < text.size() && text[pos] != ' '; ++pos) {
        const char c = text[pos];
        if (c == '.') {
            if (++points > 1)
                return TYPE_CHARACTER;
        } else if (!isDigit(c)) {
            return TYPE_CHARACTER;
        }
    }
    if (pos < text.size())
        return TYPE_CHARACTER;
    return points > 0 ? TYPE_DECIMAL : TYPE_INTEGER;
}

int ReadDataLine(LineReader& reader, std::string_view& line, int capacity) {
    const std::size_t limit = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    const LineReader::Result result = reader.Next(line, limit);
    if (result == LineReader::Result::End)
        return -1;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 32 || c > 126) && c != 9)
            return -2;
    }
    if (result == LineReader::Result::TooLong) {
        LogF("ReadDataLine: Input Line length limit of %ld exceeded\n",
             static_cast<long>(capacity));
        return 0;
    }
    return static_cast<int>(line.size());
}
