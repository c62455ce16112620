#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Records of a mining file composed one after another in one buffer, as they lie in the file:
// the line status and its blank, then each entry's value in order, each followed by its status
// byte and a blank substitute switch. This is the only code that encodes records; BdfWriter
// writes blocks of them, and an import working on several threads composes its pieces in
// blocks of its own. The buffer only grows, so a block used again allocates nothing.
class BdfRecordBlock {
  public:
    // Inline: an import composes every value of every record here.
    void BeginRecord(char lineStatus = ' ') {
        RecordStart_ = Used_;
        AppendTail(lineStatus);
    }
    void PutInt(std::int32_t value, char status) {
        const auto bits = static_cast<std::uint32_t>(value);
        std::uint8_t* at = Reserve(6);
        for (int i = 0; i < 4; ++i)
            at[i] = std::uint8_t(bits >> (8 * i));
        at[4] = static_cast<std::uint8_t>(status);
        at[5] = ' ';
    }
    void PutReal(double value, char status) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        std::uint8_t* at = Reserve(10);
        for (int i = 0; i < 8; ++i)
            at[i] = std::uint8_t(bits >> (8 * i));
        at[8] = static_cast<std::uint8_t>(status);
        at[9] = ' ';
    }
    // Exactly length bytes: the text cut to length - 1 characters and zero bytes after it.
    void PutChar(std::string_view text, int length, char status);
    // The record begun last is finished; its length.
    std::int64_t EndRecord();
    // Bytes of the record begun last so far.
    std::int64_t PendingLength() const { return std::int64_t(Used_ - RecordStart_); }
    // The record begun last is dropped.
    void DropRecord() { Used_ = RecordStart_; }
    // Begins a record that is already encoded: record's bytes (EndRecord still finishes it).
    void BeginEncodedRecord(std::span<const std::uint8_t> record);

    // The finished records (and the one being composed, if any).
    std::span<const std::uint8_t> Bytes() const { return {Buffer_.data(), Used_}; }
    int Records() const { return Records_; }
    // Every finished record has the length of the first (-1 before the first).
    bool SameLengths() const { return SameLengths_; }
    std::int64_t FirstLength() const { return FirstLength_; }
    // Empty again, its buffer kept.
    void Clear();

  private:
    // count more bytes at the end; the buffer grows out of line.
    std::uint8_t* Reserve(std::size_t count) {
        if (Used_ + count > Buffer_.size())
            Grow(count);
        std::uint8_t* at = Buffer_.data() + Used_;
        Used_ += count;
        return at;
    }
    void Grow(std::size_t count);
    void AppendTail(char status) {
        std::uint8_t* at = Reserve(2);
        at[0] = static_cast<std::uint8_t>(status);
        at[1] = ' ';
    }

    std::vector<std::uint8_t> Buffer_;
    std::size_t Used_ = 0;
    std::size_t RecordStart_ = 0;
    int Records_ = 0;
    std::int64_t FirstLength_ = -1;
    bool SameLengths_ = true;
};
