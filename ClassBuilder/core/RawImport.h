#pragma once
#include <string>
#include <vector>

#include "ClassBuilder/core/Builder.h"
#include "classlib/mining/MiningFile.h"

class Progress;

// "Create Mining File" without a window: a raw text file into a mining file as the builder
// makes it. The 11-line sample is cut into variables (by position, or by a delimiter),
// optionally a description file laid over it, the records written (ImportJob), the base scan
// run and its profile written back, as the builder does when the scan has ended. The file is
// written under a temporary name and takes its own only when all of that succeeded.
class RawImport {
  public:
    struct Settings {
        std::string RawFile;
        std::string MiningFile;
        std::string LayoutFile;  // a description file (.mdf); empty: the sample's own cut
        char Delimiter = 0;      // ',', '\t', ' ' or ';' for delimited input; 0: fixed columns
        bool FirstLineNames = false;
        // Delimited input: quoted fields by choice, or when the sample shows them.
        QuotedFieldsChoice Quoting = QuotedFieldsChoice::Automatic;
        // The texts read as missing values (FieldReading).
        std::vector<std::string> MissingMarkers = FieldReading::DefaultMarkers();
    };

    enum class Step {
        Done,
        RawUnreadable,  // the raw file cannot be opened
        NotCut,         // its sample could not be cut into variables (the user may have been told)
        LayoutRefused,  // the description file was refused (the user was told)
        NothingKept,    // in fixed mode, every column of the layout is Skip
        NotReserved,    // the temporary file could not be created (SystemError)
        Cancelled,      // while writing the records
        NotWritten,     // the records could not be written (the user may have been told)
        NotOpened,      // the written file could not be opened again (Opened says why)
        ScanStopped,    // the base scan was cancelled or failed
        NotUpdated,     // options and profile could not be written back (the user may be told)
        NotCommitted,   // the complete file could not take its name (SystemError)
    };

    struct Result {
        Step Status = Step::Done;
        std::string SystemError;
        MiningFile::Problem Opened = MiningFile::Problem::None;
        int Records = 0;
        int Variables = 0;  // without the Cluster column
        // ImportJob's closing note when lines of the raw file were skipped, else empty.
        std::string SkippedNote;
        // Quoted fields were switched on because the sample holds a quoted delimiter.
        bool QuotedFieldsFound = false;
    };

    // stepStarts, when given, is called before each step that tells its failure through the
    // user's messages (the sample's cut, the description file, the writing, the write-back),
    // so that a caller who keeps the messages can tell which step a message came from.
    static Result Run(const Settings& settings, Progress* progress, void (*stepStarts)() = nullptr);
};
