/*
 * Writes a segment's records as text. Write puts out a header of variable names, then reads
 * records from the file's current position to its end and looks up each record's cell on the map.
 * Only records whose cell belongs to the requested segment are written, in a space-padded or
 * comma-separated layout. Reading stops at the first record whose cluster id falls outside
 * 0..cells-1. A progress object, when given, is updated every thousand records and can cancel.
 * SameMiningFile compares two profiles entry by entry.
 */
#include "classlib/visual/SegmentWriter.h"

#include <charconv>
#include <string>

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

namespace {

// Records between two progress texts: often enough to answer a cancel at once.
constexpr std::int64_t PROGRESS_STEP = 1000;

std::string CsvText(const std::string& text) {
    // Quotes a field that holds a comma, a quote or a line break, or that begins or ends with a
    // space, and doubles inner quotes: a"b becomes "a""b".
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvReal(double value) {
    char text[64];
    // Without a format, to_chars gives the shortest text that reads back as the same double, so
    // 0.1 stays 0.1.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void WriteHeader(const Profile& profile, SegmentWriter::Layout layout, std::FILE* out) {
    const bool csv = layout == SegmentWriter::Layout::Csv;
    for (int v = 0; v < profile.GetVariableCount(); ++v) {
        if (csv)
            std::fprintf(out, "%s%s", v ? "," : "", CsvText(profile.GetName(v)).c_str());
        else
            std::fprintf(out, "%s ", profile.GetName(v).c_str());
    }
    std::fputc('\n', out);
}

void WriteRecord(BdfFile& file, const Profile& profile, SegmentWriter::Layout layout,
                 std::FILE* out) {
    const bool csv = layout == SegmentWriter::Layout::Csv;
    for (int v = 0; v < profile.GetVariableCount(); ++v) {
        char status = ' ';
        const int type = profile.GetType(v);
        // Types other than I, R and C write no value, yet in CSV they still get their comma, so
        // the columns stay lined up with the header.
        if (csv && v > 0)
            std::fputc(',', out);
        if (type == 'I') {
            // The fixed layout right-aligns integers in 10 characters, and reals (8 decimals) and
            // texts in 20.
            std::fprintf(out, csv ? "%d" : "%10d", file.GetInt(v, status));
        } else if (type == 'R') {
            const double value = file.GetReal(v, status);
            if (csv)
                std::fputs(CsvReal(value).c_str(), out);
            else
                std::fprintf(out, "%20.8f", value);
        } else if (type == 'C') {
            const std::string& text = file.GetChar(v);
            if (csv)
                std::fputs(CsvText(text).c_str(), out);
            else
                std::fprintf(out, "%20s", text.c_str());
        }
    }
    std::fputc('\n', out);
}

}  // namespace

bool SegmentWriter::SameMiningFile(const Profile& mined, const Profile& recorded) {
    // Process id and entry count must match before the entries are compared; the loop stops at the
    // first difference.
    bool same = mined.GetProcessID() == recorded.GetProcessID() &&
                mined.GetEntryCount() == recorded.GetEntryCount();
    for (int v = 0; same && v < mined.GetEntryCount(); ++v) {
        same = mined.GetName(v) == recorded.GetName(v) && mined.GetType(v) == recorded.GetType(v) &&
               mined.GetLength(v) == recorded.GetLength(v);
    }
    return same;
}

SegmentWriter::Result SegmentWriter::Write(BdfFile& file, const Layer& map, int cells, int segment,
                                           Layout layout, std::FILE* out, Progress* progress) {
    const Profile& profile = *file.GetProfile();
    WriteHeader(profile, layout, out);
    if (progress) {
        progress->SetTitle("Writing segment " + std::to_string(segment));
        progress->SetItemLabel("Records");
    }
    Result result;
    std::int64_t read = 0;
    while (file.ReadNextLine(1) > 0) {
        const std::int32_t id = file.GetClusterId();
        // A negative id reports NotProcessed and one at or above cells reports OutsideMap, with
        // the id kept in the result; both stop at once, leaving what was already written in out.
        if (id < 0 || id >= cells) {
            result.Status = id < 0 ? Outcome::NotProcessed : Outcome::OutsideMap;
            result.ClusterId = id;
            if (id >= cells)
                LogF("VisMain:SaveSegmentComplete() - Null NeuronPtr. ClusterID: %d\n", id);
            return result;
        }
        ++read;
        // read counts every record, in the segment or not, so the progress text and the cancel
        // check come every thousand records read; a true from SetItemText cancels.
        if (progress && read % PROGRESS_STEP == 0 && progress->SetItemText(std::to_string(read))) {
            result.Status = Outcome::Cancelled;
            return result;
        }
        // Only records whose cell's GID equals segment are written; the id was checked to lie
        // inside the map before GetNeuron.
        if (map.GetNeuron(id)->GetGID() != segment)
            continue;
        ++result.Written;
        WriteRecord(file, profile, layout, out);
    }
    // The stream's error flag stays set once raised, so a write error anywhere in the run shows
    // here.
    if (std::ferror(out) != 0)
        result.Status = Outcome::WriteFailed;
    return result;
}
