#pragma once
#include <array>
#include <string>
#include <string_view>

#include "ClassBuilder/core/BuildLayout.h"

class BuilderView;
class ImportJob;
class Progress;

// The sample slots the builder reads; a raw file needs at least this many non-empty lines.
constexpr int SAMPLE_LINES = 11;
constexpr int READ_BUFFER_START = 5000;
constexpr int READ_BUFFER_STEP = 1000;

// Whether delimited input is read with quoted fields (BuildLayout::QuotedFields): by the user's
// choice, or, until the user chooses, when the sample holds a quoted field with the delimiter
// inside it.
enum class QuotedFieldsChoice { Automatic, On, Off };

// The builder's layout session on one raw file: choosing the file, reading the 11-line sample,
// cutting it into variables, and the split and join edits. It runs on the window thread; the
// creation job works on a copy of Layout and the settings (see ImportJob).
class Builder {
  public:
    Builder();

    // Asks for a raw file through the installed FileChooser. 0 when a readable file was chosen
    // (layout cleared, settings at their start state), -1 on cancel or an unreadable file
    // (nothing changes).
    int OpenDatFile();
    // Reads the sample and rebuilds the layout from it, discarding every edit. Returns 0 (also
    // when the sample could not be read: the layout is then left empty), or -1 when the
    // delimited sample is inconsistent or a line holds more than MAX_BUILD_VARIABLES fields.
    int ParseTry();

    // Splits at column c the first variable that ends after c ("Insert%d" names the new left
    // part); logs and changes nothing when c lies at or beyond the last variable's end.
    void AddVariable(int column);
    // Joins the variable that begins at column c to its left neighbour; never removes the first
    // variable. pixel is the red line's position, for the log.
    void DelVariable(int column, int pixel);
    // The split and the join themselves; both make the affected variable current.
    int InsertVariable(int i, int column);
    void DeleteVariable(int i);

    // The end of a creation job, on the window thread, when the base scan's command arrives.
    // COMMAND_SCAN_DONE: the scanned profile is written into the new file ("File Has Been
    // Updated/Created"), the closing note says what became of the raw file's lines ("N records
    // written from M lines; ..."), and the sample is read again (ParseTry), which discards the
    // edits. COMMAND_SCAN_FAILED: "Scan Data Action Canceled", the file keeps no statistics.
    // Either way the job's mining file is closed and dropped and progress (may be null) hidden.
    void EndImport(ImportJob& job, int command, Progress* progress);

    // The sample line whose text the dialog's Field box shows and types are detected from.
    std::string_view FieldLineText() const;
    void SetView(BuilderView* view) { View_ = view; }

    BuildLayout Layout;
    std::string DataFileName;
    std::array<std::string, SAMPLE_LINES> LineArray;
    int LineArrayCount = 0;
    // Capacity of a raw line: 5000 at the start of every sample scan, grown in steps of 1000
    // until the longest sample line fits; the creation job reads the whole file with it.
    int ReadBufferSize = READ_BUFFER_START;
    int MaxLineLength = 0;
    int LastLineLength = 0;
    int FieldLine = 1;
    int CurrentVariable = -1;
    // Back to Automatic when a raw file is opened; ParseTry sets Layout.QuotedFields from it.
    QuotedFieldsChoice Quoting = QuotedFieldsChoice::Automatic;

  private:
    void ClearSession();
    int ReadSample(std::FILE* file);
    // True when a sample line holds a quoted field with the delimiter inside it.
    bool SampleQuotesDelimiter() const;

    BuilderView* View_ = nullptr;
};
