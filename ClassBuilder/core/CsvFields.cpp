#include "ClassBuilder/core/CsvFields.h"

#include <cstring>

namespace {

// One quoted field from record[pos] (the opening quote). Sets end to the position after the
// closing quote (record.size() when none), value to its text with doubled quotes made single
// (copied to scratch from scratchAt only when there are any), and protects to whether the
// value holds the delimiter. False when no closing quote came.
bool QuotedValue(std::string_view record, std::size_t pos, char delimiter, std::string& scratch,
                 std::size_t& scratchAt, std::size_t& end, std::string_view& value,
                 bool& protects) {
    const std::size_t begin = pos + 1;
    std::size_t at = begin;
    bool copied = false;
    std::size_t copyFrom = scratchAt;
    protects = false;
    for (;;) {
        const void* q = std::memchr(record.data() + at, '"', record.size() - at);
        const std::size_t quote =
            q ? static_cast<std::size_t>(static_cast<const char*>(q) - record.data())
              : record.size();
        if (!protects && std::memchr(record.data() + at, delimiter, quote - at))
            protects = true;
        const bool doubled = quote + 1 < record.size() && record[quote + 1] == '"';
        if (doubled || copied) {
            if (!copied) {
                copied = true;
                std::memcpy(scratch.data() + scratchAt, record.data() + begin, quote - begin);
                scratchAt += quote - begin;
            } else {
                std::memcpy(scratch.data() + scratchAt, record.data() + at, quote - at);
                scratchAt += quote - at;
            }
        }
        if (!doubled) {
            end = quote < record.size() ? quote + 1 : quote;
            value = copied ? std::string_view(scratch.data() + copyFrom, scratchAt - copyFrom)
                           : record.substr(begin, quote - begin);
            return quote < record.size();
        }
        scratch[scratchAt++] = '"';
        at = quote + 2;
    }
}

struct SplitState {
    bool Complete = true;
    bool Protected = false;
};

// The common walk: calls take(value) for each field.
template <class Take>
SplitState Walk(std::string_view record, char delimiter, std::string& scratch, Take take) {
    SplitState state;
    std::size_t scratchAt = 0;
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        if (delimiter == ' ') {
            while (pos < record.size() && record[pos] == ' ')
                ++pos;
        }
    };
    skipBlanks();
    while (pos < record.size()) {
        std::string_view value;
        if (record[pos] == '"') {
            std::size_t end = 0;
            bool protects = false;
            if (!QuotedValue(record, pos, delimiter, scratch, scratchAt, end, value, protects)) {
                state.Complete = false;
                take(value);
                return state;
            }
            state.Protected = state.Protected || protects;
            // Text after the closing quote up to the delimiter stays part of the value.
            const void* d = std::memchr(record.data() + end, delimiter, record.size() - end);
            const std::size_t next =
                d ? static_cast<std::size_t>(static_cast<const char*>(d) - record.data())
                  : record.size();
            if (next > end) {
                // A value with doubled quotes already ends the scratch; another is moved there.
                const bool inScratch = value.data() + value.size() == scratch.data() + scratchAt;
                const std::size_t from =
                    inScratch ? static_cast<std::size_t>(value.data() - scratch.data()) : scratchAt;
                if (!inScratch) {
                    value.copy(scratch.data() + scratchAt, value.size());
                    scratchAt += value.size();
                }
                record.copy(scratch.data() + scratchAt, next - end, end);
                scratchAt += next - end;
                value = std::string_view(scratch.data() + from, scratchAt - from);
            }
            pos = next;
        } else {
            const void* d = std::memchr(record.data() + pos, delimiter, record.size() - pos);
            const std::size_t next =
                d ? static_cast<std::size_t>(static_cast<const char*>(d) - record.data())
                  : record.size();
            value = record.substr(pos, next - pos);
            pos = next;
        }
        take(value);
        if (pos < record.size())
            ++pos;  // the delimiter
        skipBlanks();
    }
    return state;
}

}  // namespace

bool CsvFields::Split(std::string_view record, char delimiter) {
    Fields.clear();
    // A value is never longer than its text: no view into the scratch moves while splitting.
    if (Scratch_.size() < record.size())
        Scratch_.resize(record.size());
    return Walk(record, delimiter, Scratch_, [&](std::string_view v) { Fields.push_back(v); })
        .Complete;
}

bool CsvFields::EndsOpen(std::string_view record, char delimiter) {
    if (record.empty() || std::memchr(record.data(), '"', record.size()) == nullptr)
        return false;
    std::string scratch(record.size(), '\0');
    return !Walk(record, delimiter, scratch, [](std::string_view) {}).Complete;
}

bool CsvFields::QuotesDelimiter(std::string_view line, char delimiter) {
    if (line.empty() || std::memchr(line.data(), '"', line.size()) == nullptr)
        return false;
    std::string scratch(line.size(), '\0');
    return Walk(line, delimiter, scratch, [](std::string_view) {}).Protected;
}
