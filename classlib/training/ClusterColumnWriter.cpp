/*
 * Holds the raw bytes of the current block's records in Block_, patches each record's four-byte
 * cluster column in memory, and tracks the lowest and highest changed slot. Flush writes that span
 * through the writer's own descriptor with positioned writes and advances NextRecord_, so that
 * slots map to file record numbers. The two static methods frame a rewrite by setting and clearing
 * the file's update mark.
 */
#include "classlib/training/ClusterColumnWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"

namespace {

// The data area starts behind the data length (4 bytes) and the signature.
constexpr std::int64_t FIRST_RECORD_OFFSET = 4 + BDF_SIGNATURE_SIZE;

}  // namespace

ClusterColumnWriter::ClusterColumnWriter(const BdfFile& file)
    : FileName_(file.FileName()),
      RecordLength_(file.GetRecordLength()),
      ClusterColumn_(file.GetFields().empty() ? -1 : file.GetFields().back().StartCol) {}

ClusterColumnWriter::~ClusterColumnWriter() {
    if (Fd_ >= 0)
        ::close(Fd_);
}

int ClusterColumnWriter::Open() {
    // The four cluster bytes must fit inside a record.
    if (ClusterColumn_ < 0 || RecordLength_ < ClusterColumn_ + 4) {
        LogF("ClusterColumnWriter::Open() - No record layout: %s\n", FileName_.c_str());
        return -1;
    }
    Fd_ = ::open(FileName_.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd_ < 0) {
        LogF("ClusterColumnWriter::Open() - Can't open file: %s\n", FileName_.c_str());
        return -1;
    }
    return 0;
}

int ClusterColumnWriter::Add(std::span<const std::uint8_t> record) {
    const std::size_t at = std::size_t(Records_) * std::size_t(RecordLength_);
    Block_.resize(at + std::size_t(RecordLength_));
    std::memcpy(Block_.data() + at, record.data(), std::size_t(RecordLength_));
    return Records_++;
}

void ClusterColumnWriter::SetCluster(int slot, std::int32_t cluster) {
    std::uint8_t bytes[4];
    const auto u = static_cast<std::uint32_t>(cluster);
    // The bytes are stored least significant first.
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<std::uint8_t>(u >> (8 * b));
    std::uint8_t* column =
        Block_.data() + std::size_t(slot) * std::size_t(RecordLength_) + ClusterColumn_;
    // An unchanged number leaves the changed range alone, so a block whose clusters all stay the
    // same writes nothing.
    if (std::memcmp(column, bytes, 4) == 0)
        return;
    std::memcpy(column, bytes, 4);
    if (FirstChanged_ < 0 || slot < FirstChanged_)
        FirstChanged_ = slot;
    if (slot > LastChanged_)
        LastChanged_ = slot;
}

int ClusterColumnWriter::Flush() {
    int result = 0;
    if (FirstChanged_ >= 0) {
        // The run also covers the unchanged records between the changes, written back as read:
        // changes in slots 2 and 5 of 100-byte records write 400 bytes.
        const std::int64_t length = std::int64_t(LastChanged_ - FirstChanged_ + 1) * RecordLength_;
        const std::int64_t offset =
            FIRST_RECORD_OFFSET + (NextRecord_ + FirstChanged_) * std::int64_t(RecordLength_);
        const std::uint8_t* data = Block_.data() + std::size_t(FirstChanged_) * RecordLength_;
        std::int64_t done = 0;
        // pwrite may write fewer bytes than asked, so the loop resumes where it stopped.
        while (done < length) {
            const ssize_t n =
                ::pwrite(Fd_, data + done, std::size_t(length - done), off_t(offset + done));
            if (n <= 0) {
                WriteLog("ClusterColumnWriter::Flush() - Write failed\n");
                result = -1;
                break;
            }
            done += n;
        }
    }
    // The counters advance and the block is cleared even after a failed write, so the next block
    // still maps to the right file records.
    NextRecord_ += Records_;
    Records_ = 0;
    FirstChanged_ = -1;
    LastChanged_ = -1;
    Block_.clear();
    return result;
}

int ClusterColumnWriter::BeginRewrite(BdfFile& file) {
    return file.SetUpdateMark(BDF_MARK_CLUSTERING);
}

int ClusterColumnWriter::TieToMap(BdfFile& file, const std::string& mapId) {
    if (mapId.empty()) {
        file.RemoveOption(BDF_CLUSTER_MAP_OPTION);
    } else if (file.SetOption(BDF_CLUSTER_MAP_OPTION, 0, mapId) != 0) {
        return -1;
    }
    // The options alone: the profile block stays as it was (writing it again would turn its
    // category lists round).
    if (file.WriteOptionBlock() != 0)
        return -1;
    // The mark is cleared only after the option block has been written.
    return file.SetUpdateMark(BDF_MARK_NONE);
}
