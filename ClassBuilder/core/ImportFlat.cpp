/*
 * Converts text lines into binary mining-file records: each kept layout variable is read from the
 * current line, given a status ('G' good, 'M' missing, 'I' invalid) and written as an integer,
 * real or character value, and each record ends with a Cluster column of -1. Create takes lines
 * one at a time from the input file or a LineSource and composes each record through ImportFlat's
 * own field accessors. The threaded CreateImportFile cuts RawChunks pieces on worker threads, each
 * with its own BuildLayout copy and ImportFlat reader, and OrderedChunks hands their record blocks
 * to the writer in file order. Both paths check the layout (KeptVariables) before StartFile
 * creates the file and profile; after that, every exit other than a finished file goes through
 * Discard, which removes the partial file. Counts_ gathers the lines read and skipped and the
 * invalid and long values for the user's note.
 */
#include "ClassBuilder/core/ImportFlat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/LineReader.h"
#include "ClassBuilder/core/NumberText.h"
#include "ClassBuilder/core/RawChunks.h"
#include "classlib/base/Options.h"
#include "classlib/base/OrderedChunks.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/BdfRecordBlock.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/Profile.h"

namespace {

// One layout variable that goes into the record, with what composing needs copied out of the
// layout; Name views the layout's own string, so the layout must outlive the list.
struct Kept {
    int Index;     // layout record
    int Letter;    // 'I', 'R' or 'C'
    int Width;     // 'C': the field's columns
    int Decimals;  // 'R'
    std::string_view Name;
};

// A character value's status: 'M' for nothing but blanks, else 'G'. A text that starts or ends
// with anything else is told at once.
char CharacterStatus(std::string_view text) {
    // If either end is not a blank, the text cannot be all blanks, so trimming is skipped: "ab"
    // gives 'G' at once, " a " is trimmed to "a" and gives 'G', and an empty text falls through to
    // 'M'.
    if (!text.empty() && (text.front() != ' ' || text.back() != ' '))
        return 'G';
    return TrimBlanks(text).empty() ? 'M' : 'G';
}

// The status of a value that is no number: missing when it is one of the user's markers, else
// invalid and counted for the note.
[[gnu::noinline]] char CheckedStatus(const Kept& v, std::string_view text,
                                     const FieldReading& reading, ImportCounts& counts) {
    // Reached only after a numeric parse said 'I'; a marker makes the value missing and is not
    // counted as invalid.
    if (reading.IsMarker(text))
        return 'M';
    // The trimmed text is kept under the variable's name so the note can quote it.
    counts.Invalid(v.Name, TrimBlanks(text));
    return 'I';
}

// A character value's status with the user's markers; a long text is counted for the note.
[[gnu::always_inline]] inline char CheckedCharacterStatus(const Kept& v, std::string_view text,
                                                          const FieldReading& reading,
                                                          ImportCounts& counts) {
    const char status = CharacterStatus(text);
    if (status != 'G')
        return status;
    // Only good values reach this test, so a long all-blank text is never counted; the count comes
    // before the marker test, so a long marker is counted too.
    if (text.size() >= ImportCounts::LONG_TEXT) [[unlikely]]
        counts.LongText(v.Name);
    return reading.IsMarker(text) ? 'M' : 'G';
}

}  // namespace

ImportFlat::ImportFlat(std::string miningFileName, const BuildLayout& layout,
                       std::string inputFileName)
    : MiningFileName_(std::move(miningFileName)),
      Layout_(layout),
      InputFileName_(std::move(inputFileName)) {}

ImportFlat::~ImportFlat() = default;

// Values_, when set, replaces the column cut: k indexes the values handed out, and a k beyond them
// gives an empty text.
std::string_view ImportFlat::FieldText(int k) const {
    if (Values_) {
        return static_cast<std::size_t>(k) < Values_->size()
                   ? (*Values_)[static_cast<std::size_t>(k)]
                   : std::string_view();
    }
    const BuildVariable& v = Layout_.Variables[static_cast<std::size_t>(k)];
    // A variable with no columns, or one starting at or beyond the line's end, gives an empty
    // text; a field running past the end is cut short by substr, e.g. a line of 10 bytes and
    // columns 8 to 14 give 2 bytes.
    if (v.BeginOffset < 0 || v.EndOffset <= v.BeginOffset ||
        static_cast<std::size_t>(v.BeginOffset) >= Line_.size()) {
        return {};
    }
    std::string_view text = Line_.substr(static_cast<std::size_t>(v.BeginOffset),
                                         static_cast<std::size_t>(v.EndOffset - v.BeginOffset));
    // Zero bytes are the rendering's fill (a value never holds one: the record ends a text at
    // its first), so the value is the text between them, its own blanks kept.
    while (!text.empty() && text.front() == '\0')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return text;
}

std::int32_t ImportFlat::GetIntField(int k, char& status) const {
    std::int32_t value = 0;
    const std::string_view text = FieldText(k);
    // A marker that does not parse as a number becomes 'M' instead of 'I'.
    status = IntegerFieldValue(text, value);
    if (status == 'I' && Layout_.Reading.IsMarker(text))
        status = 'M';
    return value;
}

double ImportFlat::GetRealField(int k, char& status) const {
    double value = 0.0;
    const std::string_view text = FieldText(k);
    status = RealFieldValue(text, value, Layout_.Variables[static_cast<std::size_t>(k)].Decimals);
    if (status == 'I' && Layout_.Reading.IsMarker(text))
        status = 'M';
    return value;
}

std::string_view ImportFlat::GetCharField(int k, char& status) const {
    const std::string_view text = FieldText(k);
    // A character text never fails to parse, so here the marker test applies to texts that are
    // otherwise good.
    status = CharacterStatus(text);
    if (status == 'G' && Layout_.Reading.IsMarker(text))
        status = 'M';
    return text;
}

int ImportFlat::CreateImportFile(Progress* progress, int count, const std::string& option,
                                 const std::string& rawFileName) {
    // The file form is the only one that takes an option; the LineSource form passes an empty one.
    return Create(progress, count, option, rawFileName, nullptr);
}

int ImportFlat::CreateImportFile(Progress* progress, int count, const std::string& rawFileName,
                                 LineSource& input) {
    return Create(progress, count, "", rawFileName, &input);
}

namespace {

// One record from the values reader holds, the Cluster column last: no cluster yet, and the
// status of the last kept variable (good when none is kept). sink is the file's writer or a
// block of records composed on a thread of their own.
template <typename Sink>
void ComposeRecord(const ImportFlat& reader, const std::vector<Kept>& kept, Sink& sink,
                   const FieldReading& reading, ImportCounts& counts) {
    sink.BeginRecord();
    // Starts good so that a record with no kept variable gives its Cluster column a good status.
    char status = 'G';
    for (const Kept& v : kept) {
        if (v.Letter == 'I') {
            const std::int32_t value = reader.GetIntField(v.Index, status);
            // GetIntField has already turned a marker into 'M', so a status still 'I' here is
            // counted as invalid by CheckedStatus.
            if (status == 'I')
                status = CheckedStatus(v, reader.FieldText(v.Index), reading, counts);
            sink.PutInt(value, status);
        } else if (v.Letter == 'R') {
            const double value = reader.GetRealField(v.Index, status);
            if (status == 'I')
                status = CheckedStatus(v, reader.FieldText(v.Index), reading, counts);
            sink.PutReal(value, status);
        } else {
            const std::string_view text = reader.FieldText(v.Index);
            status = CheckedCharacterStatus(v, text, reading, counts);
            // Width + 1 bytes, the same length StartFile gives the profile entry; the two must
            // agree.
            sink.PutChar(text, v.Width + 1, status);
        }
    }
    // The Cluster column carries the status of the last value written.
    sink.PutInt(-1, status);
}

// ComposeRecord for a line whose fields the layout walks (BuildLayout::WalkFields): each kept
// value is read straight from its field as the walk reaches it, and the columns beyond the
// fields are blank. The bytes from any field up to readableEnd may be read. A walk that fails
// leaves a record that Finish never ends, and the next one takes its place.
class RecordComposer {
  public:
    // Kept is in ascending Index order, so one pointer walks it as WalkFields hands fields in
    // column order.
    RecordComposer(const std::vector<Kept>& kept, const char* readableEnd,
                   const FieldReading& reading, ImportCounts& counts)
        : Kept_(kept), ReadableEnd_(readableEnd), Reading_(reading), Counts_(counts) {}

    // Room for a record of at most recordLength bytes.
    void Begin(BdfRecordBlock& block, std::size_t recordLength) {
        // The filler stays valid until EndSized in Finish; Next_ and Status_ restart for each
        // line.
        Record_ = block.BeginSized(recordLength);
        Next_ = Kept_.data();
        Status_ = 'G';
    }
    void Put(std::size_t c, std::string_view text) {
        // A field whose index is not the next kept one is dropped; if the walk never hands that
        // index, that variable and every later one are given an empty text by Finish.
        if (Next_ != Kept_.data() + Kept_.size() && static_cast<std::size_t>(Next_->Index) == c)
            Value(*Next_++, text);
    }
    void Finish(BdfRecordBlock& block) {
        // Kept variables beyond the line's last field are written from an empty text.
        for (const Kept* end = Kept_.data() + Kept_.size(); Next_ != end;)
            Value(*Next_++, {});
        Record_.PutInt(-1, Status_);
        block.EndSized(Record_);
    }

  private:
    [[gnu::always_inline]] void Value(const Kept& v, std::string_view text) {
        if (v.Letter == 'I') {
            std::int32_t value = 0;
            // ReadableEnd_ lets the parser look past the field's end, up to the end of the piece's
            // text.
            Status_ = IntegerFieldValue(text, value, ReadableEnd_);
            if (Status_ == 'I') [[unlikely]]
                Status_ = CheckedStatus(v, text, Reading_, Counts_);
            Record_.PutInt(value, Status_);
        } else if (v.Letter == 'R') {
            double value = 0.0;
            Status_ = RealFieldValue(text, value, v.Decimals, ReadableEnd_);
            if (Status_ == 'I') [[unlikely]]
                Status_ = CheckedStatus(v, text, Reading_, Counts_);
            Record_.PutReal(value, Status_);
        } else {
            Status_ = CheckedCharacterStatus(v, text, Reading_, Counts_);
            Record_.PutChar(text, v.Width + 1, Status_);
        }
    }

    const std::vector<Kept>& Kept_;
    const char* ReadableEnd_;
    const FieldReading& Reading_;
    ImportCounts& Counts_;
    BdfRecordBlock::Filler Record_;
    const Kept* Next_ = nullptr;
    // Status of the last value composed, written with the Cluster column.
    char Status_ = 'G';
};

// What a worker makes of one piece of the raw file.
struct Piece {
    // The piece's raw bytes; the lines and field texts composed from it view this buffer.
    std::vector<char> Text;
    BdfRecordBlock Records;
    ImportCounts Counts;
    bool Whole = true;  // false: a line the pieces cannot take; the file goes line by line
};

// The variables kept from the first count layout records, checked before anything is created
// so that a refused layout never replaces an existing file; -1 (told) when one is refused.
int KeptVariables(const BuildLayout& layout, int count, std::vector<Kept>& kept) {
    // A negative count keeps nothing; a count above MAX_BUILD_VARIABLES is capped.
    count = std::clamp(count, 0, MAX_BUILD_VARIABLES);
    for (int k = 0; k < count; ++k) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        // A skipped variable takes no column, but Index keeps the layout record number so
        // FieldText still finds the others.
        if (v.Type == TYPE_SKIP)
            continue;
        // Equal offsets are accepted: a zero-width variable whose text is always empty.
        if (v.BeginOffset < 0 || v.EndOffset < v.BeginOffset) {
            char text[400];
            std::snprintf(text, sizeof text, "Invalid columns of %.200s: %d to %d", v.Name.c_str(),
                          v.BeginOffset, v.EndOffset);
            LogF("ImportFlat::CreateImportFile() - %s\n", text);
            Messages().ShowMessage(text, "Note");
            return -1;
        }
        const int width = v.EndOffset - v.BeginOffset;
        if (v.Type == TYPE_CHARACTER && width > MAX_CHARACTER_WIDTH) {
            Messages().ShowMessage("The character variable " + v.Name + " is " +
                                       std::to_string(width) +
                                       " columns wide; a mining file holds character values "
                                       "of at most " +
                                       std::to_string(MAX_CHARACTER_WIDTH) + " characters.",
                                   "Note");
            return -1;
        }
        // Every type kept that is neither integer nor decimal is written as character.
        const int letter = v.Type == TYPE_INTEGER ? 'I' : v.Type == TYPE_DECIMAL ? 'R' : 'C';
        kept.push_back({k, letter, width, v.Decimals, v.Name});
    }
    return 0;
}

// The new file's writer (null, told, when it cannot be created) and the profile of its
// records: the kept variables, then Cluster; recordLength set.
std::unique_ptr<BdfWriter> StartFile(const std::string& miningFileName, const BuildLayout& layout,
                                     const std::vector<Kept>& kept, const std::string& rawFileName,
                                     Profile& profile, int& recordLength) {
    auto writer = std::make_unique<BdfWriter>();
    // The file is created before the profile is filled, so a name that cannot be opened is told
    // before any work.
    if (writer->Create(miningFileName) != 0) {
        LogF("ImportFlat::CreateImportFile() - Can't open Output File: %s\n",
             miningFileName.c_str());
        Messages().ShowMessage("Can't open Output File: " + miningFileName, "Note");
        return nullptr;
    }
    profile.SetDataFileName(rawFileName);
    profile.SetOriginalFileName(miningFileName);
    // The kept variables plus Cluster: three kept variables give four entries, Cluster at index 3.
    const int entries = static_cast<int>(kept.size()) + 1;
    profile.CreateEntries(entries);
    for (int j = 0; j < entries - 1; ++j) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(kept[j].Index)];
        profile.SetType(j, kept[j].Letter);
        profile.SetName(j, v.Name);
        profile.SetDescription(j, v.Description);
        if (kept[j].Letter == 'C')
            profile.SetLength(j, kept[j].Width + 1);
    }
    profile.SetType(entries - 1, 'I');
    profile.SetName(entries - 1, "Cluster");
    profile.SetDescription(entries - 1, "Cluster ID");
    // recordLength sizes the record blocks and drives the DataLength limit test of both paths.
    recordLength = BdfWriter::LayOutRecord(profile);
    return writer;
}

}  // namespace

void ImportFlat::Begin(Progress* progress) {
    LinesWritten_ = 0;
    // Counts restart so that a second call on the same writer does not add to the first.
    Counts_ = ImportCounts();
    if (progress) {
        progress->SetTitle("Creating File");
        progress->SetItemLabel("Processing Line");
    }
}

int ImportFlat::Discard(std::unique_ptr<BdfWriter>& writer, int result) const {
    // The writer is released before its file is removed.
    writer.reset();
    std::remove(MiningFileName_.c_str());
    return result;
}

int ImportFlat::WriteFailed(std::unique_ptr<BdfWriter>& writer) const {
    Messages().ShowMessage("Unable to write the mining file " + MiningFileName_ +
                               ". There may not be enough space left on the disk.",
                           "Note!");
    return Discard(writer, -1);
}

int ImportFlat::Finish(std::unique_ptr<BdfWriter>& writer, Profile& profile) {
    const long records = Counts_.Records;
    // A file with no record is never left: the user is told why and the file removed.
    if (records == 0) {
        LogF("ImportFlat::CreateImportFile() - No record: %s\n", Counts_.Note().c_str());
        Messages().ShowMessage(Counts_.NoRecordMessage(), "Note");
        return Discard(writer, -1);
    }
    if (Counts_.HasNews())
        LogF("ImportFlat::CreateImportFile() - %s\n", Counts_.Note().c_str());

    profile.SetLineCount(static_cast<int>(records));
    if (writer->Finish(Options(), profile) != 0)
        return WriteFailed(writer);
    writer.reset();
    // LinesWritten_ is set here only for a finished file; a cancel sets it itself.
    LinesWritten_ = static_cast<int>(records);
    return 0;
}

int ImportFlat::Create(Progress* progress, int count, const std::string& option,
                       const std::string& rawFileName, LineSource* source) {
    Begin(progress);
    // The option is checked before the input or output file is opened.
    if (!option.empty() && option != "SKIP_FIRST_LINE") {
        LogF("ImportFlat::CreateImportFile() - Invalid Option: %s\n", option.c_str());
        return -1;
    }
    std::vector<Kept> kept;
    if (KeptVariables(Layout_, count, kept) != 0)
        return -1;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> input(
        source ? nullptr : std::fopen(InputFileName_.c_str(), "rb"), &std::fclose);
    if (!source && !input) {
        LogF("ImportFlat::CreateImportFile() - Can't open Input File: %s\n",
             InputFileName_.c_str());
        Messages().ShowMessage("Unable to open: " + InputFileName_ + "\n", "Note:");
        return -1;
    }
    // Every way out but the finished file takes the partial file away with it.
    Profile profile;
    int recordLength = 0;
    std::unique_ptr<BdfWriter> writer =
        StartFile(MiningFileName_, Layout_, kept, rawFileName, profile, recordLength);
    if (!writer)
        return -1;

    std::unique_ptr<LineReader> file;
    if (!source) {
        // The byte order mark is skipped before lines are cut, so it never lands in the first
        // field's columns.
        SkipByteOrderMark(input.get());
        file = std::make_unique<LineReader>(input.get());
    }
    LineSource& lines = source ? *source : *file;
    // At least 1, even when LineCapacity is set to zero or below.
    const auto capacity = static_cast<std::size_t>(std::max(LineCapacity, 1));
    if (option == "SKIP_FIRST_LINE") {
        std::string_view dropped;
        // The dropped line counts as read only if the input had one; whether it was too long does
        // not matter.
        if (lines.Next(dropped, capacity) != LineSource::Result::End)
            Counts_.Read();
    }

    long& records = Counts_.Records;
    for (;;) {
        const LineSource::Result read = lines.Next(Line_, capacity);
        if (read == LineSource::Result::End)
            break;
        // Taken afresh for every line, since FieldText picks its way by whether values are handed
        // out.
        Values_ = lines.Values();
        // A source counts its own lines into LineCounts, which is Counts_, so its number is read
        // here and not advanced.
        const long inputLine = source ? Counts_.Lines : Counts_.Read();
        if (read == LineSource::Result::TooLong) {
            LogF("Error: Input Line length limit of %d exceeded\n", LineCapacity);
            Counts_.Skip(ImportCounts::TOO_LONG);
            continue;
        }
        // An empty line carries no record.
        if (Line_.empty())
            continue;
        // The rendering of delimited input fills with zero bytes and was checked when read.
        if (!source && HasControlCharacter(Line_)) {
            Counts_.Skip(ImportCounts::CONTROL_CHARACTER);
            continue;
        }
        ++records;
        // Progress is shown every 100 records; SetItemText returning true means Cancel, and the
        // current record is not yet written, hence records - 1.
        if (records % 100 == 0 && progress && progress->SetItemText(std::to_string(records))) {
            LinesWritten_ = static_cast<int>(records - 1);
            return Discard(writer, -2);
        }
        // Checked before the record is written, in 64-bit arithmetic: with a 9-byte signature,
        // recordLength 100 and MaxDataLength 1000, record 9 needs 909 bytes and passes, record 10
        // needs 1009 and stops here.
        if (BDF_SIGNATURE_SIZE + std::int64_t(records) * recordLength > MaxDataLength) {
            LogF("ImportFlat::CreateImportFile() - DataLength limit reached at input line %ld\n",
                 inputLine);
            Messages().ShowMessage("The records would pass " + std::to_string(MaxDataLength) +
                                       " bytes, the most a mining file can count, at input "
                                       "line " +
                                       std::to_string(inputLine) + ". No mining file was written.",
                                   "Note");
            return Discard(writer, -1);
        }
        ComposeRecord(*this, kept, *writer, Layout_.Reading, Counts_);
        if (writer->EndRecord() != 0)
            return WriteFailed(writer);
    }
    // Values_ points into the source, which need not outlive this call.
    Values_ = nullptr;
    // A source that failed while reading ends through WriteFailed, which removes the file.
    if (lines.Failed())
        return WriteFailed(writer);
    return Finish(writer, profile);
}

int ImportFlat::CreateImportFile(Progress* progress, int count, const std::string& rawFileName,
                                 const RawChunks& chunks, int threads) {
    Begin(progress);
    std::vector<Kept> kept;
    if (KeptVariables(Layout_, count, kept) != 0)
        return -1;
    Profile profile;
    int recordLength = 0;
    std::unique_ptr<BdfWriter> writer =
        StartFile(MiningFileName_, Layout_, kept, rawFileName, profile, recordLength);
    if (!writer)
        return -1;
    // The names line counts as read so the line numbers match the line-by-line way.
    if (chunks.NamesLineRead())
        Counts_.Read();

    const auto recordSize = static_cast<std::size_t>(recordLength);
    // Each thread cuts its lines with a layout and a reader of its own: both keep scratch.
    threads = std::max(threads, 1);
    // Each thread gets its own layout copy and reader, since a reader holds the current line and a
    // layout keeps scratch while cutting.
    std::vector<BuildLayout> layouts(static_cast<std::size_t>(threads), Layout_);
    std::vector<std::vector<std::string_view>> values(static_cast<std::size_t>(threads));
    std::vector<std::unique_ptr<ImportFlat>> readers;
    for (int t = 0; t < threads; ++t) {
        readers.push_back(std::make_unique<ImportFlat>(
            MiningFileName_, layouts[static_cast<std::size_t>(t)], InputFileName_));
        readers.back()->Values_ = &values[static_cast<std::size_t>(t)];
    }
    const auto work = [&](int chunk, int t, Piece& out) {
        // A Piece may be reused, so its records, counts and flag start afresh.
        out.Records.Clear();
        out.Counts = ImportCounts();
        out.Whole = true;
        std::string_view text;
        if (chunks.Read(chunk, out.Text, text) != RawChunks::Outcome::Lines) {
            out.Whole = false;
            return;
        }
        BuildLayout& layout = layouts[static_cast<std::size_t>(t)];
        std::vector<std::string_view>& fields = values[static_cast<std::size_t>(t)];
        const bool plain = RawChunks::PlainText(text);
        RecordComposer composer(kept, text.data() + text.size(), Layout_.Reading, out.Counts);
        std::string_view line;
        while (RawChunks::NextLine(text, line)) {
            out.Counts.Read();
            // Verdict: TOO_LONG hands the file to the line-by-line way, -2 is a control character
            // counted and skipped, other values of zero or below are skipped, and a positive value
            // is a line to compose.
            const int n = chunks.Verdict(line, plain);
            if (n == RawChunks::TOO_LONG) {
                out.Whole = false;
                return;
            }
            if (n == -2)
                out.Counts.Skip(ImportCounts::CONTROL_CHARACTER);
            if (n <= 0)
                continue;
            composer.Begin(out.Records, recordSize);
            // The walk composes the record straight from the line; if it fails, the record begun
            // is abandoned and the one composed below takes its place.
            if (layout.WalkFields(line, composer)) {
                composer.Finish(out.Records);
                continue;
            }
            // A line this cut refuses sends the whole file line by line, where the exact line is
            // told.
            if (!layout.DelimitedFields(line, fields)) {
                out.Whole = false;
                return;
            }
            // This thread's reader views fields through its Values_, so ComposeRecord reads them
            // as FieldText values.
            ComposeRecord(*readers[static_cast<std::size_t>(t)], kept, out.Records, layout.Reading,
                          out.Counts);
            out.Records.EndRecord();
        }
        // The piece's record count comes from the block, which holds only ended records.
        out.Counts.Records = out.Records.Records();
    };
    enum class Stop { No, LineByLine, Cancelled, WriteFailed } stop = Stop::No;
    const auto deliver = [&](int, Piece& piece) {
        // Pieces arrive in file order, so before is the number of records written ahead of this
        // piece.
        const long before = Counts_.Records;
        // The limit's message names the line that reaches it: that is for the line-by-line way.
        if (!piece.Whole ||
            BDF_SIGNATURE_SIZE + std::int64_t(before + piece.Counts.Records) * recordLength >
                MaxDataLength) {
            stop = Stop::LineByLine;
            return false;
        }
        Counts_.Add(piece.Counts);
        // Progress is shown when a hundred is crossed: before 250 and a piece of 180 records give
        // 430, and 400 is shown.
        const long hundreds = Counts_.Records / 100;
        if (progress && hundreds > before / 100 &&
            progress->SetItemText(std::to_string(hundreds * 100))) {
            // The piece's records are not written, so only those before it count.
            LinesWritten_ = static_cast<int>(before);
            stop = Stop::Cancelled;
            return false;
        }
        if (writer->WriteRecords(piece.Records) != 0) {
            stop = Stop::WriteFailed;
            return false;
        }
        return true;
    };
    // Run stops delivering once deliver returns false.
    OrderedChunks<Piece>::Run(chunks.Count(), threads, work, deliver);
    switch (stop) {
        case Stop::LineByLine:
            // 1 with nothing told: the file is removed and the caller starts over line by line.
            return Discard(writer, 1);
        case Stop::Cancelled:
            return Discard(writer, -2);
        case Stop::WriteFailed:
            return WriteFailed(writer);
        case Stop::No:
            break;
    }
    return Finish(writer, profile);
}
