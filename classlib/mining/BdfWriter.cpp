#include "classlib/mining/BdfWriter.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"

namespace {

// count bytes from data to the file descriptor, however many calls that takes.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

BdfWriter::~BdfWriter() {
    if (WriteThread_.joinable()) {
        {
            std::lock_guard lock(WriteMutex_);
            Closing_ = true;
        }
        WriteChanged_.notify_all();
        WriteThread_.join();
    }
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
    // An empty file (as a replacing file starts) is not truncated again: on some file systems
    // a truncation makes closing the file wait for all its data to be handed to the disk.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct stat status = {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || (status.st_size > 0 && ::ftruncate(fd, 0) != 0) ||
        !(Stream_ = ::fdopen(fd, "w+b"))) {
        if (fd >= 0)
            ::close(fd);
        return Failed("Create() - Can't open Output File:");
    }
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

const char* BdfWriter::Refusal(std::int64_t length, std::int64_t bytes) {
    if (FirstRecordLength_ < 0)
        FirstRecordLength_ = length;
    if (length != FirstRecordLength_)
        return "WriteRecord() - Record length differs:";
    // DataLength counts the signature too, and the option block behind the records must lie
    // at an offset an int32 holds.
    if (RecordBytes_ + bytes > BDF_MAX_DATA_LENGTH - BDF_SIGNATURE_SIZE)
        return "WriteRecord() - File too large:";
    return nullptr;
}

int BdfWriter::EndRecord() {
    const std::int64_t length = Block_.PendingLength();
    if (Failed_ || !Stream_) {
        Block_.DropRecord();
        return Failed("WriteRecord() - No file:");
    }
    if (const char* fault = Refusal(length, length)) {
        Block_.DropRecord();
        return Failed(fault);
    }
    Block_.EndRecord();
    RecordBytes_ += length;
    ++RecordCount_;
    return Block_.Bytes().size() >= FLUSH_BYTES ? Flush() : 0;
}

int BdfWriter::WriteRecord(std::span<const std::uint8_t> record) {
    Block_.BeginEncodedRecord(record);
    return EndRecord();
}

int BdfWriter::WriteRecords(BdfRecordBlock& block) {
    const auto bytes = static_cast<std::int64_t>(block.Bytes().size());
    const int records = block.Records();
    if (Failed_ || !Stream_) {
        block.Clear();
        return Failed("WriteRecord() - No file:");
    }
    if (records == 0)
        return 0;
    const char* fault = block.SameLengths() ? Refusal(block.FirstLength(), bytes)
                                            : "WriteRecord() - Record length differs:";
    if (fault) {
        block.Clear();
        return Failed(fault);
    }
    // What was composed before goes out first, then the block as it is.
    if (Block_.Records() > 0 && Flush() != 0)
        return -1;
    std::swap(Block_, block);
    block.Clear();
    RecordBytes_ += bytes;
    RecordCount_ += records;
    return Flush();
}

bool BdfWriter::WaitForWrite() {
    std::unique_lock lock(WriteMutex_);
    WriteChanged_.wait(lock, [&] { return WritingBytes_ == 0; });
    return WritesOk_;
}

void BdfWriter::WriteBlocks() {
    std::unique_lock lock(WriteMutex_);
    for (;;) {
        WriteChanged_.wait(lock, [&] { return Closing_ || WritingBytes_ > 0; });
        if (WritingBytes_ == 0)
            return;
        const std::size_t count = WritingBytes_;
        lock.unlock();
        // Straight to the file after what the stream holds (the header): going through the
        // stream would copy most of every block into its buffer first.
        const bool ok = std::fflush(Stream_) == 0 &&
                        WriteAll(::fileno(Stream_), Writing_.Bytes().data(), count);
        lock.lock();
        WritesOk_ = WritesOk_ && ok;
        WritingBytes_ = 0;
        WriteChanged_.notify_all();
    }
}

int BdfWriter::Flush() {
    const std::size_t count = Block_.Bytes().size();
    if (!WaitForWrite()) {
        Block_.Clear();
        return Failed("WriteRecord() - Write failed:");
    }
    if (count == 0)
        return 0;
    // The finished block is written from its own buffer; the records go on in the other one.
    std::swap(Block_, Writing_);
    Block_.Clear();
    if (!WriteThread_.joinable())
        WriteThread_ = std::thread([this] { WriteBlocks(); });
    {
        std::lock_guard lock(WriteMutex_);
        WritingBytes_ = count;
    }
    WriteChanged_.notify_all();
    return 0;
}

int BdfWriter::Finish(const Options& options, const Profile& profile) {
    if (Failed_ || !Stream_ || Flush() != 0 || !WaitForWrite())
        return Failed("Finish() - No file:");
    // The stream's own idea of its position knows nothing of the blocks written past it.
    if (std::fseek(Stream_, 0, SEEK_END) != 0)
        return Failed("Finish() - Write failed:");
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
