#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ClassBuilder/core/LineSource.h"

// Lines of a text stream through one large block, so a long file is read with few system calls
// and a line that lies inside the block is handed out without a copy. The stream is borrowed.
//
// A line ends at a line feed, which is not part of it; a carriage return directly before the
// line feed (or before the end of the file) belongs to the line end, as in a file read as text.
// A last line without a line feed is a line.
class LineReader : public LineSource {
  public:
    explicit LineReader(std::FILE* stream, std::size_t blockSize = 256 * 1024);

    // The next line into line, valid until the next call. A line of capacity characters or
    // more gives TooLong with its first capacity characters in line; the rest of it is read
    // and dropped, and FullLength() tells how long it was. End: the file is exhausted.
    Result Next(std::string_view& line, std::size_t capacity) override;
    // Length of the line last returned, also of one that was too long.
    std::size_t FullLength() const { return FullLength_; }
    // True once a read from the stream failed (not at end of file).
    bool Failed() const override { return Failed_; }

  private:
    bool Fill();
    Result Finish(std::string_view text, std::string_view& line, std::size_t capacity);

    std::FILE* Stream_;
    std::vector<char> Block_;
    std::size_t Begin_ = 0;
    std::size_t End_ = 0;
    std::string Carry_;
    std::size_t FullLength_ = 0;
    bool Eof_ = false;
    bool Failed_ = false;
};

// Steps over a UTF-8 byte-order mark at the stream's current position (the start of a file);
// leaves the position as it was when there is none. True when one was dropped.
bool SkipByteOrderMark(std::FILE* stream);
