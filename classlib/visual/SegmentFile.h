#pragma once
#include <string>
#include <vector>

#include "classlib/visual/SegmentWriter.h"

class BdfFile;
class Progress;
struct VisFile;

// "Save Segment..." as a whole: the mining file a visualization file was made from, found and
// checked, and the records of one segment written to a text file (SegmentWriter) under a
// temporary name that becomes the file's name only when it is complete.
class SegmentFile {
  public:
    // The path the visualization file names when a file is there, else a file of that name in
    // each of folders in turn (the viewer looks by the name alone: the folder of the .bvf, the
    // input directory); empty when there is none.
    static std::string FindMiningFile(const VisFile& vis, const std::vector<std::string>& folders);

    enum class Outcome {
        Saved,
        OtherMiningFile,    // not the mining file of the map (SegmentWriter::SameMiningFile)
        Interrupted,        // an update of the mining file's records was interrupted
        ColumnInterrupted,  // a rewrite of its Cluster column was interrupted
        OtherMap,           // its Cluster column belongs to another map
        NotReserved,        // the temporary file could not be created (SystemError says why)
        NotOpened,          // the temporary file could not be opened for writing
        Stopped,            // the writer stopped: Writer.Status says why (nothing is left behind)
        NotWritten,         // writing or closing the output failed
        NotCommitted,       // the complete file could not take its name (SystemError says why)
    };

    struct Result {
        Outcome Status = Outcome::Saved;
        SegmentWriter::Result Writer;
        std::string SystemError;
    };

    // Whether file and vis make a pair whose records can be written: the mining file of the
    // map, not left marked by an interrupted update, and its Cluster column tied to this very
    // map (or, for files of an older version, neither naming a map). Saved when they do; the
    // refusal is logged.
    static Outcome CheckPair(BdfFile& file, const VisFile& vis);
    // What the user is told of a refusal of CheckPair, to be shown with the mining file's name.
    static const char* PairProblem(Outcome why);

    // Writes the records of segment (1..vis.SegmentCount, checked by the caller) from file, its
    // current record to its end, to output. Every outcome but Saved leaves no output behind
    // (and an old file of that name as it was).
    static Result Save(BdfFile& file, const VisFile& vis, int segment, SegmentWriter::Layout layout,
                       const std::string& output, Progress* progress);
};
