/*
 * Reads a raw file's data records through LineReader and ReadDataLine. When a quoted delimiter is
 * given, a record whose quoted value is still open at its line end (CsvFields::EndsOpen) is joined
 * with the following lines in Joined_, one line feed between each, so that one record can span
 * several lines. FullLength_ keeps the length of the record last returned, including the whole
 * length of one that was too long. Each line read, whole or partial, is counted in ImportCounts
 * when one is given.
 */
#include "ClassBuilder/core/RawRecords.h"

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/ImportCounts.h"

namespace {

// True when every character of text that stops a line (a control character) is a carriage
// return inside a quoted value: part of the value, as analysts' tools write it. inQuotes: text
// starts inside a value a line before opened.
bool OnlyQuotedReturns(std::string_view text, bool inQuotes) {
    // Each double quote toggles inQuotes. Any control character fails the test, except a carriage
    // return while inQuotes is true. Example: a, quote, x, CR, y, quote passes; the same CR
    // outside the quotes fails.
    for (const char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (HasControlCharacter(std::string_view(&c, 1)) && (c != '\r' || !inQuotes)) {
            return false;
        }
    }
    return true;
}

}  // namespace

RawRecords::RawRecords(std::FILE* stream, int capacity, bool highBytesAreText, char quotedDelimiter)
    : Reader_(stream),
      Capacity_(capacity),
      HighBytesAreText_(highBytesAreText),
      QuotedDelimiter_(quotedDelimiter) {
    // The mark is only looked for at position 0, so a stream that has already been read from is
    // left where it is.
    if (stream && std::ftell(stream) == 0)
        SkipByteOrderMark(stream);
}

void RawRecords::SkipLine(ImportCounts* counts) {
    std::string_view dropped;
    // A negative capacity is passed as 0. The count is only taken when a line was actually read.
    if (Reader_.Next(dropped, static_cast<std::size_t>(Capacity_ > 0 ? Capacity_ : 0)) !=
            LineReader::Result::End &&
        counts) {
        counts->Read();
    }
}

int RawRecords::Next(std::string_view& record, ImportCounts* counts) {
    int n = ReadDataLine(Reader_, record, Capacity_, HighBytesAreText_);
    FullLength_ = Reader_.FullLength();
    if (n != -1 && counts)
        counts->Read();
    // A -2 is taken back when its only control characters are carriage returns inside quotes; n
    // then becomes the line's own length.
    if (n == -2 && QuotedDelimiter_ != 0 && OnlyQuotedReturns(record, false))
        n = static_cast<int>(record.size());
    // Only a positive length whose quoted value stays open goes on to Join. Empty, too long, bad
    // or end-of-file results are returned as they are.
    if (n <= 0 || QuotedDelimiter_ == 0 || !CsvFields::EndsOpen(record, QuotedDelimiter_))
        return n;
    return Join(record, counts);
}

int RawRecords::Join(std::string_view& record, ImportCounts* counts) {
    Joined_.assign(record);
    // Points record at Joined_, so the view stays valid until the next call, and makes FullLength_
    // the joined length.
    const auto joined = [&] {
        record = Joined_;
        FullLength_ = Joined_.size();
        return static_cast<int>(Joined_.size());
    };
    for (;;) {
        std::string_view part;
        int n = ReadDataLine(Reader_, part, Capacity_, HighBytesAreText_);
        if (n == -1)
            return joined();  // the open value takes the rest of the file
        if (counts)
            counts->Read();
        // Each following part begins inside the value that is still open, so it is tested with
        // inQuotes true.
        if (n == -2 && OnlyQuotedReturns(part, true))
            n = static_cast<int>(part.size());
        if (n == -2)
            return -2;
        Joined_.push_back('\n');
        Joined_.append(part);
        // n is 0 with a part that is not empty when the part reached the capacity. Example:
        // Joined_ holds 13 characters after a 10-character part, and the reader's full length is
        // 40; FullLength_ is then 13 - 10 + 40 = 43. An empty line only adds its line feed, and
        // reading goes on.
        if (n == 0 && !part.empty()) {
            joined();
            FullLength_ = Joined_.size() - part.size() + Reader_.FullLength();
            return 0;
        }
        // A joined record that reaches the capacity is returned as 0 with a record that is not
        // empty, which is Next's sign for a too-long record.
        if (Joined_.size() >= static_cast<std::size_t>(Capacity_)) {
            joined();
            return 0;
        }
        if (!CsvFields::EndsOpen(Joined_, QuotedDelimiter_))
            return joined();
    }
}
