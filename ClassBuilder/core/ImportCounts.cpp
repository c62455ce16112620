#include "ClassBuilder/core/ImportCounts.h"

void ImportCounts::Skip(const char* reason) {
    if (Skipped++ == 0) {
        FirstSkippedLine = Lines;
        FirstSkippedReason = reason;
    }
}

void ImportCounts::Add(const ImportCounts& piece) {
    if (Skipped == 0 && piece.Skipped > 0) {
        FirstSkippedLine = Lines + piece.FirstSkippedLine;
        FirstSkippedReason = piece.FirstSkippedReason;
    }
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
    return note;
}

std::string ImportCounts::NoRecordMessage() const {
    return "The input holds no record: " + Note() + ". No mining file was written.";
}
