#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

// Records of a mining file composed one after another in one buffer, as they lie in the file:
// the line status and its blank, then each entry's value in order, each followed by its status
// byte and a blank substitute switch. This is the only code that encodes records; BdfWriter
// writes blocks of them, and an import working on several threads composes its pieces in
// blocks of its own. The buffer only grows, so a block used again allocates nothing.
class BdfRecordBlock {
  public:
    BdfRecordBlock() = default;
    // A block moved from is empty, with no room (the writer and the import swap blocks).
    BdfRecordBlock(BdfRecordBlock&& other) noexcept { *this = std::move(other); }
    BdfRecordBlock& operator=(BdfRecordBlock&& other) noexcept {
        Buffer_ = std::move(other.Buffer_);
        Capacity_ = std::exchange(other.Capacity_, 0);
        Used_ = std::exchange(other.Used_, 0);
        RecordStart_ = std::exchange(other.RecordStart_, 0);
        Records_ = std::exchange(other.Records_, 0);
        FirstLength_ = std::exchange(other.FirstLength_, -1);
        SameLengths_ = std::exchange(other.SameLengths_, true);
        return *this;
    }

    // Inline: an import composes every value of every record here.
    void BeginRecord(char lineStatus = ' ') {
        RecordStart_ = Used_;
        AppendTail(lineStatus);
    }
    void PutInt(std::int32_t value, char status) { EncodeInt(Reserve(6), value, status); }
    void PutReal(double value, char status) { EncodeReal(Reserve(10), value, status); }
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

    // Writes the values of a record whose room was made at once (BeginSized), so that no value
    // checks the room left: the import composes every value of every record this way.
    class Filler {
      public:
        Filler() = default;
        void PutInt(std::int32_t value, char status) { At_ = EncodeInt(At_, value, status); }
        void PutReal(double value, char status) { At_ = EncodeReal(At_, value, status); }
        // As BdfRecordBlock::PutChar.
        void PutChar(std::string_view text, int length, char status) {
            At_ = EncodeChar(At_, text, length, status);
        }

      private:
        friend class BdfRecordBlock;
        explicit Filler(std::uint8_t* at) : At_(at) {}
        std::uint8_t* At_ = nullptr;
    };
    // Begins a record of at most length bytes, its line status included, filled through the
    // Filler and finished by EndSized.
    Filler BeginSized(std::size_t length, char lineStatus = ' ') {
        RecordStart_ = Used_;
        std::uint8_t* at = Reserve(length);
        Used_ = RecordStart_;
        at[0] = static_cast<std::uint8_t>(lineStatus);
        at[1] = ' ';
        return Filler(at + 2);
    }
    // The record filled through filler is finished (EndRecord); its length.
    std::int64_t EndSized(const Filler& filler) {
        Used_ = static_cast<std::size_t>(filler.At_ - Buffer_.get());
        return EndRecord();
    }

    // The finished records (and the one being composed, if any).
    std::span<const std::uint8_t> Bytes() const { return {Buffer_.get(), Used_}; }
    int Records() const { return Records_; }
    // Every finished record has the length of the first (-1 before the first).
    bool SameLengths() const { return SameLengths_; }
    std::int64_t FirstLength() const { return FirstLength_; }
    // Empty again, its buffer kept.
    void Clear();

  private:
    // One value's bits little-endian (one store on such a machine: the byte loop is not always
    // merged into one), its status byte and blank substitute switch at at; the byte after them.
    template <typename Bits>
    static std::uint8_t* Encode(std::uint8_t* at, Bits bits, char status) {
        constexpr std::size_t size = sizeof bits;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &bits, size);
        } else {
            for (std::size_t i = 0; i < size; ++i)
                at[i] = std::uint8_t(bits >> (8 * i));
        }
        at[size] = static_cast<std::uint8_t>(status);
        at[size + 1] = ' ';
        return at + size + 2;
    }
    static std::uint8_t* EncodeInt(std::uint8_t* at, std::int32_t value, char status) {
        return Encode(at, static_cast<std::uint32_t>(value), status);
    }
    static std::uint8_t* EncodeReal(std::uint8_t* at, double value, char status) {
        return Encode(at, std::bit_cast<std::uint64_t>(value), status);
    }
    static std::uint8_t* EncodeChar(std::uint8_t* at, std::string_view text, int length,
                                    char status);

    // count more bytes at the end; the buffer grows out of line.
    std::uint8_t* Reserve(std::size_t count) {
        if (Used_ + count > Capacity_)
            Grow(count);
        std::uint8_t* at = Buffer_.get() + Used_;
        Used_ += count;
        return at;
    }
    void Grow(std::size_t count);
    void AppendTail(char status) {
        std::uint8_t* at = Reserve(2);
        at[0] = static_cast<std::uint8_t>(status);
        at[1] = ' ';
    }

    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    // Not zeroed when it grows, and moved rather than copied where the system can (realloc):
    // every byte below Used_ was written.
    std::unique_ptr<std::uint8_t, Free> Buffer_;
    std::size_t Capacity_ = 0;
    std::size_t Used_ = 0;
    std::size_t RecordStart_ = 0;
    int Records_ = 0;
    std::int64_t FirstLength_ = -1;
    bool SameLengths_ = true;
};
