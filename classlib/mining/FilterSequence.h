#pragma once

class BdfFile;
class Progress;

// Applying the filters of a mining file's profile, as the explorer does after "Variable
// Filter": the rescan marks records deleted and values substituted in the file, the adjusted
// scan recomputes the adjusted statistics from the records kept, and the options and the
// profile are written back behind the records. The whole sequence holds the file's update
// lock, so that no other program writes in between, and the file carries the filtering mark
// from before the first record changes until the profile is written: a sequence that stops
// part-way leaves a file every reader refuses until the filter runs again.
class FilterSequence {
  public:
    enum class Result {
        Done,
        InUse,          // another program updates the file; the user was told, nothing changed
        NotScanned,     // the profile has not been through a complete scan; nothing changed
        LimitOnText,    // a range filter lies on a variable that is not numeric; nothing changed
        RescanStopped,  // cancelled or failed; the records it passed keep their new marks and
                        // the file stays marked as interrupted
        ScanStopped,    // the adjusted scan was cancelled or failed; nothing written back (the
                        // file stays marked as interrupted)
        NotWritten,     // options and profile could not be written back
    };

    // Runs the sequence on the file's own profile; every result but Done has its log line.
    static Result Run(BdfFile& file, Progress* progress);
};
