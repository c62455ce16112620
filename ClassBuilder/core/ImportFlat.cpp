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
#include "classlib/base/Options.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/Profile.h"

namespace {

enum class IntegerText { Valid, Invalid, OutOfRange };

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

IntegerText ParseInteger(std::string_view text, std::int32_t& value) {
    text = TrimBlanks(text);
    if (text.empty())
        return IntegerText::Invalid;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-')
        i = 1;
    // The magnitude stops growing once it is past every int32, so it cannot overflow itself.
    constexpr std::uint64_t Beyond = std::uint64_t(std::numeric_limits<std::int32_t>::max()) + 2;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned('0');
        if (digit > 9)
            return IntegerText::Invalid;
        magnitude = std::min(magnitude * 10 + digit, Beyond);
    }
    const std::uint64_t limit =
        std::uint64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return IntegerText::OutOfRange;
    value =
        static_cast<std::int32_t>(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
    return IntegerText::Valid;
}

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

struct Kept {
    int Index;     // layout record
    int Letter;    // 'I', 'R' or 'C'
    int Width;     // 'C': the field's columns
    int Decimals;  // 'R'
};

}  // namespace

int IsIntegerText(std::string_view text) {
    std::int32_t ignored = 0;
    return ParseInteger(text, ignored) == IntegerText::Invalid ? -1 : 0;
}

int ParseRealText(std::string_view text, double& value, int decimals) {
    const std::string_view t = TrimBlanks(text);
    if (t.empty() || t == "." || t == "+" || t == "-")
        return -1;
    // One pass checks the characters and gathers the digits; a text of at most 2^53 as digits
    // with at most 22 after the point converts exactly by one division (both operands are
    // exact, so the quotient is rounded once, as a full conversion rounds it).
    const std::size_t first = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    int points = 0;
    bool innerSign = false;
    for (std::size_t i = first; i < t.size(); ++i) {
        const char c = t[i];
        const unsigned digit = static_cast<unsigned char>(c) - unsigned('0');
        if (digit <= 9) {
            if (digits < 19)
                mantissa = mantissa * 10 + digit;
            ++digits;
            fraction += points;
        } else if (c == '.') {
            if (++points > 1)
                return -1;
        } else if (c == '+' || c == '-') {
            innerSign = true;
        } else {
            return -1;
        }
    }
    double v = 0.0;
    if (!innerSign && digits > 0 && digits <= 19 && mantissa <= (std::uint64_t(1) << 53) &&
        fraction < int(ExactPowersOfTen.size())) {
        v = static_cast<double>(mantissa);
        if (fraction > 0)
            v /= ExactPowersOfTen[static_cast<std::size_t>(fraction)];
        if (t[0] == '-')
            v = -v;
    } else {
        // The longest number at the start, as strtod reads it: "1-2" is 1, "-." and "+-5" 0.
        std::string_view number = t;
        if (number[0] == '+')
            number.remove_prefix(1);
        if (!number.empty() && number[0] != '+' && !(t[0] == '+' && number[0] == '-')) {
            auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
            (void)ptr;
            if (ec == std::errc::invalid_argument) {
                v = 0.0;
            } else if (ec == std::errc::result_out_of_range) {
                v = std::strtod(std::string(number).c_str(), nullptr);
                if (!std::isfinite(v))
                    return -1;
            }
        }
    }
    if (points == 0) {
        for (int d = 0; d < decimals && d < 400; ++d)
            v /= 10;
    }
    value = v;
    return 0;
}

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
    const std::string_view text = TrimBlanks(FieldText(k));
    if (text.empty()) {
        status = 'M';
        return 0;
    }
    std::int32_t value = 0;
    if (ParseInteger(text, value) != IntegerText::Valid) {
        status = 'I';
        return 0;
    }
    status = 'G';
    return value;
}

double ImportFlat::GetRealField(int k, char& status) const {
    const std::string_view text = TrimBlanks(FieldText(k));
    if (text.empty()) {
        status = 'M';
        return 0.0;
    }
    double value = 0.0;
    if (ParseRealText(text, value, Layout_.Variables[static_cast<std::size_t>(k)].Decimals) != 0) {
        status = 'I';
        return 0.0;
    }
    status = 'G';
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
