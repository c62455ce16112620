#include "classlib/mining/BdfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"

BdfWriter::~BdfWriter() {
    WaitForWrite();
    if (Stream_)
        std::fclose(Stream_);
}

int BdfWriter::LayOutRecord(Profile& profile) {
    int column = 2;
    for (int i = 0; i < profile.GetEntryCount(); ++i) {
        ProfileEntry& e = profile.Entry(i);
        if (e.Type == BdfFile::TYPE_INT)
            e.Length = 4;
        if (e.Type == BdfFile::TYPE_REAL)
            e.Length = 8;
        e.StartCol = column;
        column += e.Length + 2;
    }
    return column;
}

int BdfWriter::Failed(const char* line) {
    if (!Failed_)
        LogF("BdfWriter::%s %s\n", line, Path_.c_str());
    Failed_ = true;
    return -1;
}

int BdfWriter::Create(const std::string& path, std::uint8_t versionByte) {
    Path_ = path;
    Stream_ = std::fopen(path.c_str(), "w+b");
    if (!Stream_)
        return Failed("Create() - Can't open Output File:");
    // Records are small; a large buffer keeps a big file from costing a system call per 4 KB
    // (the C library ignores the size unless it is given the buffer too).
    StreamBuffer_.resize(1 << 20);
    std::setvbuf(Stream_, StreamBuffer_.data(), _IOFBF, StreamBuffer_.size());
    ByteWriter header(Stream_);
    header.WriteInt32(0);
    header.WriteBytes(BDF_SIGNATURE, sizeof BDF_SIGNATURE);  // seven letters and a zero byte
    header.WriteBytes(&versionByte, 1);
    return header.Failed() ? Failed("Create() - Write failed:") : 0;
}

std::uint8_t* BdfWriter::Reserve(std::size_t count) {
    if (Used_ + count > Buffer_.size())
        Buffer_.resize(std::max({Used_ + count, 2 * Buffer_.size(), 2 * FLUSH_BYTES}));
    std::uint8_t* at = Buffer_.data() + Used_;
    Used_ += count;
    return at;
}

void BdfWriter::AppendTail(char status) {
    std::uint8_t* at = Reserve(2);
    at[0] = static_cast<std::uint8_t>(status);
    at[1] = ' ';
}

void BdfWriter::BeginRecord(char lineStatus) {
    RecordStart_ = Used_;
    std::uint8_t* at = Reserve(2);
    at[0] = static_cast<std::uint8_t>(lineStatus);
    at[1] = ' ';
}

void BdfWriter::PutInt(std::int32_t value, char status) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint8_t* at = Reserve(6);
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(bits >> (8 * i));
    at[4] = static_cast<std::uint8_t>(status);
    at[5] = ' ';
}

void BdfWriter::PutReal(double value, char status) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t* at = Reserve(10);
    for (int i = 0; i < 8; ++i)
        at[i] = std::uint8_t(bits >> (8 * i));
    at[8] = static_cast<std::uint8_t>(status);
    at[9] = ' ';
}

void BdfWriter::PutChar(std::string_view text, int length, char status) {
    if (length > 0) {
        const std::size_t width = std::size_t(length);
        const std::size_t kept = std::min(text.size(), width - 1);
        std::uint8_t* at = Reserve(width);
        // An empty view may carry no pointer at all, which memcpy must never see.
        if (kept > 0)
            std::memcpy(at, text.data(), kept);
        std::memset(at + kept, 0, width - kept);
    }
    AppendTail(status);
}

int BdfWriter::EndRecord() {
    const auto length = std::int64_t(Used_ - RecordStart_);
    if (Failed_ || !Stream_) {
        Used_ = RecordStart_;
        return Failed("WriteRecord() - No file:");
    }
    if (FirstRecordLength_ < 0)
        FirstRecordLength_ = length;
    const char* fault = nullptr;
    if (length != FirstRecordLength_)
        fault = "WriteRecord() - Record length differs:";
    // DataLength is an int32 and counts the signature too.
    else if (RecordBytes_ + length > std::numeric_limits<std::int32_t>::max() - BDF_SIGNATURE_SIZE)
        fault = "WriteRecord() - File too large:";
    if (fault) {
        Used_ = RecordStart_;
        return Failed(fault);
    }
    RecordBytes_ += length;
    ++RecordCount_;
    RecordStart_ = Used_;
    return Used_ >= FLUSH_BYTES ? Flush() : 0;
}

int BdfWriter::WriteRecord(std::span<const std::uint8_t> record) {
    RecordStart_ = Used_;
    if (!record.empty())
        std::memcpy(Reserve(record.size()), record.data(), record.size());
    return EndRecord();
}

bool BdfWriter::WaitForWrite() {
    return !Written_.valid() || Written_.get();
}

int BdfWriter::Flush() {
    const std::size_t count = Used_;
    Used_ = 0;
    RecordStart_ = 0;
    if (!WaitForWrite())
        return Failed("WriteRecord() - Write failed:");
    if (count == 0)
        return 0;
    // The finished block is written from its own buffer; the records go on in the other one.
    std::swap(Buffer_, Writing_);
    std::FILE* stream = Stream_;
    const std::uint8_t* data = Writing_.data();
    Written_ = std::async(std::launch::async, [stream, data, count] {
        return std::fwrite(data, 1, count, stream) == count;
    });
    return 0;
}

int BdfWriter::Finish(const Options& options, const Profile& profile) {
    if (Failed_ || !Stream_ || Flush() != 0 || !WaitForWrite())
        return Failed("Finish() - No file:");
    ByteWriter trailer(Stream_);
    options.WriteOptions(trailer);
    profile.WriteBinary(trailer);
    ByteWriter length;
    length.WriteInt32(std::int32_t(RecordBytes_ + BDF_SIGNATURE_SIZE));
    bool ok = !trailer.Failed() && std::fflush(Stream_) == 0 &&
              std::fseek(Stream_, 0, SEEK_SET) == 0 &&
              std::fwrite(length.Buffer().data(), 1, 4, Stream_) == 4;
    ok = std::fclose(Stream_) == 0 && ok;
    Stream_ = nullptr;
    return ok ? 0 : Failed("Finish() - Write failed:");
}
