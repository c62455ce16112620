#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Options.h"
#include "classlib/mining/Profile.h"

// Layout of a mining file (.ydf), little-endian:
//   0                  int32 DataLength: 9 + record count x record length
//   4                  9 bytes signature "YDFFILE", a zero byte, one byte readers ignore
//   13                 the records
//   4 + DataLength     option block (Options, 5604 bytes)
//   then               profile block (Profile)
// A record is the line status (' ' or 'D'), a blank, then per profile entry its value (int32
// for 'I', double for 'R', Length text bytes otherwise) at its StartCol, the value's status
// byte ('G', 'M', 'I') and its substitute switch (' ' or 'M'). The record length is
// 2 + the sum over all entries of (Length + 2); the last entry is the Cluster column.
constexpr int BDF_HEADER_SIZE = 13;
constexpr int BDF_SIGNATURE_SIZE = 9;
constexpr char BDF_SIGNATURE[] = "YDFFILE";
// The widest text value a builder lays out (a field of its widest column and a terminator).
constexpr int BDF_MAX_VALUE_LENGTH = 5000;
// What a second writer is told while another program updates the file.
constexpr char BDF_IN_USE_MESSAGE[] = "The file is in use by another program.";
// The most DataLength may count: the option block at 4 + DataLength must still lie at an
// offset an int32 holds.
constexpr std::int32_t BDF_MAX_DATA_LENGTH = 2147483647 - 4;
// The ninth signature byte (file offset 12), which earlier readers ignore and the builder sets
// to BDF_MARK_NONE, says whether an update in place was under way: set before the first record
// changes and cleared once the update is complete, one byte written at once, so a file an
// interrupted update left behind is known as such. Any value but the two marks reads as none.
constexpr int BDF_MARK_OFFSET = 12;
constexpr char BDF_MARK_NONE = 2;
constexpr char BDF_MARK_FILTERING = 'F';   // records' filter marks and the profile
constexpr char BDF_MARK_CLUSTERING = 'C';  // the Cluster column
constexpr char BDF_INTERRUPTED_MESSAGE[] =
    "an update of this file was interrupted; run the filter again";
// The option that names the map whose cells the Cluster column holds (see ClusterMap).
constexpr char BDF_CLUSTER_MAP_OPTION[] = "ClusterMap";

// An open mining file: its options (this object is the option store), its profile and the
// current record, read one after another through a buffer of many records. The file is
// opened for reading only; what writes (RewriteLine, UpdateProfile, the update marks) opens it
// for writing when it writes, so a file the user may only read can be read.
//
// Value access (GetInt, GetReal, GetChar, the status and switch operations) works on the
// current record; an index outside 0..field count-1 or a wrong type ends the process (exit 1)
// after a log line. Used by one thread at a time.
class BdfFile : public Options {
  public:
    static constexpr int TYPE_INT = 'I';
    static constexpr int TYPE_REAL = 'R';
    static constexpr int TYPE_CHAR = 'C';

    explicit BdfFile(std::string fileName);
    ~BdfFile();
    BdfFile(const BdfFile&) = delete;
    BdfFile& operator=(const BdfFile&) = delete;

    // Rewind when the file is open, else Initialize; their result.
    int Open();
    // Opens and checks the file and loads its options and profile (replacing those of an
    // earlier open; the Profile object stays the same one, so pointers to it remain valid).
    // 0; -2 when the file is not a mining file (no log line); -1 with a log line when it cannot
    // be opened, or its DataLength, option block, profile block or record layout is damaged.
    int Initialize();
    // Reopens the file and goes back to the first record. 0, or -1 with a log line.
    int Rewind();
    int Close();

    // The profile, or null (with a log line) before a successful Initialize.
    Profile* GetProfile();

    // The next record: its length, or -1 at the end of the data. With skipDeleted 1, records
    // marked 'D' are passed over; when the data ends while skipping, "EOF # 2" is logged.
    int ReadNextLine(int skipDeleted);
    // Writes the current record back in place (exactly its bytes); the next ReadNextLine goes
    // on after it. -1 with a log line when there is no current record or the write fails.
    int RewriteLine();
    // The next records at once, deleted ones included, straight from the read buffer: between
    // 1 and maxCount whole records (fewer where the buffer or the data ends), or nothing at the
    // end of the data or when the file cannot be read. The bytes stay valid until the next
    // read or rewind; the last of the records becomes the current record.
    std::span<const std::uint8_t> ReadRecords(int maxCount);

    // An 'I' value. With the substitute switch 'M' it is the base mean truncated toward zero
    // and status is left as it was; else status receives the value's status byte.
    std::int32_t GetInt(int index, char& status);
    // An 'R' value (or an 'I' value as a double); the base mean when the switch is 'M'. Status
    // always receives the stored status byte.
    double GetReal(int index, char& status);
    // The text of the value, up to its first zero byte; valid until the next GetChar.
    const std::string& GetChar(int index);
    char GetVariableStatus(int index) const;
    char GetSubstituteSwitch(int index) const;
    void SetSubstituteSwitch(int index, char value);

    char GetLineStatus() const;
    void MarkLineDeleted();
    void ClearLineStatus();
    // The int32 in the Cluster column (the last entry) of the current record.
    std::int32_t GetClusterId() const;
    // Puts id into the Cluster column of the current record (little-endian); RewriteLine
    // writes it to the file. Nothing happens before a record was read.
    void SetClusterId(std::int32_t id);

    // Writes the option block and the profile block behind the records, in place and under the
    // update lock, closes the file and tells the user "File Has Been Updated/Created". 0; -1
    // with a log line (and no message) when the file cannot be reopened or written or there is
    // no profile; -1 and nothing written when another program holds the update lock.
    int UpdateProfile();
    // UpdateProfile without the message, for updates that end with a message of their own.
    int WriteBack();
    // The option block alone written back in place (the profile block behind it stays byte for
    // byte), under the update lock and without a message. 0, or -1 as UpdateProfile.
    int WriteOptionBlock();
    // The message UpdateProfile ends with.
    static void TellUpdated();

    // The update mark read at the last open or rewind (BDF_MARK_FILTERING, BDF_MARK_CLUSTERING
    // or BDF_MARK_NONE), and setting it in the file: the mark is on the disk before anything
    // else of the update, and clearing it waits for everything before it. 0, or -1 with a log
    // line when the byte cannot be written.
    char GetUpdateMark() const { return Mark_; }
    int SetUpdateMark(char mark);
    // The map the Cluster column belongs to, from the options; empty when none is named (a file
    // no training or scoring of this system has written, or one an older version wrote).
    std::string ClusterMap() const;

    // Whoever changes the file in place (a rescan's marks, the option and profile blocks)
    // holds an advisory lock on it meanwhile, so that two programs never interleave their
    // writes; readers take none and are never held up. The lock belongs to this object's own
    // descriptor, so two BdfFile objects of one process exclude each other as two programs do.
    // LockForUpdate: 0 (calls nest; the lock goes with the last UnlockUpdate), or -1 with a log
    // line when the file cannot be locked; when someone else holds the lock the user is also
    // told BDF_IN_USE_MESSAGE. Nothing waits.
    int LockForUpdate();
    void UnlockUpdate();
    bool HoldsUpdateLock() const { return LockDepth_ > 0; }

    // The update lock for a scope: Held() says whether it was taken.
    class UpdateLock {
      public:
        explicit UpdateLock(BdfFile& file) : File_(file), Held_(file.LockForUpdate() == 0) {}
        ~UpdateLock() {
            if (Held_)
                File_.UnlockUpdate();
        }
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;
        bool Held() const { return Held_; }

      private:
        BdfFile& File_;
        bool Held_;
    };
    // The option block and the profile block at the writer's position. -1 without a profile.
    int WriteProfile(ByteWriter& writer) const;
    // Logs the record length and the current record in hexadecimal.
    void DumpCurrent() const;

    const std::string& FileName() const { return FileName_; }
    int GetFieldCount() const { return FieldCount_; }
    int GetRecordLength() const { return RecordLength_; }
    std::int32_t GetDataLength() const { return DataLength_; }
    std::span<const std::uint8_t> CurrentRecord() const {
        return {Rec_, Rec_ ? std::size_t(RecordLength_) : 0};
    }

    // Where each entry's value lies in a record, from the profile: value width by type (4 'I',
    // 8 'R', Length otherwise), status byte behind it, switch behind that.
    struct Field {
        int StartCol = 0;
        int Width = 0;
        int Type = 0;
        int Unused = 0;  // 16 bytes: an index scales by a shift
    };
    // Fills fields and recordLength from the profile. -1 when the layout cannot describe a
    // record: no entries, a last entry that is not 'I', an 'I' or 'R' whose Length is not 4 or
    // 8, a Length outside 0..BDF_MAX_VALUE_LENGTH, or values that overlap or lie outside the
    // record.
    static int ComputeLayout(const Profile& profile, std::vector<Field>& fields, int& recordLength);
    // The layout of the current records (empty before a successful Rewind), for readers that
    // take many values of each record straight from CurrentRecord.
    std::span<const Field> GetFields() const { return Fields_; }
    // Whether the substitute values (the base means) come from this profile.
    bool HoldsProfile(const Profile& profile) const { return Profile_.get() == &profile; }
    // What GetInt returns for an integer whose substitute switch is 'M'.
    static std::int32_t SubstitutedInt(double baseMean) { return TruncatedMean(baseMean); }

  private:
    const Field& FieldAt(int index, const char* operation) const;
    [[noreturn]] static void TypeMismatch(const char* operation, int type);
    [[noreturn]] static void InvalidIndex(const char* operation, int index);
    static std::int32_t TruncatedMean(double mean);
    double BaseMean(int index) const;
    static std::int32_t LoadInt32(const std::uint8_t* p) {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        if constexpr (std::endian::native == std::endian::big)
            u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
        return std::int32_t(u);
    }
    static double LoadDouble(const std::uint8_t* p) {
        std::uint64_t u;
        std::memcpy(&u, p, 8);
        if constexpr (std::endian::native == std::endian::big) {
            std::uint64_t r = 0;
            for (int i = 0; i < 8; ++i)
                r = r << 8 | ((u >> (8 * i)) & 0xFF);
            u = r;
        }
        return std::bit_cast<double>(u);
    }
    bool FetchRecord(std::int64_t offset);
    int WriteTrailer(bool withProfile);
    // The descriptor RewriteLine writes through, opened at its first use; -1 with a log line.
    int WritableFd();
    // Reads the buffer full from offset on, never past the data. False when not even one
    // record came.
    bool FillChunk(std::int64_t offset);
    bool ReadHeader(int fd, std::int32_t& dataLength, std::uint8_t* signature);
    bool DataLengthFits(std::int32_t dataLength, int recordLength) const;
    void CloseStream();

    std::string FileName_;
    int Fd_ = -1;
    int WriteFd_ = -1;
    char Mark_ = BDF_MARK_NONE;
    // A descriptor of its own for the update lock: rewinds reopen Fd_, which must not drop it.
    int LockFd_ = -1;
    int LockDepth_ = 0;
    std::unique_ptr<Profile> Profile_;
    std::vector<Field> Fields_;
    int FieldCount_ = 0;  // Fields_.size(), kept for the checks of every value read
    int RecordLength_ = 0;
    // The current record: in the read-ahead buffer once read (changed there in place, which
    // RewriteLine writes back), zero bytes before the first read, null before an open.
    std::uint8_t* Rec_ = nullptr;
    std::vector<std::uint8_t> Blank_;
    bool HaveRecord_ = false;
    std::string Text_;

    std::int32_t DataLength_ = 0;
    std::int64_t Position_ = 0;  // bytes of the data area consumed: 9 after a rewind
    std::int64_t FileSize_ = 0;

    // The read-ahead buffer: whole records of the data area starting at file offset
    // ChunkStart_.
    std::vector<std::uint8_t> Chunk_;
    std::int64_t ChunkStart_ = 0;
    std::int64_t ChunkFill_ = 0;
};

// The typed reads run once per value of every scan: kept inline, with the checks up front.

inline std::int32_t BdfFile::GetInt(int index, char& status) {
    const Field& f = FieldAt(index, "GetInt");
    if (f.Type != TYPE_INT)
        TypeMismatch("GetInt", f.Type);
    const std::uint8_t* p = Rec_ + f.StartCol;
    if (p[5] == 'M')
        return TruncatedMean(BaseMean(index));
    status = char(p[4]);
    return LoadInt32(p);
}

inline double BdfFile::GetReal(int index, char& status) {
    const Field& f = FieldAt(index, "GetReal");
    const std::uint8_t* p = Rec_ + f.StartCol;
    double value;
    if (f.Type == TYPE_REAL)
        value = LoadDouble(p);
    else if (f.Type == TYPE_INT)
        value = LoadInt32(p);
    else
        TypeMismatch("GetReal", f.Type);
    status = char(p[f.Width]);
    if (p[f.Width + 1] == 'M')
        value = BaseMean(index);
    return value;
}

inline const BdfFile::Field& BdfFile::FieldAt(int index, const char* operation) const {
    if (unsigned(index) >= unsigned(FieldCount_)) [[unlikely]]
        InvalidIndex(operation, index);
    return Fields_[std::size_t(index)];
}
