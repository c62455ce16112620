/*
 * Reads and updates a mining file through POSIX descriptors. Initialize checks the header, reads
 * the option and profile blocks that follow the data, and derives the record layout before Rewind
 * positions reading at the first record. Records are read through one read-ahead buffer, and Rec_
 * points into it, so value edits change the buffer and RewriteLine writes those bytes back in
 * place. Writers open their own descriptors on demand and take a nesting flock held on a separate
 * descriptor. WriteTrailer closes the read stream, so reading must be restarted with Open or
 * Rewind after it.
 */
#include "classlib/mining/BdfFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"

namespace {

// Large enough that a pass over the file costs few system calls, small enough to stay cheap
// for the many small files the programs open.
constexpr std::int64_t CHUNK_BYTES = 1 << 17;

// pread until count bytes or the end of the file; the bytes read, or -1 on an error.
std::int64_t ReadAt(int fd, void* out, std::int64_t count, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(fd, static_cast<char*>(out) + done, std::size_t(count - done),
                            off_t(offset + done));
        if (n < 0)
            return -1;
        // A zero return means end of file, and the shorter count is returned for the caller to
        // compare with what it asked for.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// This loops because pwrite may write only part of the request; a zero or negative return counts
// as failure, so the loop cannot spin.
bool WriteAt(int fd, const void* data, std::int64_t count, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < count) {
        ssize_t n = ::pwrite(fd, static_cast<const char*>(data) + done, std::size_t(count - done),
                             off_t(offset + done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// When fstat fails this returns -1, which makes every later size check against FileSize_ fail.
std::int64_t FileSizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : -1;
}

}  // namespace

BdfFile::BdfFile(std::string fileName) : FileName_(std::move(fileName)) {}

// Closing LockFd_ here drops an update lock even when nested calls never unlocked it.
BdfFile::~BdfFile() {
    CloseStream();
    if (LockFd_ >= 0)
        ::close(LockFd_);
}

int BdfFile::LockForUpdate() {
    if (LockDepth_ > 0) {
        ++LockDepth_;
        return 0;
    }
    // flock needs no write access, so a read-only descriptor can carry the lock.
    const int fd = ::open(FileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LogF("BdfFile::LockForUpdate() - Can't open file: %s\n", FileName_.c_str());
        return -1;
    }
    int locked;
    // The call is retried only when a signal interrupted it; LOCK_NB keeps it from waiting for
    // another holder.
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // With LOCK_NB, EWOULDBLOCK means another descriptor holds the lock, which is the only
        // case where the user is told.
        const bool inUse = errno == EWOULDBLOCK;
        ::close(fd);
        if (!inUse) {
            LogF("BdfFile::LockForUpdate() - Can't lock file: %s\n", FileName_.c_str());
            return -1;
        }
        LogF("BdfFile::LockForUpdate() - File in use by another program: %s\n", FileName_.c_str());
        Messages().ShowMessage(BDF_IN_USE_MESSAGE, "Note!");
        return -1;
    }
    LockFd_ = fd;
    LockDepth_ = 1;
    return 0;
}

void BdfFile::UnlockUpdate() {
    // This returns at once when no lock is held; only the call that brings the depth to zero
    // closes the descriptor.
    if (LockDepth_ == 0 || --LockDepth_ > 0)
        return;
    // Closing the descriptor releases the lock.
    ::close(LockFd_);
    LockFd_ = -1;
}

// The lock descriptor is left open so a held update lock outlives rewinds. With ChunkFill_ at
// zero, the next read always refills the buffer from the new descriptor.
void BdfFile::CloseStream() {
    if (Fd_ >= 0)
        ::close(Fd_);
    Fd_ = -1;
    if (WriteFd_ >= 0)
        ::close(WriteFd_);
    WriteFd_ = -1;
    HaveRecord_ = false;
    ChunkFill_ = 0;
}

int BdfFile::Open() {
    return Fd_ >= 0 ? Rewind() : Initialize();
}

int BdfFile::Close() {
    CloseStream();
    return 0;
}

Profile* BdfFile::GetProfile() {
    if (!Profile_)
        WriteLog("BdfFile::GetProfile()  Error: Returned NULL Pointer\n");
    return Profile_.get();
}

// Bytes 0 to 3 hold DataLength and bytes 4 to 12 the signature, whose last byte is the update
// mark. For example, a mark byte of 'F' reads as filtering, and any other value except 'C' reads
// as none. This sets Mark_ as a side effect.
bool BdfFile::ReadHeader(int fd, std::int32_t& dataLength, std::uint8_t* signature) {
    std::uint8_t header[BDF_HEADER_SIZE];
    if (ReadAt(fd, header, BDF_HEADER_SIZE, 0) != BDF_HEADER_SIZE)
        return false;
    dataLength = LoadInt32(header);
    std::memcpy(signature, header + 4, BDF_SIGNATURE_SIZE);
    const char mark = char(header[BDF_MARK_OFFSET]);
    Mark_ = mark == BDF_MARK_FILTERING || mark == BDF_MARK_CLUSTERING ? mark : BDF_MARK_NONE;
    return true;
}

// The data area must hold whole records and end before the option block that follows it.
bool BdfFile::DataLengthFits(std::int32_t dataLength, int recordLength) const {
    // Example: with 30-byte records, a DataLength of 99 (9 + 3 x 30) passes, while 100 fails the
    // remainder test.
    return dataLength >= BDF_SIGNATURE_SIZE && 4 + std::int64_t(dataLength) <= FileSize_ &&
           recordLength > 0 && (dataLength - BDF_SIGNATURE_SIZE) % recordLength == 0;
}

// The record starts with 2 bytes for the line status and its blank, and each entry adds its Length
// plus a status byte and a switch. Example: an 'R' of Length 8 at column 2 and an 'I' of Length 4
// at column 12 give a length of 18. The sorted walk moves free to 12 and then 18, and 18 <= 18 is
// accepted; an 'I' at column 11 would fail because 11 < 12.
int BdfFile::ComputeLayout(const Profile& profile, std::vector<Field>& fields, int& recordLength) {
    const int count = profile.GetEntryCount();
    if (count < 1 || profile.Entry(count - 1).Type != TYPE_INT)
        return -1;
    fields.assign(std::size_t(count), Field{});
    // The sum is kept in 64 bits so that many wide entries cannot overflow it before it is
    // compared.
    std::int64_t length = 2;
    for (int i = 0; i < count; ++i) {
        const ProfileEntry& e = profile.Entry(i);
        if (e.Length < 0 || e.Length > BDF_MAX_VALUE_LENGTH)
            return -1;
        if ((e.Type == TYPE_INT && e.Length != 4) || (e.Type == TYPE_REAL && e.Length != 8))
            return -1;
        fields[std::size_t(i)] = {e.StartCol, e.Length, e.Type, 0};
        length += e.Length + 2;
    }
    // Each value with its status byte and switch must lie inside the record, after the line
    // status and its blank, and no two may share a byte.
    std::vector<Field> sorted = fields;
    std::sort(sorted.begin(), sorted.end(),
              [](const Field& a, const Field& b) { return a.StartCol < b.StartCol; });
    std::int64_t free = 2;
    for (const Field& f : sorted) {
        if (f.StartCol < free)
            return -1;
        free = std::int64_t(f.StartCol) + f.Width + 2;
    }
    if (free > length)
        return -1;
    recordLength = int(length);
    return 0;
}

// The signature comparison covers sizeof BDF_SIGNATURE bytes, its terminating zero included, so
// the mark byte at offset 12 never affects whether the file is recognized.
int BdfFile::Initialize() {
    CloseStream();
    int fd = ::open(FileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LogF("BdfFile::Initialize() - Could not open file: %s\n", FileName_.c_str());
        return -1;
    }
    // Every error return after the open goes through this, so the descriptor is closed on each
    // path.
    auto fail = [&](int result) {
        ::close(fd);
        return result;
    };
    FileSize_ = FileSizeOf(fd);
    std::int32_t dataLength = 0;
    std::uint8_t signature[BDF_SIGNATURE_SIZE];
    if (!ReadHeader(fd, dataLength, signature) ||
        std::memcmp(signature, BDF_SIGNATURE, sizeof BDF_SIGNATURE) != 0)
        return fail(-2);
    if (dataLength < BDF_SIGNATURE_SIZE || 4 + std::int64_t(dataLength) > FileSize_) {
        LogF("BdfFile::Initialize() - Invalid DataLength: %d in %s\n", dataLength,
             FileName_.c_str());
        return fail(-1);
    }

    // The trailer is read through a stream so that only what its checked counts ask for is
    // ever held in memory.
    std::FILE* stream = std::fopen(FileName_.c_str(), "rb");
    if (!stream || std::fseek(stream, 4 + long(dataLength), SEEK_SET) != 0) {
        if (stream)
            std::fclose(stream);
        LogF("BdfFile::Initialize() - Could not open file: %s\n", FileName_.c_str());
        return fail(-1);
    }
    ByteReader reader(stream);
    Options options;
    // A wrong slot count is logged by ReadOptions and the profile block is then read from
    // right after the count, where it fails its own checks; only a short block stops here.
    if (options.ReadOptions(reader) != 0 && reader.Failed()) {
        std::fclose(stream);
        LogF("BdfFile::Initialize() - Option block is truncated in %s\n", FileName_.c_str());
        return fail(-1);
    }
    // The new profile and options are built separately and installed only after all checks pass,
    // so a failed Initialize leaves the earlier ones in place.
    auto profile = std::make_unique<Profile>(this);
    int read = profile->ReadBinary(reader);
    std::fclose(stream);
    if (read != 0) {
        LogF("BdfFile::OpenFile() - Profile could not read from: %s\n", FileName_.c_str());
        return fail(-1);
    }
    std::vector<Field> fields;
    int recordLength = 0;
    if (ComputeLayout(*profile, fields, recordLength) != 0) {
        LogF("BdfFile::Initialize() - Invalid record layout in %s\n", FileName_.c_str());
        return fail(-1);
    }
    if (!DataLengthFits(dataLength, recordLength)) {
        LogF("BdfFile::Initialize() - DataLength %d does not hold records of %d bytes in %s\n",
             dataLength, recordLength, FileName_.c_str());
        return fail(-1);
    }
    ::close(fd);

    // This assigns only the Options base part of this object, which is the option store.
    static_cast<Options&>(*this) = options;
    if (Profile_) {
        Profile_->ReplaceContents(std::move(*profile));
    } else {
        Profile_ = std::move(profile);
    }
    Profile_->SetBoundFile(this);
    DataLength_ = dataLength;
    // Rewind reads the header again and computes Fields_ and RecordLength_ from the installed
    // profile.
    return Rewind();
}

// On success, reading starts at Position_ 9, which is file offset 13, the first record.
int BdfFile::Rewind() {
    CloseStream();
    Fd_ = ::open(FileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd_ < 0) {
        LogF("BdfFile::Rewind() Can't open file: %s\n", FileName_.c_str());
        return -1;
    }
    FileSize_ = FileSizeOf(Fd_);
    std::uint8_t signature[BDF_SIGNATURE_SIZE];
    std::int32_t dataLength = 0;
    // The layout is taken again from the profile, so a changed profile cannot steer a read
    // outside the record.
    if (!Profile_ || !ReadHeader(Fd_, dataLength, signature) ||
        ComputeLayout(*Profile_, Fields_, RecordLength_) != 0 ||
        !DataLengthFits(dataLength, RecordLength_)) {
        // The layout and Rec_ are cleared, so FieldAt rejects every index and the line-status
        // calls do nothing.
        LogF("BdfFile::Rewind() - File does not match its profile: %s\n", FileName_.c_str());
        CloseStream();
        Fields_.clear();
        FieldCount_ = 0;
        Rec_ = nullptr;
        RecordLength_ = 0;
        return -1;
    }
    DataLength_ = dataLength;
    FieldCount_ = int(Fields_.size());
    // Until the first read, Rec_ points at this zeroed record, so value reads find zeros instead
    // of null.
    Blank_.assign(std::size_t(RecordLength_), 0);
    Rec_ = Blank_.data();
    // Example: 18-byte records give 131072 / 18 = 7281 records, a 131058-byte buffer. A record
    // longer than CHUNK_BYTES still gets room for one.
    const std::int64_t perChunk = std::max<std::int64_t>(1, CHUNK_BYTES / RecordLength_);
    Chunk_.resize(std::size_t(perChunk * RecordLength_));
    Position_ = BDF_SIGNATURE_SIZE;
    return 0;
}

// The offset is a file offset, so it equals 4 + Position_.
bool BdfFile::FetchRecord(std::int64_t offset) {
    const std::int64_t dataEnd = 4 + std::int64_t(DataLength_);
    if (offset + RecordLength_ > dataEnd) {
        // Past the data a whole record is still "read" when the file holds one there (the
        // option block); its bytes are of no use to anyone, so they are not fetched.
        return FileSize_ - offset >= RecordLength_;
    }
    // The buffer is refilled only when the record is not wholly inside the bytes already buffered.
    if ((offset < ChunkStart_ || offset + RecordLength_ > ChunkStart_ + ChunkFill_) &&
        !FillChunk(offset))
        return false;
    Rec_ = Chunk_.data() + (offset - ChunkStart_);
    return true;
}

bool BdfFile::FillChunk(std::int64_t offset) {
    const std::int64_t dataEnd = 4 + std::int64_t(DataLength_);
    // The read is capped at the data end, so option-block bytes never enter the buffer.
    const std::int64_t want = std::min<std::int64_t>(std::int64_t(Chunk_.size()), dataEnd - offset);
    const std::int64_t got = ReadAt(Fd_, Chunk_.data(), want, offset);
    ChunkStart_ = offset;
    // A failed read stores zero, so the next request refills the buffer instead of trusting it.
    ChunkFill_ = std::max<std::int64_t>(got, 0);
    return ChunkFill_ >= RecordLength_;
}

std::span<const std::uint8_t> BdfFile::ReadRecords(int maxCount) {
    HaveRecord_ = false;
    if (Fd_ < 0 || maxCount <= 0)
        return {};
    // Example: with DataLength 99, 30-byte records and Position_ 39, there are 2 whole records
    // left, starting at file offset 43.
    const std::int64_t left = (std::int64_t(DataLength_) - Position_) / RecordLength_;
    if (left <= 0)
        return {};
    const std::int64_t offset = 4 + Position_;
    if ((offset < ChunkStart_ || offset + RecordLength_ > ChunkStart_ + ChunkFill_) &&
        !FillChunk(offset))
        return {};
    const std::int64_t buffered = (ChunkStart_ + ChunkFill_ - offset) / RecordLength_;
    const std::int64_t count = std::min({std::int64_t(maxCount), left, buffered});
    const std::uint8_t* first = Chunk_.data() + (offset - ChunkStart_);
    // Rec_ and Position_ are set as if the records had been read one by one, so RewriteLine and
    // SetClusterId act on the last record returned.
    Rec_ = Chunk_.data() + (offset - ChunkStart_) + (count - 1) * RecordLength_;
    Position_ += count * RecordLength_;
    HaveRecord_ = true;
    return {first, std::size_t(count * RecordLength_)};
}

int BdfFile::ReadNextLine(int skipDeleted) {
    HaveRecord_ = false;
    if (Fd_ < 0 || Position_ >= DataLength_)
        return -1;
    for (;;) {
        if (!FetchRecord(4 + Position_))
            return -1;
        Position_ += RecordLength_;
        if (skipDeleted == 1) {
            if (Position_ > DataLength_) {
                WriteLog("BdfFile() - ReadNextLine - EOF # 2.\n");
                return -1;
            }
            // A record with line status 'D' is deleted; its length still counts toward Position_.
            if (Rec_[0] == 'D')
                continue;
        }
        HaveRecord_ = true;
        return RecordLength_;
    }
}

int BdfFile::RewriteLine() {
    if (Fd_ < 0 || !HaveRecord_) {
        WriteLog("BdfFile::RewriteLine() - No current record\n");
        return -1;
    }
    // Position_ is already past the current record, so stepping back one record finds it. Example:
    // the first read after a rewind leaves Position_ at 9 + L, which gives offset 13.
    const std::int64_t offset = 4 + Position_ - RecordLength_;
    if (WritableFd() < 0)
        return -1;
    // The bytes come from the read buffer, so later reads served from it also see the change.
    if (!WriteAt(WriteFd_, Rec_, RecordLength_, offset)) {
        WriteLog("BdfFile::RewriteLine() - Write failed\n");
        return -1;
    }
    return 0;
}

int BdfFile::WritableFd() {
    // The descriptor stays open until CloseStream. After a failed open WriteFd_ stays -1, so the
    // next call tries again.
    if (WriteFd_ < 0) {
        WriteFd_ = ::open(FileName_.c_str(), O_WRONLY | O_CLOEXEC);
        if (WriteFd_ < 0)
            LogF("BdfFile - Can't open file for writing: %s: %s\n", FileName_.c_str(),
                 std::strerror(errno));
    }
    return WriteFd_;
}

int BdfFile::SetUpdateMark(char mark) {
    const int fd = ::open(FileName_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        LogF("BdfFile::SetUpdateMark() - Can't open file: %s\n", FileName_.c_str());
        return -1;
    }
    // The disk must not see the update's bytes before the mark, nor the cleared mark before
    // them.
    const auto byte = static_cast<std::uint8_t>(mark);
    const bool written =
        ::fdatasync(fd) == 0 && WriteAt(fd, &byte, 1, BDF_MARK_OFFSET) && ::fdatasync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        LogF("BdfFile::SetUpdateMark() - Write failed: %s\n", FileName_.c_str());
        return -1;
    }
    // Mark_ changes only once the byte and both syncs have succeeded.
    Mark_ = mark;
    return 0;
}

std::string BdfFile::ClusterMap() const {
    // This is the option's first value, or an empty string when the option is missing.
    return GetOption(BDF_CLUSTER_MAP_OPTION, 0).value_or(std::string());
}

void BdfFile::InvalidIndex(const char* operation, int index) {
    char line[200];
    std::snprintf(line, sizeof line, "BdfFile::%s() - invalid index: %d\n", operation, index);
    Fatal(1, line);
}

void BdfFile::TypeMismatch(const char* operation, int type) {
    char line[200];
    std::snprintf(line, sizeof line, "BdfFile::%s() - Type mismatch: %x\n", operation, type);
    Fatal(1, line);
}

// The base mean as an int32 the way a cast truncates it, kept defined for means no int32 holds.
std::int32_t BdfFile::TruncatedMean(double mean) {
    // The negated test also sends NaN to 0. The bounds admit exactly the values whose truncation
    // fits an int32: -2147483648.7 gives -2147483648, while 2147483648.0 gives 0.
    if (!(mean > -2147483649.0 && mean < 2147483648.0))
        return 0;
    return std::int32_t(mean);
}

double BdfFile::BaseMean(int index) const {
    // The index is not checked here; GetInt and GetReal pass only indices FieldAt has already
    // accepted.
    return Profile_->Entry(index).BaseMean;
}

const std::string& BdfFile::GetChar(int index) {
    const Field& f = FieldAt(index, "GetChar");
    if (f.Width >= 999) {
        char line[200];
        std::snprintf(line, sizeof line, "BdfFile::GetChar() - Variable length too large: %d\n",
                      f.Width);
        Fatal(1, line);
    }
    const char* p = reinterpret_cast<const char*>(Rec_) + f.StartCol;
    // The text stops at the first zero byte, or takes the full width when there is none. Text_ is
    // reused on each call, so the returned reference changes on the next call.
    const void* zero = std::memchr(p, 0, std::size_t(f.Width));
    Text_.assign(p, zero ? std::size_t(static_cast<const char*>(zero) - p) : std::size_t(f.Width));
    return Text_;
}

char BdfFile::GetVariableStatus(int index) const {
    const Field& f = FieldAt(index, "GetVariableStatus");
    // The status byte lies right after the value, and the switch lies one byte after that.
    return char(Rec_[f.StartCol + f.Width]);
}

char BdfFile::GetSubstituteSwitch(int index) const {
    const Field& f = FieldAt(index, "SetSubstituteSwitch");
    return char(Rec_[f.StartCol + f.Width + 1]);
}

void BdfFile::SetSubstituteSwitch(int index, char value) {
    const Field& f = FieldAt(index, "SetSubstituteSwitch");
    Rec_[f.StartCol + f.Width + 1] = std::uint8_t(value);
}

char BdfFile::GetLineStatus() const {
    // Before any open, ' ' is returned.
    return Rec_ ? char(Rec_[0]) : ' ';
}

void BdfFile::MarkLineDeleted() {
    if (Rec_)
        Rec_[0] = 'D';
}

void BdfFile::ClearLineStatus() {
    if (Rec_)
        Rec_[0] = ' ';
}

std::int32_t BdfFile::GetClusterId() const {
    // ComputeLayout guarantees the last field is an 'I', so these four bytes are an int32. Before
    // the first read this returns 0 from the zeroed record.
    if (Fields_.empty())
        return -1;
    return LoadInt32(Rec_ + Fields_.back().StartCol);
}

void BdfFile::SetClusterId(std::int32_t id) {
    // Without a read there is no current record, so the zeroed record is never written.
    if (Fields_.empty() || !HaveRecord_)
        return;
    std::uint8_t* p = Rec_ + Fields_.back().StartCol;
    const auto u = static_cast<std::uint32_t>(id);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

int BdfFile::WriteProfile(ByteWriter& writer) const {
    if (!Profile_)
        return -1;
    // The options come before the profile, the same order Initialize reads them.
    WriteOptions(writer);
    Profile_->WriteBinary(writer);
    return 0;
}

int BdfFile::UpdateProfile() {
    // The message is shown only after the trailer has been written successfully.
    if (WriteBack() != 0)
        return -1;
    TellUpdated();
    return 0;
}

void BdfFile::TellUpdated() {
    Messages().ShowMessage("File Has Been Updated/Created", "Note:");
}

int BdfFile::WriteBack() {
    return WriteTrailer(true);
}

int BdfFile::WriteOptionBlock() {
    return WriteTrailer(false);
}

int BdfFile::WriteTrailer(bool withProfile) {
    CloseStream();
    if (!Profile_) {
        WriteLog("BdfFile::GetProfile()  Error: Returned NULL Pointer\n");
        return -1;
    }
    // The file is reopened read-write because the read stream was opened read-only.
    int fd = ::open(FileName_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        LogF("BdfFile::UpdateProfile() - Can't open file: %s\n", FileName_.c_str());
        return -1;
    }
    // This nests when the caller already holds the lock. On return the lock is released after fd
    // has been closed, so another program cannot take it before the write is done.
    UpdateLock lock(*this);
    if (!lock.Held()) {
        ::close(fd);
        return -1;
    }
    FileSize_ = FileSizeOf(fd);
    std::int32_t dataLength = 0;
    std::uint8_t signature[BDF_SIGNATURE_SIZE];
    // The header is read again from the disk, so the blocks go right behind the data as the file
    // now holds it.
    if (!ReadHeader(fd, dataLength, signature) || dataLength < BDF_SIGNATURE_SIZE ||
        4 + std::int64_t(dataLength) > FileSize_) {
        LogF("BdfFile::UpdateProfile() - Invalid DataLength in %s\n", FileName_.c_str());
        ::close(fd);
        return -1;
    }
    ByteWriter writer;
    if (withProfile)
        WriteProfile(writer);
    else
        WriteOptions(writer);
    // The whole block is written at the data end in one loop.
    const bool written = WriteAt(fd, writer.Buffer().data(), std::int64_t(writer.Buffer().size()),
                                 4 + std::int64_t(dataLength));
    if (::close(fd) != 0 || !written) {
        LogF("BdfFile::UpdateProfile() - Write failed: %s\n", FileName_.c_str());
        return -1;
    }
    return 0;
}

void BdfFile::DumpCurrent() const {
    LogF("DumpCurrent - Length: %ld \n", long(RecordLength_));
    static const char digits[] = "0123456789ABCDEF";
    std::string line = "DUMP: ";
    line.reserve(line.size() + 2 * std::size_t(RecordLength_) + 1);
    // Each byte becomes two hex digits, high nibble first. With no record open, only "DUMP: " and
    // a newline are logged.
    for (std::uint8_t b : CurrentRecord()) {
        line.push_back(digits[b >> 4]);
        line.push_back(digits[b & 15]);
    }
    line.push_back('\n');
    WriteLog(line);
}
