#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/JobRunner.h"
#include "classlib/mining/ProfileEntry.h"

class BdfFile;
class CommandTarget;
class Progress;

constexpr int PROFILE_VERSION = 1;
constexpr int PROFILE_COMMENTS_SIZE = 300;   // Comments field, terminator included
constexpr int PROFILE_REFERENCE_SIZE = 30;   // Reference field, terminator included
constexpr int PROFILE_FILE_NAME_SIZE = 500;  // DataFileName / OriginalFileName fields
// The builder lays out at most 1000 variables; the Cluster column comes on top.
constexpr int PROFILE_MAX_ENTRIES = 1001;

// The description and statistics of the variables of one mining file, and the profile block
// that carries them (in the mining file behind the records, and in the visualization file).
//
// The last entry is always the Cluster column: scans, searches and filters cover the first
// GetVariableCount() = EntryCount - 1 entries, record layouts all EntryCount entries.
// Variable indexes count from 0. An index outside 0..EntryCount-1 given to an accessor ends
// the process (exit 1) after a log line, unless the accessor says otherwise.
class Profile {
  public:
    // Unbound, or bound to the mining file that scans read (borrowed, not owned).
    explicit Profile(BdfFile* file = nullptr);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // A variable of this type letter carries numbers ('I' integer, 'R' real): it has means,
    // ranges and correlations, and can be a mining variable.
    static bool IsNumeric(int type) { return type == 'I' || type == 'R'; }

    void SetBoundFile(BdfFile* file) { BoundFile_ = file; }
    BdfFile* GetBoundFile() const { return BoundFile_; }

    // Replaces the entries with count fresh ones (see ProfileEntry), clears ProcessID,
    // Comments and Reference. A negative count ends the process (exit 1).
    void CreateEntries(int count);
    // Moves the block content (names, counts, entries, selection flags) of other into this
    // profile; the binding, the command ids and the scan state stay. Lets a reopened file keep
    // the Profile object its users already hold.
    void ReplaceContents(Profile&& other);

    // The profile block: written at the writer's position.
    void WriteBinary(ByteWriter& writer) const;
    // Reads a profile block into this profile (whose old entries are dropped). Returns 0, or -1
    // with a log line for a wrong Version, a block that ends early, an EntryCount or
    // CategoryCount that the profile cannot hold or the bytes left cannot hold, or a negative
    // text length. A file name length of 500 or more, a Comments length above 300, a Reference
    // length above 30 and an entry record whose stored length is not 879 end the process
    // (exit 1) after their log line.
    int ReadBinary(ByteReader& reader);
    static void WriteProfileEntry(ByteWriter& writer, const ProfileEntry& entry);
    // 0, or -1 when the record ends early; a stored length other than 879 ends the process.
    static int ReadProfileEntry(ByteReader& reader, ProfileEntry& entry);

    // (Re)creates one selection flag per entry, all 0.
    void InitSelectionData();
    std::vector<int>& SelectionData() { return SelectionData_; }

    // Whole-profile fields.
    int GetEntryCount() const { return int(Entries_.size()); }
    int GetVariableCount() const { return Entries_.empty() ? 0 : int(Entries_.size()) - 1; }
    int GetVersion() const { return Version_; }
    int GetValidProfile() const { return ValidProfile_; }
    void SetValidProfile(int valid) { ValidProfile_ = valid; }
    int GetLineCount() const { return LineCount_; }
    void SetLineCount(int count) { LineCount_ = count; }
    int GetProcessID() const { return ProcessID_; }
    void SetProcessID(int id) { ProcessID_ = id; }
    int GetDeletedCount() const { return DeletedCount_; }
    // The profile block does not keep the count: an opened file's records tell it.
    void SetDeletedCount(int count) { DeletedCount_ = count; }
    const std::string& GetDataFileName() const { return DataFileName_; }
    const std::string& GetOriginalFileName() const { return OriginalFileName_; }
    // Names of 500 characters or more are refused with a log line; the old name stays.
    void SetDataFileName(const std::string& name);
    void SetOriginalFileName(const std::string& name);
    const std::string& GetComments() const { return Comments_; }
    // Keeps at most 299 characters; returns 299 when it had to cut, else 0.
    int SetComments(const std::string& text);
    const std::string& GetReference() const { return Reference_; }
    // Ignores texts of 30 characters or more.
    void SetReference(const std::string& text);

    // Direct access to an entry, for writers that lay out a new profile and for the scans.
    ProfileEntry& Entry(int index);
    const ProfileEntry& Entry(int index) const;

    // Per-variable fields.
    const std::string& GetName(int index) const;
    void SetName(int index, const std::string& name);  // keeps at most 49 characters
    const std::string& GetDescription(int index) const;
    void SetDescription(int index, const std::string& text);  // keeps at most 99 characters
    int GetType(int index) const;                             // negative index: log line, 0
    void SetType(int index, int type);
    int GetStartCol(int index) const;
    void SetStartCol(int index, int column);
    int GetLength(int index) const;
    void SetLength(int index, int length);
    double GetFilterBelow(int index) const;
    void SetFilterBelow(int index, double limit);
    double GetFilterAbove(int index) const;
    void SetFilterAbove(int index, double limit);
    int GetFilterBelowSwitch(int index) const;
    void SetFilterBelowSwitch(int index, int on);
    int GetFilterAboveSwitch(int index) const;
    void SetFilterAboveSwitch(int index, int on);
    char GetFilterAction(int index) const;
    void SetFilterAction(int index, char action);
    int GetExclude(int index) const;
    // Index outside the variables (Cluster excluded): log line, -1. Else 0.
    int SetExclude(int index, int exclude);

    // Statistics. The standard deviations return 0 with a log line while there are no entries.
    double GetBaseMean(int index) const;
    double GetAdjMean(int index) const;
    double GetBaseStdDev(int index) const;
    double GetAdjStdDev(int index) const;
    double GetBaseVariance(int index) const;
    double GetAdjVariance(int index) const;
    double GetBaseMinReal(int index) const;
    double GetAdjMinReal(int index) const;
    double GetBaseMaxReal(int index) const;
    double GetAdjMaxReal(int index) const;
    int GetBaseMinInt(int index) const;
    int GetAdjMinInt(int index) const;
    int GetBaseMaxInt(int index) const;
    int GetAdjMaxInt(int index) const;
    int GetBaseCount(int index) const;
    int GetAdjCount(int index) const;
    int GetMissingCount(int index) const;
    int GetInvalidCount(int index) const;
    int GetLinesSubstituted(int index) const;  // negative index: log line, 0
    int GetCategoryCount(int index) const;
    double GetCorrelation(int index, int other) const;

    // Histogram: always 20 bins. The bin count, or -1 for a variable outside
    // 0..EntryCount-1 or a bin outside 0..19.
    static int GetBinCount() { return PROFILE_BIN_COUNT; }
    int GetBinValue(int index, int bin) const;
    double GetBinEdge(int index, int edge) const;  // edge 0..20

    // The text of the category with that number, or nothing.
    std::optional<std::string> GetCategoryText(int index, int number) const;
    // Index of the first variable (never the Cluster column) named exactly name, or -1.
    int FindVariable(const std::string& name) const;
    // Index of the first variable with a range filter switched on whose type is not numeric
    // (a damaged or foreign profile: the rescan cannot read text as a number), or -1.
    int FindNonNumericLimit() const;

    // ---- Scans (ProfileScan does the work) ----
    //
    // BuildProfile starts Scan of the bound file in the base ('B') or adjusted (any other mode:
    // 'A') mode on the job runner; DoRescan starts Rescan of file. Both return -1 with a log
    // line while a scan runs (Busy), else 0. The job reports progress to the process-wide
    // Progress (CurrentProgress() when the scan starts; none is fine), clears Busy, and then
    // posts command to notify on success or command + 1 on failure or cancel; that command may
    // start the next scan. The caller leaves profile and files alone until then.
    int BuildProfile(CommandTarget* notify, int command, int mode);
    int DoRescan(CommandTarget* notify, int command, BdfFile* file);
    bool IsBusy() const { return Jobs_.IsBusy(); }
    // Waits for the job of the last scan to end (returns at once when called by it).
    void WaitForScan() { Jobs_.Wait(); }

    // The job bodies, callable directly (batch tool, tests): 0, or -1 with a log line when the
    // scan was cancelled or its file could not be read. Scan reads file in mode ('B' base,
    // anything else adjusted) and sets this profile's statistics; file must be laid out as
    // this profile describes (its own profile, or a copy of it). Rescan applies this profile's
    // filters to the records of file under its update lock (see BdfFile::UpdateLock); it also
    // refuses a range filter on a variable that is not numeric, before anything changes.
    int Scan(BdfFile& file, char mode, Progress* progress);
    int Rescan(BdfFile& file, Progress* progress);
    int GetLinesProcessed() const { return LinesProcessed_; }

    // Counts text as a category of the variable: the node with exactly this text gains 1, or
    // a new node numbered CategoryCount is put at the list's front. A text of 300 characters
    // or more ends the process (exit 1). Returns 0.
    int AddCategorical(int index, std::string_view text);

  private:
    friend class ProfileScan;

    const ProfileEntry& At(int index, const char* operation) const;
    ProfileEntry& At(int index, const char* operation);

    BdfFile* BoundFile_ = nullptr;
    int LinesProcessed_ = 0;

    std::vector<ProfileEntry> Entries_;
    std::vector<int> SelectionData_;
    std::string Comments_;
    std::string Reference_;
    std::string DataFileName_ = "Default";
    std::string OriginalFileName_ = "default";
    std::int32_t ProcessID_ = 0;
    std::int32_t LineCount_ = 0;
    std::int32_t Version_ = PROFILE_VERSION;
    std::int32_t ValidProfile_ = 0;
    int MaxCategories_ = PROFILE_MAX_CATEGORIES;
    int DeletedCount_ = 0;
    // Last member: destroyed first, so a job still running finds the profile whole.
    JobRunner Jobs_;
};
