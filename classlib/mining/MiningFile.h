#pragma once
#include <cstdint>
#include <memory>
#include <string>

class BdfFile;
class Progress;

// The ways into a mining file (.ydf) that every program and the batch tool take alike: open it
// for update with its options and profile loaded, count its records, and show a record pass's
// progress.
class MiningFile {
  public:
    enum class Problem {
        None,
        Missing,        // the path names nothing that can be looked at (SystemError says why)
        Directory,      // the path names a directory
        NotWritable,    // not readable and writable by this user (SystemError says why)
        NotReadable,    // opened for reading and not readable (SystemError says why)
        NotMiningFile,  // no YDFFILE signature
        Damaged,        // cannot be read as a mining file (logged)
        Interrupted,    // an update of its records was interrupted (BDF_INTERRUPTED_MESSAGE)
    };

    // What the file is opened for: only a command that writes asks for write access, and only
    // the filter, which rewrites every record's marks, takes a file an interrupted filter left.
    enum class Purpose { Read, Update, Refilter };

    struct Opened {
        std::unique_ptr<BdfFile> File;  // null unless Why is None
        Problem Why = Problem::None;
        std::string SystemError;
    };

    // Opens the file with its options and profile loaded, checked for what it is opened for.
    // Every problem but Damaged leaves its log line here.
    static Opened Open(const std::string& path, Purpose purpose = Purpose::Update);

    struct RecordCounts {
        int Kept = 0;     // records whose line status is not 'D'
        int Deleted = 0;  // records marked 'D'
    };
    // One pass over the records (the file is rewound first and left at its end). 0, or -1
    // (logged by the rewind) when the file cannot be read again.
    static int CountRecords(BdfFile& file, RecordCounts& counts);

    // The record count shown every 1000 records of a pass. 1 when the user asked to stop.
    static int ShowRecordCount(Progress* progress, std::int64_t records);
};
