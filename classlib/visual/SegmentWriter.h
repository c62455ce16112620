#pragma once
#include <cstdint>
#include <cstdio>

class BdfFile;
class Layer;
class Profile;
class Progress;

// The records of one segment as text: what the viewer's "Save Segment..." writes and what
// `kvmine export` writes, from the same code so the two give the same bytes. Columns: a header
// of the variable names, each followed by a blank, then one line per record of the segment,
// 'I' values as "%10d", 'C' as "%20s", 'R' as "%20.8f", side by side. Csv: names and values
// separated by commas, reals in their shortest exact form, texts quoted where they hold a
// comma, a quote, a line break or blanks at an end.
class SegmentWriter {
  public:
    enum class Layout { Columns, Csv };

    enum class Outcome {
        Written,
        NotProcessed,  // a record without a cell ("The source YDF file has not been processed")
        OutsideMap,    // a record whose cell the map does not have (logged)
        Cancelled,     // through the progress
        WriteFailed,   // the output reported an error
    };

    struct Result {
        Outcome Status = Outcome::Written;
        std::int64_t Written = 0;    // records of the segment written
        std::int32_t ClusterId = 0;  // NotProcessed, OutsideMap: the record's cell number
    };

    // The mining file is the one the map was made from: the viewer compares the ProcessID;
    // the variables must match as well, or reading a value by the map's layout would go wrong.
    static bool SameMiningFile(const Profile& mined, const Profile& recorded);

    // Writes the header and every record not marked deleted whose cell (of the first `cells`
    // cells of map) is in `segment`, reading the file from its current record to its end.
    // Stops at the first record without a cell or outside the map, or on a cancel. The caller
    // owns out and closes it; whatever the outcome, nothing is written after the stop.
    static Result Write(BdfFile& file, const Layer& map, int cells, int segment, Layout layout,
                        std::FILE* out, Progress* progress);
};
