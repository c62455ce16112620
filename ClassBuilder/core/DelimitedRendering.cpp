/*
 * Hands the mining-file writer one delimited raw record at a time. Next reads records through
 * RawRecords and has BuildLayout::DelimitedFields fill Values_ for each. Records that are empty,
 * unreadable or cannot be rendered are counted and passed over inside Next's own loop, so the
 * caller only ever sees Line or End.
 */
#include "ClassBuilder/core/DelimitedRendering.h"

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/ImportCounts.h"
#include "classlib/base/Routines.h"

DelimitedRendering::DelimitedRendering(std::FILE* raw, BuildLayout& layout, int readBufferSize,
                                       ImportCounts& counts)
    : Layout_(layout),
      Counts_(counts),
      Records_(raw, readBufferSize, true, layout.QuotedFields ? layout.Delimiter : 0) {}

LineSource::Result DelimitedRendering::Next(std::string_view& line, std::size_t) {
    // The names line is dropped when the writer first asks, after it has reset its counts.
    if (!Started_) {
        Started_ = true;
        if (Layout_.FirstLineNames)
            Records_.SkipLine(&Counts_);
    }
    for (;;) {
        std::string_view record;
        const int n = Records_.Next(record, &Counts_);
        // The codes as this loop reads them: -1 ends the file, -2 is a control character, and 0 is
        // a record that was not read. A 0 with text counts as too long; a 0 with no text is an
        // empty line and is passed over with no skip reason.
        if (n == -1)
            return Result::End;
        if (n == -2) {
            Counts_.Skip(ImportCounts::CONTROL_CHARACTER);
        } else if (n == 0) {
            if (!record.empty())
                Counts_.Skip(ImportCounts::TOO_LONG);
        } else if (Layout_.DelimitedFields(record, Values_)) {
            line = record;
            return Result::Line;
        } else {
            WriteLog("BUFPTR IS NULL\n");
            Counts_.Skip(ImportCounts::NOT_RENDERED);
        }
    }
}
