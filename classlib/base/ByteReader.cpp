/*
 * Reads and writes little-endian int32 values, IEEE doubles and two text layouts, over either a
 * memory span or a stdio stream. Every ByteReader read goes through Take, which checks the count
 * against Remaining_ before touching any data. A shortfall sets the sticky Failed_ flag, so a span
 * read never runs past the span's end. Position_ and Remaining_ move together on each successful
 * Take or Skip. ByteWriter appends to Buffer_ or writes to the stream, and a short fwrite latches
 * its Failed_ flag.
 */
#include "classlib/base/ByteReader.h"

#include <sys/stat.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

// The bit_cast between double and uint64 in ReadDouble and WriteDouble needs an 8-byte IEEE
// double, so the build stops on any other kind.
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);

namespace {

// Assembles the bytes lowest first, so {0x01,0x00,0x00,0x00} gives 1 whatever the host's byte
// order.
std::uint32_t LoadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint64_t LoadLe64(const std::uint8_t* p) {
    return std::uint64_t(LoadLe32(p)) | std::uint64_t(LoadLe32(p + 4)) << 32;
}

void StoreLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

void StoreLe64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

ByteReader::ByteReader(std::span<const std::uint8_t> bytes)
    : Bytes_(bytes), Remaining_(bytes.size()) {}

ByteReader::ByteReader(std::FILE* stream) : Stream_(stream) {
    struct stat st {};
    long here = stream ? std::ftell(stream) : -1;
    // A null stream, an unreadable position or size, or a position beyond the size leaves the
    // reader failed with Remaining_ at 0.
    if (!stream || here < 0 || fstat(fileno(stream), &st) != 0 || st.st_size < here) {
        Failed_ = true;
        return;
    }
    // Counts from the current position: a 100-byte file read from offset 40 leaves 60.
    Remaining_ = std::uint64_t(st.st_size - here);
}

bool ByteReader::Take(void* out, std::size_t count) {
    // An oversized request fails before anything is read or copied, and the flag makes every later
    // call fail too.
    if (Failed_ || count > Remaining_) {
        Failed_ = true;
        return false;
    }
    if (Stream_) {
        if (count != 0 && std::fread(out, 1, count, Stream_) != count) {
            Failed_ = true;
            return false;
        }
    } else if (count != 0) {
        std::memcpy(out, Bytes_.data() + Position_, count);
    }
    Position_ += count;
    Remaining_ -= count;
    return true;
}

bool ByteReader::ReadInt32(std::int32_t& value) {
    std::uint8_t b[4];
    if (!Take(b, 4))
        return false;
    value = static_cast<std::int32_t>(LoadLe32(b));
    return true;
}

bool ByteReader::ReadDouble(double& value) {
    std::uint8_t b[8];
    if (!Take(b, 8))
        return false;
    value = std::bit_cast<double>(LoadLe64(b));
    return true;
}

bool ByteReader::ReadBytes(void* out, std::size_t count) {
    return Take(out, count);
}

bool ByteReader::Skip(std::size_t count) {
    if (Failed_ || count > Remaining_) {
        Failed_ = true;
        return false;
    }
    if (Stream_ && std::fseek(Stream_, static_cast<long>(count), SEEK_CUR) != 0) {
        Failed_ = true;
        return false;
    }
    Position_ += count;
    Remaining_ -= count;
    return true;
}

bool ByteReader::ReadFixedText(std::string& out, std::size_t width) {
    out.assign(width, '\0');
    if (!Take(out.data(), width)) {
        out.clear();
        return false;
    }
    // Cuts at the first zero byte: an 8-byte field "AB\0xyz.." yields "AB"; with no zero byte the
    // whole width is kept.
    out.resize(std::strlen(out.c_str()));
    return true;
}

bool ByteReader::ReadCountedText(std::string& out, std::int32_t maxLength, bool withTerminator) {
    out.clear();
    std::int32_t length = 0;
    if (!ReadInt32(length))
        return false;
    // Checking the length against Remaining_ before assign keeps a bogus length from allocating a
    // huge string.
    if (length < 0 || length > maxLength || std::uint64_t(length) > Remaining_) {
        Failed_ = true;
        return false;
    }
    out.assign(std::size_t(length), '\0');
    if (!Take(out.data(), std::size_t(length))) {
        out.clear();
        return false;
    }
    // Even without a terminator, the text is cut at an embedded zero byte.
    if (withTerminator || out.find('\0') != std::string::npos)
        out.resize(std::strlen(out.c_str()));
    return true;
}

void ByteWriter::WriteBytes(const void* data, std::size_t count) {
    if (count == 0)
        return;
    if (Stream_) {
        if (!Failed_ && std::fwrite(data, 1, count, Stream_) != count)
            Failed_ = true;
    } else {
        Buffer_.append(static_cast<const char*>(data), count);
    }
}

void ByteWriter::WriteInt32(std::int32_t value) {
    std::uint8_t b[4];
    StoreLe32(b, static_cast<std::uint32_t>(value));
    WriteBytes(b, 4);
}

void ByteWriter::WriteDouble(double value) {
    std::uint8_t b[8];
    StoreLe64(b, std::bit_cast<std::uint64_t>(value));
    WriteBytes(b, 8);
}

void ByteWriter::WriteFixedText(const std::string& text, std::size_t width) {
    // Writes at most width - 1 text bytes, so the field always ends in a zero: "ABCDE" at width 4
    // writes "ABC\0".
    if (width == 0)
        return;
    std::string field(width, '\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), width - 1));
    WriteBytes(field.data(), width);
}

void ByteWriter::WriteCountedText(const std::string& text, bool withTerminator) {
    // The length counts the terminator: "AB" with terminator writes 3, then 'A', 'B', 0.
    WriteInt32(static_cast<std::int32_t>(text.size() + (withTerminator ? 1 : 0)));
    WriteBytes(text.data(), text.size());
    if (withTerminator)
        WriteBytes("", 1);
}
