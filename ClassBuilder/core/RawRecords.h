#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "ClassBuilder/core/CsvFields.h"
#include "ClassBuilder/core/LineReader.h"

class ImportCounts;

// The data records of a raw file as the builder reads them: one line each, or with quoted
// fields on, as many lines as a quoted value with line ends in it spans (the lines are joined
// by a line feed, their carriage returns dropped). A UTF-8 byte-order mark at the start of the
// file is passed over. The stream is borrowed.
class RawRecords {
  public:
    // capacity as ReadDataLine's; quotedDelimiter is the delimiter of quoted-field input, or 0
    // when every line is a record.
    RawRecords(std::FILE* stream, int capacity, bool highBytesAreText, char quotedDelimiter = 0);

    // As ReadDataLine, for one record: its length; 0 for an empty line, or with record not
    // empty for a record of capacity characters or more; -1 at the end; -2 when a line of it
    // holds a character neither printable nor a tab. counts, when given, counts every line read.
    int Next(std::string_view& record, ImportCounts* counts = nullptr);
    // Drops one line (a names line) and counts it.
    void SkipLine(ImportCounts* counts = nullptr);
    // Length of the record last returned, also of one that was too long.
    std::size_t FullLength() const { return FullLength_; }
    bool Failed() const { return Reader_.Failed(); }

  private:
    int Join(std::string_view& record, ImportCounts* counts);

    LineReader Reader_;
    int Capacity_;
    bool HighBytesAreText_;
    char QuotedDelimiter_;
    std::string Joined_;
    std::size_t FullLength_ = 0;
};
