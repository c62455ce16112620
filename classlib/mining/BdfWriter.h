#pragma once
#include <cstdint>
#include <cstdio>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Options.h"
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

    // Composing a record: the line status and its blank, then each entry's value in order, each
    // followed by its status byte and a blank substitute switch. PutChar writes exactly length
    // bytes: the text cut to length - 1 characters and zero bytes after it. Records are built in
    // one buffer kept for the whole file and written many at a time, so a record costs no
    // allocation and no call into the stream; this is the only code that encodes records.
    void BeginRecord(char lineStatus = ' ');
    void PutInt(std::int32_t value, char status);
    void PutReal(double value, char status);
    void PutChar(std::string_view text, int length, char status);
    // The record is finished; -1 (and it is dropped) when its length differs from the first
    // record's or the file would grow past what DataLength counts, or a write failed.
    int EndRecord();
    // A whole record as bytes (all records of a file must have the same length).
    int WriteRecord(std::span<const std::uint8_t> record);

    int RecordCount() const { return RecordCount_; }
    std::int64_t RecordBytes() const { return RecordBytes_; }

    // Writes the option block and the profile block, patches DataLength and closes the file.
    int Finish(const Options& options, const Profile& profile);

  private:
    int Failed(const char* line);
    // count more bytes at the end of the buffer.
    std::uint8_t* Reserve(std::size_t count);
    void AppendTail(char status);
    // Hands the finished records to the stream: on another thread, while the next ones are
    // composed (copying a large file into the system's cache is a good part of an import).
    int Flush();
    // Waits for the block being written; false when its write failed.
    bool WaitForWrite();

    // Finished records gather up to this many bytes before they are written in one call.
    static constexpr std::size_t FLUSH_BYTES = 1024 * 1024;

    std::string Path_;
    std::FILE* Stream_ = nullptr;
    std::vector<char> StreamBuffer_;  // the stream's buffer; outlives it
    bool Failed_ = false;
    // Finished records not yet written, then the record being composed (from RecordStart_). Its
    // size only grows, so after the first records nothing is allocated any more.
    std::vector<std::uint8_t> Buffer_;
    // The block being written, and whether its write succeeded.
    std::vector<std::uint8_t> Writing_;
    std::future<bool> Written_;
    std::size_t Used_ = 0;
    std::size_t RecordStart_ = 0;
    int RecordCount_ = 0;
    std::int64_t RecordBytes_ = 0;
    std::int64_t FirstRecordLength_ = -1;
};
