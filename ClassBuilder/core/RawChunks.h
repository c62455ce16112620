#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A raw file cut into pieces of about the same size, each holding the lines that start inside
// it, so that the lines of a large file can be worked on by several threads and put together
// again in order (OrderedChunks). A line is cut as LineReader cuts it: up to a line feed, one
// carriage return before it dropped; the data start after a byte-order mark and, when asked,
// after the names line, as RawRecords starts them. Only for input without quoted fields (a
// quoted value may hold a line feed, so a piece could start inside a record).
class RawChunks {
  public:
    RawChunks() = default;
    ~RawChunks();
    RawChunks(const RawChunks&) = delete;
    RawChunks& operator=(const RawChunks&) = delete;

    enum class Outcome { Lines, Failed, TooLong };

    // Opens path for pieces of chunkBytes; false when it cannot be opened and read as a plain
    // file. Lines of capacity characters or more are too long for the caller (ReadDataLine's
    // capacity), which then takes the file line by line instead.
    bool Open(const std::string& path, bool namesLine, std::size_t chunkBytes,
              std::size_t capacity);
    int Count() const { return Count_; }
    // Whether the names line was there to be read (the file holds a character after the mark).
    bool NamesLineRead() const { return NamesLineRead_; }

    // The lines that start in piece chunk, read into buffer and viewed by text (empty when none
    // starts there). TooLong when the last of them runs on past capacity characters.
    Outcome Read(int chunk, std::vector<char>& buffer, std::string_view& text) const;

    // Cuts the next line off the front of text; false when text is empty.
    static bool NextLine(std::string_view& text, std::string_view& line);
    // True when no line of text can hold a control character: text holds no byte below the
    // blank but tabs and line feeds, and no DEL. Checked once for a piece, which spares the
    // check of its every line.
    static bool PlainText(std::string_view text);
    // ReadDataLine's verdict on a line, without its log line: the line's length, -2 for a
    // control character, or TOO_LONG. plainPiece: the line's piece is PlainText.
    int Verdict(std::string_view line, bool plainPiece) const;
    static constexpr int TOO_LONG = -3;

  private:
    // count bytes from offset into buffer after its first used bytes (used grows by the bytes
    // read); the bytes read.
    std::size_t ReadAt(std::int64_t offset, std::size_t count, std::vector<char>& buffer,
                       std::size_t& used) const;
    // The offset just past the first line feed at or after from (the file's size when none).
    std::int64_t PastLineFeed(std::int64_t from) const;

    int Fd_ = -1;
    std::int64_t Size_ = 0;
    std::int64_t DataStart_ = 0;
    std::int64_t ChunkBytes_ = 1;
    std::size_t Capacity_ = 0;
    int Count_ = 0;
    bool NamesLineRead_ = false;
};
