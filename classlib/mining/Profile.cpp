/*
 * Keeps a mining file's profile, one entry per variable with its statistics, bins, filter
 * settings, categories, cross products and correlations, and reads and writes it as a binary
 * block. WriteBinary and ReadBinary mirror each other field for field: a header of version, names,
 * entry count, comments, process id, reference, valid flag and line count, then for each entry its
 * fixed record, cross products, correlations and category nodes. Most index accessors go through
 * At, which ends the process on a bad index; a few check the index themselves and log instead.
 * Scans run one at a time on the job runner and post their result to a command target.
 */
#include "classlib/mining/Profile.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "classlib/base/CommandTarget.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/mining/ProfileScan.h"

namespace {

// Formats one int into a 300-byte buffer; snprintf truncates anything longer.
std::string Formatted(const char* format, int value) {
    char line[300];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

// Keeps at most max characters: "abcdef" with max 3 becomes "abc".
std::string Cut(const std::string& text, std::size_t max) {
    return text.size() > max ? text.substr(0, max) : text;
}

void WriteDoubles(ByteWriter& writer, const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        writer.WriteDouble(values[i]);
}

// Every value is read even after a failure; the reader's failed state, checked once at the end,
// shows whether any of the reads fell short.
bool ReadDoubles(ByteReader& reader, double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        reader.ReadDouble(values[i]);
    return !reader.Failed();
}

bool ReadInts(ByteReader& reader, std::int32_t* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        reader.ReadInt32(values[i]);
    return !reader.Failed();
}

// A text stored as int32 length (terminator counted) and bytes. A length at or above
// fatalFrom ends the process with fatalLine: the profile's fields could never have held it.
// Returns false (reader failed) for a negative length or a block that ends early.
bool ReadLengthText(ByteReader& reader, std::string& out, std::int32_t fatalFrom,
                    const char* fatalLine) {
    std::int32_t length = 0;
    if (!reader.ReadInt32(length))
        return false;
    if (length >= fatalFrom)
        Fatal(1, fatalLine);
    if (length < 0) {
        LogF("Profile::ReadBinary() - Invalid text length: %d\n", length);
        return false;
    }
    out.assign(std::size_t(length), '\0');
    if (!reader.ReadBytes(out.data(), out.size()))
        return false;
    // The bytes are read at the stored length, then cut at the first NUL, so the terminator and
    // anything after it are dropped: length 6 holding "name" and two NULs yields "name". With no
    // NUL in the bytes, the whole length is kept.
    out.resize(std::strlen(out.c_str()));
    return true;
}

}  // namespace

Profile::Profile(BdfFile* file) : BoundFile_(file) {}

Profile::~Profile() = default;

// Each entry is built from the variable count, the same way ReadBinary builds them, and takes the
// profile's MaxCategories_. The process id, comments and reference are reset; the file names, line
// count and version are kept.
void Profile::CreateEntries(int count) {
    // A negative count ends the process; a count of 0 leaves an empty profile.
    if (count < 0)
        Fatal(1, "Profile::CreateEntries() - Unable to get memory for Entries.\n");
    ProcessID_ = 0;
    Comments_.clear();
    Reference_.clear();
    Entries_.clear();
    Entries_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Entries_.emplace_back(count);
        Entries_.back().MaxCategories = MaxCategories_;
    }
}

// Takes over other's contents but not BoundFile_, Jobs_ or MaxCategories_, so this profile stays
// bound to its own file and job runner.
void Profile::ReplaceContents(Profile&& other) {
    Entries_ = std::move(other.Entries_);
    SelectionData_ = std::move(other.SelectionData_);
    Comments_ = std::move(other.Comments_);
    Reference_ = std::move(other.Reference_);
    DataFileName_ = std::move(other.DataFileName_);
    OriginalFileName_ = std::move(other.OriginalFileName_);
    ProcessID_ = other.ProcessID_;
    LineCount_ = other.LineCount_;
    Version_ = other.Version_;
    ValidProfile_ = other.ValidProfile_;
    DeletedCount_ = other.DeletedCount_;
}

// ---------------------------------------------------------------------------------------------
// The profile block

void Profile::WriteProfileEntry(ByteWriter& writer, const ProfileEntry& e) {
    // Every field at its own width, in record order; the running count is the stored length.
    int count = 0;
    // Each helper writes one field and adds its byte width, and ReadProfileEntry sums the same
    // widths in the same order, so the two must change together.
    auto d = [&](double v) {
        writer.WriteDouble(v);
        count += 8;
    };
    auto i = [&](std::int32_t v) {
        writer.WriteInt32(v);
        count += 4;
    };
    auto bytes = [&](const void* p, std::size_t n) {
        writer.WriteBytes(p, n);
        count += int(n);
    };
    d(e.Reserved0);
    d(e.CurrentValue);
    d(e.BaseStdDev);
    d(e.AdjStdDev);
    d(e.BaseMean);
    d(e.AdjMean);
    d(e.Reserved48);
    d(e.BaseSum);
    d(e.AdjSum);
    d(e.BaseVariance);
    d(e.AdjVariance);
    d(e.ErrorSquaredCumulative);
    d(e.Reserved96);
    d(e.SumOfSquares);
    d(e.BinLow);
    d(e.BinHigh);
    d(e.BaseMinReal);
    d(e.AdjMinReal);
    d(e.BaseMaxReal);
    d(e.AdjMaxReal);
    for (double v : e.Reserved160)
        d(v);
    bytes(e.Reserved184.data(), e.Reserved184.size());
    for (double v : e.BinEdges)
        d(v);
    d(e.Reserved432);
    d(e.Reserved440);
    d(e.FilterBelow);
    d(e.FilterAbove);
    for (std::int32_t v : e.BinCounts)
        i(v);
    i(e.BaseCount);
    i(e.AdjCount);
    i(e.MaxCategories);
    // The count written is the size of the vector, not the CategoryCount field, so the record
    // agrees with the number of nodes WriteBinary writes after it.
    i(std::int32_t(e.Categories.size()));
    i(e.Reserved560);
    i(e.BaseMinInt);
    i(e.AdjMinInt);
    i(e.AdjMaxInt);
    i(e.BaseMaxInt);
    i(e.CurrentIntValue);
    i(e.LinesSubstituted);
    i(e.MissingCount);
    i(e.InvalidCount);
    i(e.FilterBelowSwitch);
    i(e.FilterAboveSwitch);
    // FilterAction takes a single byte, so every later field sits at an odd offset; the reader
    // reads this byte at the same place.
    bytes(&e.FilterAction, 1);
    i(e.LineValid);
    i(e.Exclude);
    i(e.StartCol);
    i(e.Length);
    i(e.Type);
    for (std::int32_t v : e.Reserved625)
        i(v);
    i(e.MinMaxSeen);
    for (std::int32_t v : e.Reserved645)
        i(v);
    bytes(e.Reserved669.data(), e.Reserved669.size());
    bytes(e.Reserved699.data(), e.Reserved699.size());
    // Name and description always take their full fixed widths, whatever their length, and count
    // adds those full widths.
    writer.WriteFixedText(e.Name, ENTRY_NAME_SIZE);
    count += ENTRY_NAME_SIZE;
    writer.WriteFixedText(e.Description, ENTRY_DESCRIPTION_SIZE);
    count += ENTRY_DESCRIPTION_SIZE;
    writer.WriteInt32(count);
}

int Profile::ReadProfileEntry(ByteReader& r, ProfileEntry& e) {
    // The field reads are not checked one by one: a block that ends early shows up only at the
    // trailing length read, which then returns -1.
    int count = 0;
    auto d = [&](double& v) {
        r.ReadDouble(v);
        count += 8;
    };
    auto i = [&](std::int32_t& v) {
        r.ReadInt32(v);
        count += 4;
    };
    auto bytes = [&](void* p, std::size_t n) {
        r.ReadBytes(p, n);
        count += int(n);
    };
    d(e.Reserved0);
    d(e.CurrentValue);
    d(e.BaseStdDev);
    d(e.AdjStdDev);
    d(e.BaseMean);
    d(e.AdjMean);
    d(e.Reserved48);
    d(e.BaseSum);
    d(e.AdjSum);
    d(e.BaseVariance);
    d(e.AdjVariance);
    d(e.ErrorSquaredCumulative);
    d(e.Reserved96);
    d(e.SumOfSquares);
    d(e.BinLow);
    d(e.BinHigh);
    d(e.BaseMinReal);
    d(e.AdjMinReal);
    d(e.BaseMaxReal);
    d(e.AdjMaxReal);
    for (double& v : e.Reserved160)
        d(v);
    bytes(e.Reserved184.data(), e.Reserved184.size());
    for (double& v : e.BinEdges)
        d(v);
    d(e.Reserved432);
    d(e.Reserved440);
    d(e.FilterBelow);
    d(e.FilterAbove);
    for (std::int32_t& v : e.BinCounts)
        i(v);
    i(e.BaseCount);
    i(e.AdjCount);
    i(e.MaxCategories);
    i(e.CategoryCount);
    i(e.Reserved560);
    i(e.BaseMinInt);
    i(e.AdjMinInt);
    i(e.AdjMaxInt);
    i(e.BaseMaxInt);
    i(e.CurrentIntValue);
    i(e.LinesSubstituted);
    i(e.MissingCount);
    i(e.InvalidCount);
    i(e.FilterBelowSwitch);
    i(e.FilterAboveSwitch);
    bytes(&e.FilterAction, 1);
    i(e.LineValid);
    i(e.Exclude);
    i(e.StartCol);
    i(e.Length);
    i(e.Type);
    for (std::int32_t& v : e.Reserved625)
        i(v);
    i(e.MinMaxSeen);
    for (std::int32_t& v : e.Reserved645)
        i(v);
    bytes(e.Reserved669.data(), e.Reserved669.size());
    bytes(e.Reserved699.data(), e.Reserved699.size());
    r.ReadFixedText(e.Name, ENTRY_NAME_SIZE);
    count += ENTRY_NAME_SIZE;
    r.ReadFixedText(e.Description, ENTRY_DESCRIPTION_SIZE);
    count += ENTRY_DESCRIPTION_SIZE;
    std::int32_t stored = 0;
    if (!r.ReadInt32(stored))
        return -1;
    // A stored length that differs from the summed widths means the record layout does not match
    // this program's, and the process ends rather than reading on out of alignment.
    if (stored != count) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "ReadProfileEntry() - Calculated Length: %d, Read Length: %d\n", count,
                      stored);
        Fatal(1, line);
    }
    // Fixed-width texts are cut to one less than their width, the same limit SetName and
    // SetDescription apply.
    e.Name = Cut(e.Name, ENTRY_NAME_SIZE - 1);
    e.Description = Cut(e.Description, ENTRY_DESCRIPTION_SIZE - 1);
    return 0;
}

void Profile::WriteBinary(ByteWriter& writer) const {
    writer.WriteInt32(Version_);
    // The header order here is the order ReadBinary expects: version, two file names, entry count,
    // comments, process id, reference, valid flag, line count.
    writer.WriteCountedText(DataFileName_, true);
    writer.WriteCountedText(OriginalFileName_, true);
    writer.WriteInt32(std::int32_t(Entries_.size()));
    writer.WriteCountedText(Comments_, true);
    writer.WriteInt32(ProcessID_);
    writer.WriteCountedText(Reference_, true);
    writer.WriteInt32(ValidProfile_);
    writer.WriteInt32(LineCount_);
    for (const ProfileEntry& e : Entries_) {
        WriteProfileEntry(writer, e);
        WriteDoubles(writer, e.CrossProducts.data(), e.CrossProducts.size());
        WriteDoubles(writer, e.Correlations.data(), e.Correlations.size());
        // The list runs newest first: from the back of the vector.
        for (auto c = e.Categories.rbegin(); c != e.Categories.rend(); ++c) {
            // The two link fields are written as zeros; ReadBinary reads them and ignores them.
            writer.WriteInt32(0);
            writer.WriteInt32(0);
            writer.WriteInt32(c->Number);
            writer.WriteInt32(c->Count);
            writer.WriteInt32(c->Reserved16);
            writer.WriteFixedText(c->Text, CATEGORY_TEXT_SIZE);
        }
    }
}

int Profile::ReadBinary(ByteReader& r) {
    // Both vectors are emptied first, so a failed read never leaves entries from an earlier
    // profile; SelectionData_ stays empty until InitSelectionData runs.
    Entries_.clear();
    SelectionData_.clear();
    auto truncated = [] {
        WriteLog("Profile::ReadBinary() - Block is truncated\n");
        return -1;
    };
    // A text refused for its length has logged already; only a short block needs a line here.
    auto textFailed = [&] { return r.Failed() ? truncated() : -1; };

    std::int32_t version = 0;
    if (!r.ReadInt32(version))
        return truncated();
    // Only the exact PROFILE_VERSION is accepted; on a mismatch Version_ and every later field
    // keep their old values.
    if (version != PROFILE_VERSION) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "Profile::ReadBinary() - File Version: %d not equal to pgm version: %d\n",
                      version, PROFILE_VERSION);
        WriteLog(line);
        return -1;
    }
    Version_ = version;
    std::string text;
    if (!ReadLengthText(r, text, PROFILE_FILE_NAME_SIZE,
                        "Profile::ReadBinary() - Max Data File Name Length exceeded\n"))
        return textFailed();
    DataFileName_ = text;
    if (!ReadLengthText(r, text, PROFILE_FILE_NAME_SIZE,
                        "Profile::ReadBinary() - Max Original File Name Length exceeded\n"))
        return textFailed();
    OriginalFileName_ = text;

    std::int32_t entryCount = 0;
    if (!r.ReadInt32(entryCount))
        return truncated();
    // A length of PROFILE_COMMENTS_SIZE is still accepted. If its bytes hold no NUL, the text has
    // PROFILE_COMMENTS_SIZE characters, and the Cut below trims it to PROFILE_COMMENTS_SIZE - 1.
    if (!ReadLengthText(r, text, PROFILE_COMMENTS_SIZE + 1,
                        "Profile::ReadBinary() - Max Comments Length exceeded\n"))
        return textFailed();
    Comments_ = Cut(text, PROFILE_COMMENTS_SIZE - 1);
    if (!r.ReadInt32(ProcessID_))
        return truncated();
    if (!ReadLengthText(r, text, PROFILE_REFERENCE_SIZE + 1,
                        "Profile::ReadBinary() - Max Reference Length exceeded\n"))
        return textFailed();
    Reference_ = Cut(text, PROFILE_REFERENCE_SIZE - 1);
    if (!r.ReadInt32(ValidProfile_) || !r.ReadInt32(LineCount_))
        return truncated();

    // Each entry needs its record and two arrays of entryCount doubles: a count the bytes left
    // cannot hold is refused before anything is allocated.
    const std::uint64_t perEntry = ENTRY_RECORD_SIZE + 16ull * std::uint64_t(entryCount);
    // entryCount < 0 is tested first, so the unsigned products are only used for counts in range.
    // For example, 10 entries need 10 × (ENTRY_RECORD_SIZE + 160) bytes; with fewer left, nothing
    // is reserved.
    if (entryCount < 0 || entryCount > PROFILE_MAX_ENTRIES ||
        std::uint64_t(entryCount) * perEntry > r.Remaining()) {
        WriteLog(Formatted("Profile::ReadBinary() - Invalid EntryCount: %d\n", entryCount));
        return -1;
    }
    Entries_.reserve(std::size_t(entryCount));
    for (int n = 0; n < entryCount; ++n) {
        // The entry is built for entryCount variables before its record is read into it, so its
        // cross-product and correlation arrays take their sizes from the header's count.
        ProfileEntry& e = Entries_.emplace_back(entryCount);
        if (ReadProfileEntry(r, e) != 0)
            return truncated();
        if (!ReadDoubles(r, e.CrossProducts.data(), e.CrossProducts.size()) ||
            !ReadDoubles(r, e.Correlations.data(), e.Correlations.size()))
            return truncated();
        // A count above MaxCategories_, or one needing more bytes than remain (3 categories need 3
        // × CATEGORY_RECORD_SIZE), is refused before the nodes are allocated.
        if (e.CategoryCount < 0 || e.CategoryCount > MaxCategories_ ||
            std::uint64_t(e.CategoryCount) * CATEGORY_RECORD_SIZE > r.Remaining()) {
            WriteLog(
                Formatted("Profile::ReadBinary() - Invalid CategoryCount: %d\n", e.CategoryCount));
            return -1;
        }
        e.Categories.resize(std::size_t(e.CategoryCount));
        // Each node read goes to the list's front, so the file order is the vector order.
        for (CategoryNode& c : e.Categories) {
            std::int32_t links[2];
            // The two link values are read only to step past them.
            ReadInts(r, links, 2);
            r.ReadInt32(c.Number);
            r.ReadInt32(c.Count);
            r.ReadInt32(c.Reserved16);
            r.ReadFixedText(c.Text, CATEGORY_TEXT_SIZE);
            c.Text = Cut(c.Text, CATEGORY_TEXT_SIZE - 1);
        }
        // The node reads are checked once per entry, through the reader's failed state.
        if (r.Failed())
            return truncated();
    }
    return 0;
}

void Profile::InitSelectionData() {
    // Gives one zero flag per entry. ReadBinary empties the flags, so there are none until this
    // runs again.
    SelectionData_.assign(Entries_.size(), 0);
}

// ---------------------------------------------------------------------------------------------
// Accessors

const ProfileEntry& Profile::At(int index, const char* operation) const {
    // Any index outside 0 to size - 1 ends the process, with a line naming the operation that
    // asked.
    if (index < 0 || index >= int(Entries_.size())) {
        char line[300];
        std::snprintf(line, sizeof line, "Profile::%s() - Invalid Index: %d\n", operation, index);
        Fatal(1, line);
    }
    return Entries_[std::size_t(index)];
}

ProfileEntry& Profile::At(int index, const char* operation) {
    // The non-const overload reuses the const bounds check and casts the result back, so both
    // overloads report the same operation name.
    return const_cast<ProfileEntry&>(std::as_const(*this).At(index, operation));
}

ProfileEntry& Profile::Entry(int index) {
    return At(index, "Entry");
}
const ProfileEntry& Profile::Entry(int index) const {
    return At(index, "Entry");
}

void Profile::SetDataFileName(const std::string& name) {
    // A name of PROFILE_FILE_NAME_SIZE characters or more is refused with a log line, and the old
    // name is kept.
    if (name.size() >= PROFILE_FILE_NAME_SIZE) {
        WriteLog("Profile::SetDataFileName() - Name is too long\n");
        return;
    }
    DataFileName_ = name;
}

void Profile::SetOriginalFileName(const std::string& name) {
    if (name.size() >= PROFILE_FILE_NAME_SIZE) {
        WriteLog("Profile::SetOriginalFileName() - Name is too long\n");
        return;
    }
    OriginalFileName_ = name;
}

// Unlike the other setters, this cuts an overlong comment instead of refusing it; the return is
// the length it was cut to, and 0 means the comment was stored whole.
int Profile::SetComments(const std::string& text) {
    if (text.size() > PROFILE_COMMENTS_SIZE - 1) {
        Comments_ = text.substr(0, PROFILE_COMMENTS_SIZE - 1);
        return PROFILE_COMMENTS_SIZE - 1;
    }
    Comments_ = text;
    return 0;
}

void Profile::SetReference(const std::string& text) {
    // An overlong reference is dropped without a log line, and the old one is kept.
    if (text.size() >= PROFILE_REFERENCE_SIZE)
        return;
    Reference_ = text;
}

const std::string& Profile::GetName(int index) const {
    return At(index, "GetName").Name;
}
void Profile::SetName(int index, const std::string& name) {
    // A longer name is stored shortened to ENTRY_NAME_SIZE - 1 characters rather than refused.
    At(index, "SetName").Name = Cut(name, ENTRY_NAME_SIZE - 1);
}
const std::string& Profile::GetDescription(int index) const {
    return At(index, "GetDescription").Description;
}
void Profile::SetDescription(int index, const std::string& text) {
    At(index, "SetDescription").Description = Cut(text, ENTRY_DESCRIPTION_SIZE - 1);
}

int Profile::GetType(int index) const {
    // A negative index logs and returns type 0 instead of ending the process; an index past the
    // end still ends it through At.
    if (index < 0) {
        WriteLog("Profile::GetType() entered with Index < 0\n");
        return 0;
    }
    return At(index, "GetType").Type;
}
void Profile::SetType(int index, int type) {
    At(index, "SetType").Type = type;
}

int Profile::GetStartCol(int index) const {
    // Checks the index itself, within the same bounds At uses, and ends the process the same way.
    if (index < 0 || index > int(Entries_.size()) - 1)
        Fatal(1, Formatted("Profile::GetStartCol - Invalid Index: %d\n", index));
    return Entries_[std::size_t(index)].StartCol;
}
void Profile::SetStartCol(int index, int column) {
    At(index, "SetStartCol").StartCol = column;
}
int Profile::GetLength(int index) const {
    return At(index, "GetLength").Length;
}
void Profile::SetLength(int index, int length) {
    At(index, "SetLength").Length = length;
}

double Profile::GetFilterBelow(int index) const {
    return At(index, "GetFilterBelow").FilterBelow;
}
void Profile::SetFilterBelow(int index, double limit) {
    At(index, "SetFilterBelow").FilterBelow = limit;
}
double Profile::GetFilterAbove(int index) const {
    return At(index, "GetFilterAbove").FilterAbove;
}
void Profile::SetFilterAbove(int index, double limit) {
    At(index, "SetFilterAbove").FilterAbove = limit;
}
int Profile::GetFilterBelowSwitch(int index) const {
    return At(index, "GetFilterBelowSwitch").FilterBelowSwitch;
}
void Profile::SetFilterBelowSwitch(int index, int on) {
    At(index, "SetFilterBelowSwitch").FilterBelowSwitch = on;
}
int Profile::GetFilterAboveSwitch(int index) const {
    return At(index, "GetFilterAboveSwitch").FilterAboveSwitch;
}
void Profile::SetFilterAboveSwitch(int index, int on) {
    At(index, "SetFilterAboveSwitch").FilterAboveSwitch = on;
}
char Profile::GetFilterAction(int index) const {
    return At(index, "GetFilterAction").FilterAction;
}
void Profile::SetFilterAction(int index, char action) {
    At(index, "SetFilterAction").FilterAction = action;
}
int Profile::GetExclude(int index) const {
    return At(index, "GetExclude").Exclude;
}
int Profile::SetExclude(int index, int exclude) {
    // Checks the index itself and returns -1 with a log line instead of ending the process.
    if (index < 0 || index >= GetVariableCount()) {
        WriteLog("Profile::SetExclude() - Invalid VarIndex");
        return -1;
    }
    Entries_[std::size_t(index)].Exclude = exclude;
    return 0;
}

double Profile::GetBaseMean(int index) const {
    return At(index, "GetBaseMean").BaseMean;
}
double Profile::GetAdjMean(int index) const {
    return At(index, "GetAdjMean").AdjMean;
}
double Profile::GetBaseStdDev(int index) const {
    // With no entries, any index logs and returns 0; once there are entries, a bad index still
    // ends the process through At.
    if (Entries_.empty()) {
        WriteLog("Entries = NULL\n");
        return 0;
    }
    return At(index, "GetBaseStdDev").BaseStdDev;
}
double Profile::GetAdjStdDev(int index) const {
    if (Entries_.empty()) {
        WriteLog("Entries = NULL\n");
        return 0;
    }
    return At(index, "GetAdjStdDev").AdjStdDev;
}
double Profile::GetBaseVariance(int index) const {
    return At(index, "GetBaseVariance").BaseVariance;
}
double Profile::GetAdjVariance(int index) const {
    return At(index, "GetAdjVariance").AdjVariance;
}
double Profile::GetBaseMinReal(int index) const {
    return At(index, "GetBaseMinReal").BaseMinReal;
}
double Profile::GetAdjMinReal(int index) const {
    return At(index, "GetAdjMinReal").AdjMinReal;
}
double Profile::GetBaseMaxReal(int index) const {
    return At(index, "GetBaseMaxReal").BaseMaxReal;
}
double Profile::GetAdjMaxReal(int index) const {
    return At(index, "GetAdjMaxReal").AdjMaxReal;
}
int Profile::GetBaseMinInt(int index) const {
    return At(index, "GetBaseMinInt").BaseMinInt;
}
int Profile::GetAdjMinInt(int index) const {
    return At(index, "GetAdjMinInt").AdjMinInt;
}
int Profile::GetBaseMaxInt(int index) const {
    return At(index, "GetBaseMaxInt").BaseMaxInt;
}
int Profile::GetAdjMaxInt(int index) const {
    return At(index, "GetAdjMaxInt").AdjMaxInt;
}
int Profile::GetBaseCount(int index) const {
    return At(index, "GetBaseCount").BaseCount;
}
int Profile::GetAdjCount(int index) const {
    return At(index, "GetAdjCount").AdjCount;
}
int Profile::GetMissingCount(int index) const {
    return At(index, "GetMissingCount").MissingCount;
}
int Profile::GetInvalidCount(int index) const {
    return At(index, "GetInvalidCount").InvalidCount;
}
int Profile::GetLinesSubstituted(int index) const {
    // A negative index logs and returns 0; an index past the end still ends the process through
    // At.
    if (index < 0) {
        WriteLog("Profile::GetLinesSubstituted() entered with Index < 0\n");
        return 0;
    }
    return At(index, "GetLinesSubstituted").LinesSubstituted;
}
int Profile::GetCategoryCount(int index) const {
    return At(index, "GetCategoryCount").CategoryCount;
}
double Profile::GetCorrelation(int index, int other) const {
    const ProfileEntry& e = At(index, "GetCorrelation");
    // Called only so that an out-of-range other ends the process before it indexes the correlation
    // array.
    At(other, "GetCorrelation");
    return e.Correlations[std::size_t(other)];
}

int Profile::GetBinValue(int index, int bin) const {
    // An out-of-range index or bin gives -1 instead of ending the process.
    if (index < 0 || index >= int(Entries_.size()) || bin < 0 || bin >= PROFILE_BIN_COUNT)
        return -1;
    return Entries_[std::size_t(index)].BinCounts[std::size_t(bin)];
}

double Profile::GetBinEdge(int index, int edge) const {
    const ProfileEntry& e = At(index, "GetBinEdge");
    // The edges run from 0 to PROFILE_BIN_COUNT inclusive, since n bins are bounded by n + 1
    // edges.
    if (edge < 0 || edge > PROFILE_BIN_COUNT)
        Fatal(1, Formatted("Profile::GetBinEdge() - Invalid Edge: %d\n", edge));
    return e.BinEdges[std::size_t(edge)];
}

std::optional<std::string> Profile::GetCategoryText(int index, int number) const {
    // Returns the text of the first category with that number, or nullopt when none has it.
    for (const CategoryNode& c : At(index, "GetCategoryText").Categories)
        if (c.Number == number)
            return c.Text;
    return std::nullopt;
}

int Profile::FindVariable(const std::string& name) const {
    // An exact, case-sensitive comparison that returns the lowest matching index;
    // MiningVariables::Find adds the fallback that ignores case.
    for (int i = 0; i < GetVariableCount(); ++i)
        if (Entries_[std::size_t(i)].Name == name)
            return i;
    return -1;
}

int Profile::FindNonNumericLimit() const {
    for (int i = 0; i < GetVariableCount(); ++i) {
        const ProfileEntry& e = Entries_[std::size_t(i)];
        // A switch counts as on only when it equals 1; other nonzero values are passed over.
        if ((e.FilterBelowSwitch == 1 || e.FilterAboveSwitch == 1) && !IsNumeric(e.Type))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Scans

int Profile::AddCategorical(int index, std::string_view text) {
    // A text of CATEGORY_TEXT_SIZE characters or more ends the process; ReadBinary cuts stored
    // texts to CATEGORY_TEXT_SIZE - 1, the same room.
    if (text.size() >= CATEGORY_TEXT_SIZE)
        Fatal(1, "Profile::AddCategorical() - MAX_STRING_LENGTH exceeded\n");
    ProfileEntry& e = At(index, "AddCategorical");
    // A repeated text only raises its node's count. Adding "red", "blue", "red" gives red with
    // number 0 and count 2, and blue with number 1 and count 1, so CategoryCount ends at 2.
    for (CategoryNode& c : e.Categories) {
        if (c.Text == text) {
            ++c.Count;
            return 0;
        }
    }
    // The new node's number is the count before it is added, so the numbers run 0, 1, 2, ... in
    // order of first appearance, with a count of 1.
    e.Categories.push_back({e.CategoryCount, 1, 0, std::string(text)});
    ++e.CategoryCount;
    return 0;
}

int Profile::Scan(BdfFile& file, char mode, Progress* progress) {
    return ProfileScan(*this, file, mode, progress).CreateProfile();
}

int Profile::Rescan(BdfFile& file, Progress* progress) {
    // A rescan always runs in mode 'A'.
    return ProfileScan(*this, file, 'A', progress).Rescan();
}

int Profile::BuildProfile(CommandTarget* notify, int command, int mode) {
    // Any mode other than 'B' scans as 'A'.
    const char scanMode = mode == 'B' ? 'B' : 'A';
    // The progress is read on the calling thread and captured, so the job reports to the progress
    // that was current when the build was asked for.
    Progress* progress = CurrentProgress();
    BdfFile* file = BoundFile_;
    // Start refuses while a job is running; the job's return value is posted to notify through
    // PostResult with command and command + 1.
    const bool started = Jobs_.Start(
        [this, file, scanMode, progress] {
            // The bound file is checked inside the job, so a profile with no file still starts a
            // job; that job returns -1, and that result is posted.
            if (!file) {
                WriteLog("Profile::CreateProfile() - No mining file bound\n");
                return -1;
            }
            return Scan(*file, scanMode, progress);
        },
        JobRunner::PostResult(notify, command, command + 1));
    if (!started) {
        WriteLog("Profile::BuildProfile() - Busy is TRUE, returning.\n");
        return -1;
    }
    return 0;
}

int Profile::DoRescan(CommandTarget* notify, int command, BdfFile* file) {
    // Unlike BuildProfile, this tests busy first, so the "continueing" line is written only when
    // no job was running at the time of the test.
    if (Jobs_.IsBusy()) {
        WriteLog("Profile::DoRescan() - Busy is TRUE, returning.\n");
        return -1;
    }
    WriteLog("Profile::DoRescan() - Busy is FALSE, continueing\n");
    Progress* progress = CurrentProgress();
    const bool started = Jobs_.Start(
        [this, file, progress] {
            // A null file is not refused up front: the job starts, logs, and posts -1 as its
            // result.
            if (!file) {
                WriteLog("Profile::Rescan() - entered with null RescanFile\n");
                return -1;
            }
            return Rescan(*file, progress);
        },
        JobRunner::PostResult(notify, command, command + 1));
    // Another thread started a scan between the test and the start.
    if (!started) {
        WriteLog("Profile::DoRescan() - Busy is TRUE, returning.\n");
        return -1;
    }
    return 0;
}
