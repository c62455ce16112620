#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ClassBuilder/core/ImportCounts.h"
#include "ClassBuilder/core/LineSource.h"

class BdfWriter;
class BuildLayout;
class Profile;
class Progress;
class RawChunks;

// Lines of the input the writer reads: a line of this many characters or more ends the input.
constexpr int IMPORT_LINE_CAPACITY = 20000;
// Widest character variable whose values the mining file's reader hands out (it refuses a value
// field of 999 bytes or more, and a field is the width plus a terminating zero byte).
constexpr int MAX_CHARACTER_WIDTH = 997;
// DataLength, an int32, counts the 9 signature bytes and every record byte.
constexpr std::int64_t MAX_DATA_LENGTH = 2147483647;

// The mining-file writer: reads fixed-width text lines (the raw file, or the rendering of a
// delimited one), cuts them by the layout and writes one binary record per line, then the
// empty option block and the profile that describes the records. Streams: one line, one field
// and one record at a time.
class ImportFlat {
  public:
    // layout is borrowed and must outlive the writer.
    ImportFlat(std::string miningFileName, const BuildLayout& layout, std::string inputFileName);
    ~ImportFlat();
    ImportFlat(const ImportFlat&) = delete;
    ImportFlat& operator=(const ImportFlat&) = delete;

    // Writes the mining file from the first count layout records. option is empty or
    // "SKIP_FIRST_LINE" (the input's first line is dropped); rawFileName goes into the profile.
    // Empty lines are passed over; a line of LineCapacity characters or more, or (raw input)
    // one with a control character, is skipped and counted (Counts()). 0 done; -1 failure
    // (told through UserMessages, with a log line; no file is left behind when the records
    // were not all written, nor when the input yields no record); -2 when progress reported
    // Cancel (the partial file is removed). progress may be null.
    int CreateImportFile(Progress* progress, int count, const std::string& option,
                         const std::string& rawFileName);
    // The same with the lines taken from input instead of the input file, which counts the
    // lines it reads and skips itself in LineCounts() (as DelimitedRendering does); the writer
    // counts only the records. No option: input passes over what it must.
    int CreateImportFile(Progress* progress, int count, const std::string& rawFileName,
                         LineSource& input);

    // The same for a delimited raw file without quoted fields, its lines taken in pieces on
    // threads and cut as DelimitedRendering cuts them, the records written in file order:
    // the file, the counts and the messages are those of the line-by-line way. 1 (nothing
    // written, nothing said) when a piece holds what only the line-by-line way tells exactly --
    // a line too long, one with more fields than the columns, the size limit reached, a read
    // failure: the caller then takes the file line by line.
    int CreateImportFile(Progress* progress, int count, const std::string& rawFileName,
                         const RawChunks& chunks, int threads);

    // Values of layout variable k in the current line, with their status: 'G' good, 'M'
    // missing (the columns hold nothing but blanks or a missing value's marker, or lie beyond
    // the line), 'I' invalid (value 0). An integer outside the 32-bit range is invalid.
    std::int32_t GetIntField(int k, char& status) const;
    double GetRealField(int k, char& status) const;
    std::string_view GetCharField(int k, char& status) const;

    // Records written by the last CreateImportFile.
    int LinesWritten() const { return LinesWritten_; }
    // The lines the last CreateImportFile read, wrote and skipped.
    const ImportCounts& Counts() const { return Counts_; }
    // The counts a LineSource given to CreateImportFile fills in.
    ImportCounts& LineCounts() { return Counts_; }
    // Lines of this many characters or more are skipped and counted.
    int LineCapacity = IMPORT_LINE_CAPACITY;
    // The most DataLength may count; only tests lower it, to reach the limit with a small file.
    std::int64_t MaxDataLength = MAX_DATA_LENGTH;
    // Lets a test or a tool read lines without creating a file.
    void SetCurrentLine(std::string_view line) {
        Line_ = line;
        Values_ = nullptr;
    }

    // The text of layout variable k in the current line.
    std::string_view FieldText(int k) const;

  private:
    // The common part; input null: the input file is opened and its lines counted here.
    int Create(Progress* progress, int count, const std::string& option,
               const std::string& rawFileName, LineSource* input);
    // Counts reset and the stage's heading shown.
    void Begin(Progress* progress);
    // The partial file removed; result.
    int Discard(std::unique_ptr<BdfWriter>& writer, int result) const;
    // "Unable to write the mining file"; -1.
    int WriteFailed(std::unique_ptr<BdfWriter>& writer) const;
    // The option and profile blocks after the records: 0, or -1 (told) for no record at all.
    int Finish(std::unique_ptr<BdfWriter>& writer, Profile& profile);

    std::string MiningFileName_;
    const BuildLayout& Layout_;
    std::string InputFileName_;
    std::string_view Line_;
    // The current line's values when the input hands them out (LineSource::Values).
    const std::vector<std::string_view>* Values_ = nullptr;
    int LinesWritten_ = 0;
    ImportCounts Counts_;
};
