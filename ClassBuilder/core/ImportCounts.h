#pragma once
#include <string>
#include <string_view>
#include <vector>

// What became of the lines of a raw file during the creation of a mining file, for the note the
// user gets at its end. Lines counts every line read from the raw file (the names line and
// empty lines included), so that line numbers and the count are those an editor shows. Empty
// lines carry no record and are passed over without a word; a line that is too long or holds a
// control character is skipped and counted.
class ImportCounts {
  public:
    // The reasons a line is skipped, as the note names them.
    static constexpr const char* TOO_LONG = "too long";
    static constexpr const char* CONTROL_CHARACTER = "a control character";
    static constexpr const char* NOT_RENDERED = "more fields than the columns";

    // One more line read; returns its line number.
    long Read() { return ++Lines; }
    // The line just read is skipped for reason (one of the constants above).
    void Skip(const char* reason);

    // A value of the line just read that its column cannot hold: text in a numeric column.
    void Invalid(std::string_view column, std::string_view text);
    // A character value of LONG_TEXT characters or more in the line just read: stored as
    // written, but no category of the profile.
    void LongText(std::string_view column);
    static constexpr std::size_t LONG_TEXT = 300;

    // The counts of the next piece of the file, whose line numbers start again at 1, after
    // those counted so far.
    void Add(const ImportCounts& piece);

    // "N records written from M lines", followed by "; K lines skipped (first: line L,
    // <reason>)" when lines were skipped; then a line for the values that were not numbers,
    // one for the long texts, and the remarks, each on a line of its own.
    std::string Note() const;
    // The message of a file that yields no record at all.
    std::string NoRecordMessage() const;

    long Records = 0;
    long Lines = 0;
    long Skipped = 0;
    long FirstSkippedLine = 0;
    std::string FirstSkippedReason;
    long InvalidValues = 0;
    long FirstInvalidLine = 0;
    std::string FirstInvalidColumn;
    std::string FirstInvalidText;
    long LongTexts = 0;
    long FirstLongTextLine = 0;
    std::string FirstLongTextColumn;
    // What the whole file changed from the sample's reading, one line each.
    std::vector<std::string> Remarks;
    // True when the note says more than the records and lines.
    bool HasNews() const {
        return Skipped > 0 || InvalidValues > 0 || LongTexts > 0 || !Remarks.empty();
    }
};
