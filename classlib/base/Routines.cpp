/*
 * Blank-delimited and quoted tokens, bounded line reads, in-place blank trimming and printf
 * formatting for the suite's programs. The token readers return the offset where the next read
 * should start, so a caller walks a line by adding each returned offset to its position. An
 * overlong quoted token or input line ends the process through Fatal instead of returning.
 */
#include "classlib/base/Routines.h"

#include <algorithm>
#include <cstdarg>

#include "classlib/base/Fatal.h"

std::size_t GetToken(std::string_view text, std::string& out, std::size_t limit) {
    // Only the first limit characters are scanned. Example: "  ab cd" skips two blanks, takes
    // "ab", steps over the blank at 4 and returns 5, the start of "cd".
    const std::size_t n = std::min(limit, text.size());
    std::size_t pos = 0;
    while (pos < n && text[pos] == ' ')
        ++pos;
    out.clear();
    if (pos == n)
        return pos;
    while (pos < n && text[pos] != ' ')
        out.push_back(text[pos++]);
    // Exactly one delimiter is consumed; any further blanks are left for the next call's leading
    // skip.
    if (pos < text.size())
        ++pos;
    return pos;
}

std::size_t GetQuotedToken(std::string_view text, std::string& out, std::size_t capacity) {
    out.clear();
    if (text.empty())
        return 0;
    std::size_t open = text.find('"');
    // With no quote at all the token is empty and the whole text counts as consumed.
    if (open == std::string_view::npos)
        return text.size();
    std::size_t close = text.find('"', open + 1);
    // An unclosed quote takes the rest of the text as the token.
    std::size_t end = close == std::string_view::npos ? text.size() : close;
    std::string_view token = text.substr(open + 1, end - open - 1);
    if (token.size() >= capacity) {
        char line[128];
        std::snprintf(line, sizeof line, "Length of quoted token exceeds program limits (%d).\n",
                      static_cast<int>(capacity));
        Fatal(11, line);
    }
    out.assign(token);
    return close == std::string_view::npos ? text.size() : close + 1;
}

int ReadInputLine(std::FILE* stream, std::string& buffer, int capacity) {
    buffer.clear();
    int c = 0;
    bool sawAny = false;
    while ((c = std::getc(stream)) != EOF) {
        sawAny = true;
        if (c == '\n')
            return static_cast<int>(buffer.size());
        if (static_cast<int>(buffer.size()) >= capacity)
            break;
        buffer.push_back(static_cast<char>(c));
        // Reaching capacity is fatal even if the line feed comes next: with capacity 80, a line of
        // 80 characters ends the process.
        if (static_cast<int>(buffer.size()) >= capacity) {
            char line[128];
            std::snprintf(line, sizeof line, "Error: Input Line length limit of %d exceeded\n",
                          capacity);
            Fatal(1, line);
        }
    }
    // A last line without a line feed is still a line; only a read that found nothing is EOF.
    if (!sawAny)
        return -1;
    return static_cast<int>(buffer.size());
}

std::string& CleanFront(std::string& text) {
    // An overlong text is logged and returned untrimmed.
    if (static_cast<int>(text.size()) >= MAX_STRING_LENGTH) {
        LogF("Routines::CleanFront() MAX_STRING_LENGTH exceeded: %d\n",
             static_cast<int>(text.size()));
        return text;
    }
    if (text.empty())
        return text;
    std::size_t first = text.find_first_not_of(' ');
    // An all-blank text is logged and left as it is, not emptied.
    if (first == std::string::npos) {
        WriteLog("Routines::CleanFront() - Error return\n");
        return text;
    }
    text.erase(0, first);
    return text;
}

std::string& CleanBack(std::string& text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string& CutAtBlank(std::string& text) {
    std::size_t blank = text.find(' ');
    if (blank != std::string::npos)
        text.resize(blank);
    return text;
}

std::size_t SkipBlanks(std::string_view text) {
    std::size_t pos = text.find_first_not_of(' ');
    return pos == std::string_view::npos ? text.size() : pos;
}

std::string BaseFileName(std::string_view path) {
    // A backslash takes precedence over a slash: "a\b/c" gives "b/c", and the last slash is used
    // only when there is no backslash.
    std::size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos)
        cut = path.rfind('/');
    if (cut == std::string_view::npos)
        return std::string(path);
    return std::string(path.substr(cut + 1));
}

int IsDigitString(std::string& text) {
    // The caller's string stays trimmed even when the result is -1.
    CleanFront(text);
    CleanBack(text);
    if (text.empty())
        return -1;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
    }
    return 0;
}

int GQT(std::FILE* stream, std::string& out) {
    out.clear();
    int c = 0;
    while ((c = std::getc(stream)) != EOF && c != '"') {
    }
    if (c == EOF) {
        WriteLog("GQT returning from EOF\n");
        return -1;
    }
    // At most 50 characters are read; the rest, closing quote included, stays in the stream. A
    // line break also ends the text.
    while (out.size() < 50) {
        c = std::getc(stream);
        if (c == EOF || c == '"' || c == '\r' || c == '\n')
            break;
        out.push_back(static_cast<char>(c));
    }
    return 0;
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The copy is needed because the measuring pass consumes args; a negative length from a bad
    // format yields an empty string.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
