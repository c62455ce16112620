#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Options.h"
#include "classlib/mining/BdfRecordBlock.h"
#include "classlib/mining/Profile.h"

// Writes a new mining file front to back: the header (DataLength 0 for now and the signature),
// the records, then the option block and the profile block, and finally the true DataLength at
// offset 0. For the builder's import, the batch tool and tests.
//
//   BdfWriter w;
//   if (w.Create(path) != 0) ...
//   int length = BdfWriter::LayOutRecord(profile);   // StartCol of every entry
//   for each record: w.BeginRecord(); w.PutReal(v, 'G'); ...; w.PutInt(-1, 'G'); w.EndRecord();
//   profile.SetLineCount(w.RecordCount());
//   w.Finish(options, profile);
//
// Every operation returns 0, or -1 with a log line; after a failure the writer stays failed.
class BdfWriter {
  public:
    BdfWriter() = default;
    ~BdfWriter();
    BdfWriter(const BdfWriter&) = delete;
    BdfWriter& operator=(const BdfWriter&) = delete;

    // Sets StartCol of every entry (the first at 2, each next after the previous entry's
    // substitute switch) and Length 4 for 'I' and 8 for 'R' entries; other entries keep their
    // Length. Returns the record length.
    static int LayOutRecord(Profile& profile);

    // Creates (or truncates) the file and writes the header; versionByte goes into the
    // signature's last byte, which readers ignore.
    int Create(const std::string& path, std::uint8_t versionByte = 2);

    // Composing a record, as BdfRecordBlock encodes it. Records are built in one buffer kept for
    // the whole file and written many at a time, so a record costs no allocation and no call
    // into the stream.
    void BeginRecord(char lineStatus = ' ') { Block_.BeginRecord(lineStatus); }
    void PutInt(std::int32_t value, char status) { Block_.PutInt(value, status); }
    void PutReal(double value, char status) { Block_.PutReal(value, status); }
    void PutChar(std::string_view text, int length, char status) {
        Block_.PutChar(text, length, status);
    }
    // The record is finished; -1 (and it is dropped) when its length differs from the first
    // record's or the file would grow past what DataLength counts, or a write failed.
    int EndRecord();
    // A whole record as bytes (all records of a file must have the same length).
    int WriteRecord(std::span<const std::uint8_t> record);
    // The records of block after those written so far, under the same checks as EndRecord (a
    // block that fails them is dropped whole). The block is left empty, with a buffer to use
    // again: its bytes are taken over, not copied.
    int WriteRecords(BdfRecordBlock& block);

    int RecordCount() const { return RecordCount_; }
    std::int64_t RecordBytes() const { return RecordBytes_; }

    // Writes the option block and the profile block, patches DataLength and closes the file.
    int Finish(const Options& options, const Profile& profile);

  private:
    int Failed(const char* line);
    // The check of EndRecord for records of length bytes; the fault's log line, or null.
    const char* Refusal(std::int64_t length, std::int64_t bytes);
    // Hands the finished records to the stream: on another thread, while the next ones are
    // composed (copying a large file into the system's cache is a good part of an import).
    int Flush();
    // Waits for the block being written; false when a write failed.
    bool WaitForWrite();
    // The writing thread: writes each block Flush hands over until the writer is destroyed.
    void WriteBlocks();

    // Finished records gather up to this many bytes before they are written in one call.
    static constexpr std::size_t FLUSH_BYTES = 1024 * 1024;

    std::string Path_;
    std::FILE* Stream_ = nullptr;
    std::vector<char> StreamBuffer_;  // the stream's buffer; outlives it
    bool Failed_ = false;
    // Finished records not yet written, then the record being composed.
    BdfRecordBlock Block_;
    // The block being written (WritingBytes_ of it, 0 when none) and whether every write so far
    // succeeded; both under WriteMutex_. One thread for the whole file: a large import hands
    // over some hundred blocks.
    BdfRecordBlock Writing_;
    std::size_t WritingBytes_ = 0;
    bool WritesOk_ = true;
    bool Closing_ = false;
    std::mutex WriteMutex_;
    std::condition_variable WriteChanged_;
    std::thread WriteThread_;
    int RecordCount_ = 0;
    std::int64_t RecordBytes_ = 0;
    std::int64_t FirstRecordLength_ = -1;
};
