#include "classlib/mining/BdfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"

BdfWriter::~BdfWriter() {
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

void BdfWriter::Append(const void* data, std::size_t count) {
    const std::size_t at = Used_;
    Used_ += count;
    if (Used_ > Record_.size())
        Record_.resize(std::max(Used_, 2 * Record_.size()));
    std::memcpy(Record_.data() + at, data, count);
}

void BdfWriter::AppendTail(char status) {
    const char tail[2] = {status, ' '};
    Append(tail, 2);
}

void BdfWriter::BeginRecord(char lineStatus) {
    Used_ = 0;
    const char start[2] = {lineStatus, ' '};
    Append(start, 2);
}

void BdfWriter::PutInt(std::int32_t value, char status) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {std::uint8_t(bits), std::uint8_t(bits >> 8),
                                   std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
    Append(bytes, 4);
    AppendTail(status);
}

void BdfWriter::PutReal(double value, char status) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = std::uint8_t(bits >> (8 * i));
    Append(bytes, 8);
    AppendTail(status);
}

void BdfWriter::PutChar(std::string_view text, int length, char status) {
    if (length > 0) {
        const std::size_t width = std::size_t(length);
        const std::size_t kept = std::min(text.size(), width - 1);
        const std::size_t at = Used_;
        Append(text.data(), kept);
        Used_ = at + width;
        if (Used_ > Record_.size())
            Record_.resize(std::max(Used_, 2 * Record_.size()));
        std::memset(Record_.data() + at + kept, 0, width - kept);
    }
    AppendTail(status);
}

int BdfWriter::EndRecord() {
    return WriteRecord({Record_.data(), Used_});
}

int BdfWriter::WriteRecord(std::span<const std::uint8_t> record) {
    if (Failed_ || !Stream_)
        return Failed("WriteRecord() - No file:");
    if (FirstRecordLength_ < 0)
        FirstRecordLength_ = std::int64_t(record.size());
    if (std::int64_t(record.size()) != FirstRecordLength_)
        return Failed("WriteRecord() - Record length differs:");
    // DataLength is an int32 and counts the signature too.
    if (RecordBytes_ + std::int64_t(record.size()) >
        std::numeric_limits<std::int32_t>::max() - BDF_SIGNATURE_SIZE)
        return Failed("WriteRecord() - File too large:");
    if (std::fwrite(record.data(), 1, record.size(), Stream_) != record.size())
        return Failed("WriteRecord() - Write failed:");
    RecordBytes_ += std::int64_t(record.size());
    ++RecordCount_;
    return 0;
}

int BdfWriter::Finish(const Options& options, const Profile& profile) {
    if (Failed_ || !Stream_)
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
