/*
 * Runs one layout session. OpenDatFile picks a raw file, checks that it can be read and resets the
 * settings. ParseTry reads up to SAMPLE_LINES non-empty lines into LineArray through ReadSample
 * and has Layout shape variables from them. The split and join edits change Layout and then tell
 * the view. ClearSession empties Layout, LineArray and the counters before each new sample, and
 * ParseTry needs DataFileName from OpenDatFile. EndImport closes a creation job and may run
 * ParseTry again.
 */
#include "ClassBuilder/core/Builder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/BuilderView.h"
#include "ClassBuilder/core/ImportJob.h"
#include "ClassBuilder/core/RawRecords.h"
#include "ClassBuilder/core/VariableNames.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen is never passed to fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

void TooManyVariables() {
    Messages().ShowMessage("A line of this file holds more than " +
                               std::to_string(MAX_BUILD_VARIABLES) +
                               " variables, the most the builder can lay out.",
                           "Note:");
}

}  // namespace

Builder::Builder() = default;

void Builder::ClearSession() {
    Layout.Clear();
    for (std::string& line : LineArray)
        line.clear();
    LineArrayCount = 0;
    // Slot 1 rather than slot 0, since slot 0 may hold the names line.
    FieldLine = 1;
    CurrentVariable = -1;
}

std::string_view Builder::FieldLineText() const {
    // An index out of range, including before any sample is read (LineArrayCount 0), gives an
    // empty view. Otherwise the view points into a LineArray slot and lasts until that slot is
    // rewritten.
    if (FieldLine < 0 || FieldLine >= LineArrayCount)
        return {};
    return LineArray[static_cast<std::size_t>(FieldLine)];
}

int Builder::OpenDatFile() {
    std::string directory;
    GetDirectory(1, directory, 300);
    // The directory is handed to the chooser rather than made the process's current one: the
    // creation job runs on another thread and resolves its paths on its own.
    std::error_code ec;
    if (!directory.empty() && !std::filesystem::is_directory(directory, ec)) {
        WriteLog("Builder::OpenDatFile() - Error Failure on chdir()\n");
    }
    std::string path = directory.empty() ? "*.*" : directory + "/*.*";
    if (SelectFile("*.*", path, "") != 1)
        return -1;

    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Messages().ShowMessage("Unable to open: " + path + "\n", "Note:");
        return -1;
    }
    // The file is opened only to prove it readable and is closed at once; ParseTry opens it again
    // by name.
    file.reset();

    ClearSession();
    Layout.FixedMode = true;
    Layout.FirstLineNames = false;
    Layout.Delimiter = ',';
    Quoting = QuotedFieldsChoice::Automatic;
    DataFileName = path;
    if (View_)
        View_->FileOpened(path);

    const std::string chosen = std::filesystem::path(path).parent_path().string();
    if (!chosen.empty() && chosen != directory)
        SetDirectory(1, chosen);
    return 0;
}

int Builder::ReadSample(std::FILE* file) {
    ReadBufferSize = READ_BUFFER_START;
    for (;;) {
        // Delimited input lets bytes 128 to 255 through. The quote delimiter is passed only when
        // quoted fields are on, and 0 otherwise.
        RawRecords records(file, ReadBufferSize, !Layout.FixedMode,
                           !Layout.FixedMode && Layout.QuotedFields ? Layout.Delimiter : 0);
        LineArrayCount = 0;
        Layout.HeaderNameCount = 0;
        MaxLineLength = 0;
        LastLineLength = 0;
        bool restart = false;
        while (LineArrayCount < SAMPLE_LINES && !restart) {
            std::string_view line;
            const int n = records.Next(line);
            // An empty line is skipped and fills no slot, so the sample is made of the first
            // SAMPLE_LINES non-empty lines.
            if (n == 0 && line.empty())
                continue;
            if (n == 0) {
                // Grown to the size that stepping by 1000 and reading again would reach.
                while (static_cast<std::size_t>(ReadBufferSize) <= records.FullLength()) {
                    ReadBufferSize += READ_BUFFER_STEP;
                }
                // Example: a FullLength of 7300 steps the size from 5000 through 6000 and 7000 to
                // 8000. The top of the next pass resets every counter, so the slots are read again
                // from the start.
                std::rewind(file);
                restart = true;
            } else if (n == -1) {
                // A file shorter than the sample is its own sample.
                if (LineArrayCount > (Layout.FirstLineNames ? 1 : 0))
                    return 0;
                // Reached only when no line was stored beyond the optional names line, for example
                // when the only non-empty line is the header.
                WriteLog("ParseTry() EOF EOF\n");
                Messages().ShowMessage("The file holds no data line.", "Note:");
                return -1;
            } else if (n == -2) {
                Messages().ShowMessage("Illegal characters (non ASCII) found in input file.",
                                       "Note:");
                return -1;
            } else {
                MaxLineLength = std::max(MaxLineLength, n);
                LastLineLength = n;
                LineArray[static_cast<std::size_t>(LineArrayCount)] = line;
                // Names are read from the first stored line during the pass. A restart resets
                // HeaderNameCount, so they are read again.
                if (LineArrayCount == 0 && Layout.FirstLineNames)
                    Layout.ReadColumnNames(line);
                ++LineArrayCount;
            }
        }
        if (!restart)
            return 0;
    }
}

int Builder::ParseTry() {
    if (DataFileName.empty()) {
        WriteLog("Builder::ParseTry() - No data file name\n");
        return 0;
    }
    ClearSession();
    FilePtr file(std::fopen(DataFileName.c_str(), "rb"));
    if (!file) {
        Messages().ShowMessage("Builder::ParseTry() - Unable to open: " + DataFileName + "\n",
                               "Note:");
        return 0;
    }
    // On or Off decides at once. Automatic starts unquoted and may switch below.
    Layout.QuotedFields = !Layout.FixedMode && Quoting == QuotedFieldsChoice::On;
    if (ReadSample(file.get()) != 0) {
        ClearSession();
        return 0;
    }
    if (!Layout.FixedMode && Quoting == QuotedFieldsChoice::Automatic && SampleQuotesDelimiter()) {
        // The file protects delimiters by quotes: read with quoted fields, records may span lines.
        Layout.QuotedFields = true;
        // The first pass's slots are cleared and read again, because quoted records can cut the
        // file into different slots.
        std::rewind(file.get());
        ClearSession();
        if (ReadSample(file.get()) != 0) {
            ClearSession();
            return 0;
        }
    }

    if (Layout.FixedMode) {
        // Slot 0 never shapes a fixed layout, whether or not it holds names.
        for (int s = 1; s < LineArrayCount; ++s) {
            if (Layout.ParseFixedLine(LineArray[static_cast<std::size_t>(s)]) != 0) {
                ClearSession();
                TooManyVariables();
                return -1;
            }
        }
    } else {
        // Layout.Clear keeps the types, so every record is reset to Skip with no width before the
        // lines widen it. ParseDelimitedLine leaves VariableCount at the latest line's count,
        // which is why the widest count is tracked as the lines are read.
        for (BuildVariable& v : Layout.Variables) {
            v.Type = TYPE_SKIP;
            v.FieldLength = 0;
        }
        const int first = Layout.FirstLineNames ? 1 : 0;
        int widest = 0;
        for (int s = first; s < LineArrayCount; ++s) {
            if (Layout.ParseDelimitedLine(LineArray[static_cast<std::size_t>(s)]) != 0) {
                ClearSession();
                TooManyVariables();
                return -1;
            }
            widest = std::max(widest, Layout.VariableCount);
        }
        Layout.VariableCount = widest;
        for (int k = 0; k < MAX_BUILD_VARIABLES; ++k) {
            BuildVariable& v = Layout.Variables[static_cast<std::size_t>(k)];
            // Columns within the widest line that no sample field typed are marked Untyped, so the
            // whole-file scan types them; records beyond the widest line lose the mark.
            v.Untyped = k < widest && v.Type == TYPE_SKIP;
        }
        // The widest line gives the field count, as the whole-file scan counts them: a line with
        // fewer fields leaves the columns after its own blank.
        std::string rendered;
        for (int s = first; s < LineArrayCount; ++s) {
            std::string& slot = LineArray[static_cast<std::size_t>(s)];
            // A line the layout cannot render keeps its raw text. Slot 0 is never rendered when it
            // holds names.
            if (Layout.ReplaceDelimitedLine(slot, rendered))
                slot = rendered;
            // A quoted value's line ends are shown as blanks: a sample slot is one line.
            std::replace(slot.begin(), slot.end(), '\n', ' ');
            std::replace(slot.begin(), slot.end(), '\r', ' ');
        }
    }

    if (Layout.FirstLineNames) {
        // This runs after the delimited loop has set VariableCount to the widest line, which the
        // one-name-short test compares against.
        Layout.AlignColumnNames();
        RepairColumnNames(Layout);
    }
    if (View_)
        View_->SampleChanged(LastLineLength);
    CurrentVariable = 0;
    if (View_)
        View_->ShowVariable(0);
    return 0;
}

bool Builder::SampleQuotesDelimiter() const {
    for (int s = 0; s < LineArrayCount; ++s) {
        if (CsvFields::QuotesDelimiter(LineArray[static_cast<std::size_t>(s)], Layout.Delimiter))
            return true;
    }
    return false;
}

int Builder::InsertVariable(int i, int column) {
    // The full table is checked here as well as in Layout so that the user gets a message; any
    // other refusal is only logged.
    if (Layout.VariableCount >= MAX_BUILD_VARIABLES) {
        Messages().ShowMessage("The layout already holds " + std::to_string(MAX_BUILD_VARIABLES) +
                                   " variables; no variable can be split.",
                               "Note");
        return -1;
    }
    if (Layout.InsertVariable(i, column, FieldLineText()) != 0) {
        WriteLog("Builder::AddVariable() - Unable to split variable.\n");
        return -1;
    }
    CurrentVariable = i;
    if (View_)
        View_->ShowVariable(i);
    return 0;
}

void Builder::DeleteVariable(int i) {
    if (Layout.DeleteVariable(i, FieldLineText()) != 0)
        return;
    // The joined left neighbour becomes current. Example: deleting variable 3 of 5 leaves 4
    // variables and makes 2 current.
    CurrentVariable = std::min(i - 1, Layout.VariableCount - 1);
    if (View_)
        View_->ShowVariable(CurrentVariable);
}

void Builder::AddVariable(int column) {
    for (int k = 0; k < Layout.VariableCount; ++k) {
        // The first variable whose end lies past column is split. Example: with variables at [0,5)
        // and [6,10), column 3 splits variable 0, while column 5 picks variable 1, whose begin is
        // 6, so Layout refuses the split.
        if (column < Layout.Variables[static_cast<std::size_t>(k)].EndOffset) {
            LogF("We have to split variable # %d\n", k);
            InsertVariable(k, column);
            if (View_)
                View_->LayoutChanged();
            return;
        }
    }
    WriteLog("Builder::AddVariable() - Unable to split variable.\n");
}

void Builder::DelVariable(int column, int pixel) {
    for (int k = 0; k < Layout.VariableCount; ++k) {
        // Only a column exactly on a variable's begin column joins that variable to its left
        // neighbour.
        if (Layout.Variables[static_cast<std::size_t>(k)].BeginOffset == column) {
            if (k == 0)
                return;  // the first variable has no left neighbour to join
            DeleteVariable(k);
            if (View_)
                View_->LayoutChanged();
            return;
        }
    }
    LogF("Builder::DelVariable() Unable to delete with RedShift = %d\n", pixel);
}

void Builder::EndImport(ImportJob& job, int command, Progress* progress) {
    // The profile is written only when the scan finished and the job still holds its mining file.
    const bool scanned = command == COMMAND_SCAN_DONE && job.MiningFile;
    if (scanned)
        job.MiningFile->UpdateProfile();
    job.MiningFile.reset();
    if (View_)
        View_->LayoutChanged();
    if (progress)
        progress->MakeVisible(0);
    if (!scanned)
        Messages().ShowMessage("Scan Data Action Canceled", "Note:");
    Messages().ShowMessage(job.ClosingNote(), "Note");
    // The sample is read again only after a finished scan; a cancelled scan leaves the edited
    // layout in place.
    if (scanned)
        ParseTry();
}
