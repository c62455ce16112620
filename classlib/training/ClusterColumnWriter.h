#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class BdfFile;

// Writes new Cluster numbers into a mining file's records a block at a time: the records of a
// block are gathered as read, their Cluster column changed where the number differs, and the
// run from the first changed record to the last one written back in one write. The bytes are
// those RewriteLine would write record by record (records between changed ones go back as they
// were read); a first training, which changes every record, no longer pays one system call per
// record. The caller holds the file's update lock while blocks are written.
class ClusterColumnWriter {
  public:
    // For the records of file as its last rewind laid them out.
    explicit ClusterColumnWriter(const BdfFile& file);
    ~ClusterColumnWriter();
    ClusterColumnWriter(const ClusterColumnWriter&) = delete;
    ClusterColumnWriter& operator=(const ClusterColumnWriter&) = delete;

    // 0, or -1 with a log line when the file cannot be opened for writing or has no layout.
    int Open();
    // The next record of the file in order (deleted ones included), as read; its slot in the
    // block.
    int Add(std::span<const std::uint8_t> record);
    // The Cluster number the record in slot is to hold.
    void SetCluster(int slot, std::int32_t cluster);
    // Writes the changed run of the block gathered so far and starts a new block. 0, or -1
    // with a log line when the write fails.
    int Flush();

    int BlockRecords() const { return Records_; }

    // A rewrite of the whole column is framed by these two: the file is marked as having its
    // column rewritten before the first block is written, and only a column complete to the
    // last record is named after its map (mapId; an empty one names none, for a map of an
    // older file) and unmarked. A rewrite that stops between the two leaves the file marked,
    // and the column is then refused with every map until a training or scoring completes.
    // 0, or -1 with a log line.
    static int BeginRewrite(BdfFile& file);
    static int TieToMap(BdfFile& file, const std::string& mapId);

  private:
    std::string FileName_;
    int Fd_ = -1;
    int RecordLength_ = 0;
    int ClusterColumn_ = 0;
    std::int64_t NextRecord_ = 0;  // file record number of the block's first record
    int Records_ = 0;              // records in the block
    int FirstChanged_ = -1;
    int LastChanged_ = -1;
    std::vector<std::uint8_t> Block_;
};
