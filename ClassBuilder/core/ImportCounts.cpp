/*
 * Counts the lines, records, skipped lines, values that were not numbers and long texts, and keeps
 * only the line of the first occurrence of each kind, so that Note can report it. Skip, Invalid
 * and LongText take Lines as the current line number, so each must come after the Read of its
 * line. Add joins counts made piece by piece into one total.
 */
#include "ClassBuilder/core/ImportCounts.h"

void ImportCounts::Skip(const char* reason) {
    // The post-increment tests the count before this call, so only the first skip records its line
    // and reason.
    if (Skipped++ == 0) {
        FirstSkippedLine = Lines;
        FirstSkippedReason = reason;
    }
}

void ImportCounts::Invalid(std::string_view column, std::string_view text) {
    if (InvalidValues++ == 0) {
        FirstInvalidLine = Lines;
        FirstInvalidColumn = column;
        // The note quotes at most 60 characters of the value.
        FirstInvalidText = text.substr(0, 60);
    }
}

void ImportCounts::LongText(std::string_view column) {
    if (LongTexts++ == 0) {
        FirstLongTextLine = Lines;
        FirstLongTextColumn = column;
    }
}

// The first occurrence is taken from the piece only when none was counted before it.
void ImportCounts::Add(const ImportCounts& piece) {
    if (Skipped == 0 && piece.Skipped > 0) {
        FirstSkippedLine = Lines + piece.FirstSkippedLine;
        FirstSkippedReason = piece.FirstSkippedReason;
    }
    if (InvalidValues == 0 && piece.InvalidValues > 0) {
        FirstInvalidLine = Lines + piece.FirstInvalidLine;
        FirstInvalidColumn = piece.FirstInvalidColumn;
        FirstInvalidText = piece.FirstInvalidText;
    }
    if (LongTexts == 0 && piece.LongTexts > 0) {
        FirstLongTextLine = Lines + piece.FirstLongTextLine;
        FirstLongTextColumn = piece.FirstLongTextColumn;
    }
    InvalidValues += piece.InvalidValues;
    LongTexts += piece.LongTexts;
    Skipped += piece.Skipped;
    Lines += piece.Lines;
    Records += piece.Records;
}

std::string ImportCounts::Note() const {
    std::string note =
        std::to_string(Records) + " records written from " + std::to_string(Lines) + " lines";
    if (Skipped > 0) {
        note += "; " + std::to_string(Skipped) + " lines skipped (first: line " +
                std::to_string(FirstSkippedLine) + ", " + FirstSkippedReason + ")";
    }
    if (InvalidValues > 0) {
        // One value gets the singular wording, and any other count the plural.
        note += "\n" + std::to_string(InvalidValues) +
                (InvalidValues == 1 ? " value was not a number" : " values were not numbers") +
                " (first: line " + std::to_string(FirstInvalidLine) + ", column " +
                FirstInvalidColumn + ": '" + FirstInvalidText + "')";
    }
    if (LongTexts > 0) {
        note += "\n" + std::to_string(LongTexts) + " texts of " + std::to_string(LONG_TEXT) +
                " characters or more were stored as written and left out of the category lists "
                "(first: line " +
                std::to_string(FirstLongTextLine) + ", column " + FirstLongTextColumn + ")";
    }
    for (const std::string& remark : Remarks)
        note += "\n" + remark;
    return note;
}

std::string ImportCounts::NoRecordMessage() const {
    return "The input holds no record: " + Note() + ". No mining file was written.";
}
