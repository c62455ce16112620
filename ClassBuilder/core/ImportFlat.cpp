#include "ClassBuilder/core/ImportFlat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/LineReader.h"
#include "ClassBuilder/core/NumberText.h"
#include "classlib/base/Options.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/Profile.h"

namespace {

struct Kept {
    int Index;     // layout record
    int Letter;    // 'I', 'R' or 'C'
    int Width;     // 'C': the field's columns
    int Decimals;  // 'R'
};

}  // namespace

ImportFlat::ImportFlat(std::string miningFileName, const BuildLayout& layout,
                       std::string inputFileName)
    : MiningFileName_(std::move(miningFileName)),
      Layout_(layout),
      InputFileName_(std::move(inputFileName)) {}

ImportFlat::~ImportFlat() = default;

std::string_view ImportFlat::FieldText(int k) const {
    if (Values_) {
        return static_cast<std::size_t>(k) < Values_->size()
                   ? (*Values_)[static_cast<std::size_t>(k)]
                   : std::string_view();
    }
    const BuildVariable& v = Layout_.Variables[static_cast<std::size_t>(k)];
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
    status = IntegerFieldValue(FieldText(k), value);
    return value;
}

double ImportFlat::GetRealField(int k, char& status) const {
    double value = 0.0;
    status = RealFieldValue(FieldText(k), value,
                            Layout_.Variables[static_cast<std::size_t>(k)].Decimals);
    return value;
}

std::string_view ImportFlat::GetCharField(int k, char& status) const {
    const std::string_view text = FieldText(k);
    status = TrimBlanks(text).empty() ? 'M' : 'G';
    return text;
}

int ImportFlat::CreateImportFile(Progress* progress, int count, const std::string& option,
                                 const std::string& rawFileName) {
    return Create(progress, count, option, rawFileName, nullptr);
}

int ImportFlat::CreateImportFile(Progress* progress, int count, const std::string& rawFileName,
                                 LineSource& input) {
    return Create(progress, count, "", rawFileName, &input);
}

int ImportFlat::Create(Progress* progress, int count, const std::string& option,
                       const std::string& rawFileName, LineSource* source) {
    LinesWritten_ = 0;
    Counts_ = ImportCounts();
    if (progress) {
        progress->SetTitle("Creating File");
        progress->SetItemLabel("Processing Line");
    }
    if (!option.empty() && option != "SKIP_FIRST_LINE") {
        LogF("ImportFlat::CreateImportFile() - Invalid Option: %s\n", option.c_str());
        return -1;
    }

    // The kept variables, checked before anything is created so that a refused layout never
    // replaces an existing file.
    std::vector<Kept> kept;
    count = std::clamp(count, 0, MAX_BUILD_VARIABLES);
    for (int k = 0; k < count; ++k) {
        const BuildVariable& v = Layout_.Variables[static_cast<std::size_t>(k)];
        if (v.Type == TYPE_SKIP)
            continue;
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
        const int letter = v.Type == TYPE_INTEGER ? 'I' : v.Type == TYPE_DECIMAL ? 'R' : 'C';
        kept.push_back({k, letter, width, v.Decimals});
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> input(
        source ? nullptr : std::fopen(InputFileName_.c_str(), "rb"), &std::fclose);
    if (!source && !input) {
        LogF("ImportFlat::CreateImportFile() - Can't open Input File: %s\n",
             InputFileName_.c_str());
        Messages().ShowMessage("Unable to open: " + InputFileName_ + "\n", "Note:");
        return -1;
    }
    auto writer = std::make_unique<BdfWriter>();
    if (writer->Create(MiningFileName_) != 0) {
        LogF("ImportFlat::CreateImportFile() - Can't open Output File: %s\n",
             MiningFileName_.c_str());
        Messages().ShowMessage("Can't open Output File: " + MiningFileName_, "Note");
        return -1;
    }
    // Every way out but the finished file takes the partial file away with it.
    const auto discard = [&](int result) {
        writer.reset();
        std::remove(MiningFileName_.c_str());
        return result;
    };

    Profile profile;
    profile.SetDataFileName(rawFileName);
    profile.SetOriginalFileName(MiningFileName_);
    const int entries = static_cast<int>(kept.size()) + 1;
    profile.CreateEntries(entries);
    for (int j = 0; j < entries - 1; ++j) {
        const BuildVariable& v = Layout_.Variables[static_cast<std::size_t>(kept[j].Index)];
        profile.SetType(j, kept[j].Letter);
        profile.SetName(j, v.Name);
        profile.SetDescription(j, v.Description);
        if (kept[j].Letter == 'C')
            profile.SetLength(j, kept[j].Width + 1);
    }
    profile.SetType(entries - 1, 'I');
    profile.SetName(entries - 1, "Cluster");
    profile.SetDescription(entries - 1, "Cluster ID");
    const int recordLength = BdfWriter::LayOutRecord(profile);

    std::unique_ptr<LineReader> file;
    if (!source) {
        SkipByteOrderMark(input.get());
        file = std::make_unique<LineReader>(input.get());
    }
    LineSource& lines = source ? *source : *file;
    const auto capacity = static_cast<std::size_t>(std::max(LineCapacity, 1));
    if (option == "SKIP_FIRST_LINE") {
        std::string_view dropped;
        if (lines.Next(dropped, capacity) != LineSource::Result::End)
            Counts_.Read();
    }

    const auto writeFailed = [&]() {
        Messages().ShowMessage("Unable to write the mining file " + MiningFileName_ +
                                   ". There may not be enough space left on the disk.",
                               "Note!");
        return discard(-1);
    };

    long& records = Counts_.Records;
    for (;;) {
        const LineSource::Result read = lines.Next(Line_, capacity);
        if (read == LineSource::Result::End)
            break;
        Values_ = lines.Values();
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
        if (records % 100 == 0 && progress && progress->SetItemText(std::to_string(records))) {
            LinesWritten_ = static_cast<int>(records - 1);
            return discard(-2);
        }
        if (BDF_SIGNATURE_SIZE + std::int64_t(records) * recordLength > MaxDataLength) {
            LogF("ImportFlat::CreateImportFile() - DataLength limit reached at input line %ld\n",
                 inputLine);
            Messages().ShowMessage("The records would pass " + std::to_string(MaxDataLength) +
                                       " bytes, the most a mining file can count, at input "
                                       "line " +
                                       std::to_string(inputLine) + ". No mining file was written.",
                                   "Note");
            return discard(-1);
        }

        writer->BeginRecord();
        char status = 'G';
        for (const Kept& v : kept) {
            if (v.Letter == 'I') {
                const std::int32_t value = GetIntField(v.Index, status);
                writer->PutInt(value, status);
            } else if (v.Letter == 'R') {
                const double value = GetRealField(v.Index, status);
                writer->PutReal(value, status);
            } else {
                const std::string_view text = GetCharField(v.Index, status);
                writer->PutChar(text, v.Width + 1, status);
            }
        }
        // The Cluster column: no cluster yet, and the status of the last kept variable (good
        // when none is kept).
        writer->PutInt(-1, status);
        if (writer->EndRecord() != 0)
            return writeFailed();
    }
    Values_ = nullptr;
    if (lines.Failed())
        return writeFailed();
    if (records == 0) {
        LogF("ImportFlat::CreateImportFile() - No record: %s\n", Counts_.Note().c_str());
        Messages().ShowMessage(Counts_.NoRecordMessage(), "Note");
        return discard(-1);
    }
    if (Counts_.Skipped > 0)
        LogF("ImportFlat::CreateImportFile() - %s\n", Counts_.Note().c_str());

    profile.SetLineCount(static_cast<int>(records));
    if (writer->Finish(Options(), profile) != 0)
        return writeFailed();
    writer.reset();
    LinesWritten_ = static_cast<int>(records);
    return 0;
}
