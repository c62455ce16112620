#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// Little-endian reader over a memory buffer or an open stream. Every read checks the bytes
// that remain first; after the first failed read the reader stays failed and every later read
// returns false, so a block reader may check once at the end. Nothing here allocates more
// than the caller asks for, and callers check counts against Remaining() before allocating.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes);
    // Reads from the stream's current position up to its end (the size is taken once, here).
    explicit ByteReader(std::FILE* stream);

    bool ReadInt32(std::int32_t& value);
    bool ReadDouble(double& value);
    bool ReadBytes(void* out, std::size_t count);
    bool Skip(std::size_t count);
    // A fixed field of `width` bytes holding a zero-terminated text; the text ends at the first
    // zero byte or at the field's end.
    bool ReadFixedText(std::string& out, std::size_t width);
    // An int32 length then that many bytes. Refuses (fails) a negative length, one above
    // maxLength, or one beyond the bytes left. With withTerminator the stored bytes end in a
    // zero byte that is not part of the text (a text stops at its first zero byte anyway).
    bool ReadCountedText(std::string& out, std::int32_t maxLength, bool withTerminator);

    // Bytes left to read: of the buffer, or of the stream up to its size when opened.
    std::uint64_t Remaining() const { return Remaining_; }
    std::uint64_t Position() const { return Position_; }
    bool Failed() const { return Failed_; }
    void SetFailed() { Failed_ = true; }

  private:
    bool Take(void* out, std::size_t count);

    std::span<const std::uint8_t> Bytes_;
    std::FILE* Stream_ = nullptr;
    std::uint64_t Position_ = 0;
    std::uint64_t Remaining_ = 0;
    bool Failed_ = false;
};

// Little-endian writer into a growing buffer or an open stream. Write failures on a stream
// stick, like the reader's.
class ByteWriter {
  public:
    ByteWriter() = default;
    explicit ByteWriter(std::FILE* stream) : Stream_(stream) {}

    void WriteInt32(std::int32_t value);
    void WriteDouble(double value);
    void WriteBytes(const void* data, std::size_t count);
    // The text cut to width - 1 bytes, then zero bytes up to width.
    void WriteFixedText(const std::string& text, std::size_t width);
    // int32 length then the bytes; withTerminator adds a zero byte, counted in the length.
    void WriteCountedText(const std::string& text, bool withTerminator);

    const std::string& Buffer() const { return Buffer_; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(Buffer_.data()), Buffer_.size()};
    }
    bool Failed() const { return Failed_; }

  private:
    std::FILE* Stream_ = nullptr;
    std::string Buffer_;
    bool Failed_ = false;
};
