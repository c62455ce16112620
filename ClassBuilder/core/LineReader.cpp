/*
 * Reads lines from a borrowed stream through one block buffer. Fill reloads the block when Begin_
 * reaches End_. Next returns a view into the block when the line ends inside it; otherwise it
 * gathers the pieces in Carry_, keeping at most capacity + 1 characters and counting the rest.
 * Finish drops the closing carriage return and applies the capacity.
 */
#include "ClassBuilder/core/LineReader.h"

#include <cstring>

LineReader::LineReader(std::FILE* stream, std::size_t blockSize)
    : Stream_(stream), Block_(blockSize == 0 ? 1 : blockSize) {}

bool LineReader::Fill() {
    if (Eof_ || !Stream_)
        return false;
    std::size_t n = std::fread(Block_.data(), 1, Block_.size(), Stream_);
    // A read of nothing is either the end or an error; Eof_ is set in both cases, so later calls
    // return false without reading.
    if (n == 0) {
        if (std::ferror(Stream_))
            Failed_ = true;
        Eof_ = true;
        return false;
    }
    Begin_ = 0;
    End_ = n;
    return true;
}

LineReader::Result LineReader::Finish(std::string_view text, std::string_view& line,
                                      std::size_t capacity) {
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    FullLength_ = text.size();
    // Example: capacity 5 and "abcdef\r" leave 6 characters after the carriage return goes, so the
    // result is TooLong with "abcde" and FullLength_ 6.
    if (text.size() >= capacity) {
        line = text.substr(0, capacity);
        return Result::TooLong;
    }
    line = text;
    return Result::Line;
}

LineReader::Result LineReader::Next(std::string_view& line, std::size_t capacity) {
    Carry_.clear();
    line = {};
    FullLength_ = 0;
    // Once a line is known to be too long only its first capacity + 1 characters are kept (the
    // extra one shows whether the last character was a carriage return); the rest is counted.
    const std::size_t keep = capacity + 1;
    std::size_t dropped = 0;
    for (;;) {
        if (Begin_ == End_ && !Fill()) {
            if (Carry_.empty() && dropped == 0)
                return Result::End;
            break;
        }
        const char* start = Block_.data() + Begin_;
        const std::size_t available = End_ - Begin_;
        const void* feed = std::memchr(start, '\n', available);
        const std::size_t n = feed ? static_cast<const char*>(feed) - start : available;
        Begin_ += feed ? n + 1 : n;
        // A line that ends inside the block with nothing carried is handed out without a copy.
        if (feed && Carry_.empty() && dropped == 0)
            return Finish({start, n}, line, capacity);
        if (Carry_.size() < keep) {
            const std::size_t take = std::min(n, keep - Carry_.size());
            Carry_.append(start, take);
            dropped += n - take;
            // Only the very last character can be a carriage return that belongs to the end.
            if (n > take)
                Carry_.back() = start[n - 1];
        } else {
            dropped += n;
            if (n > 0)
                Carry_.back() = start[n - 1];
        }
        if (feed)
            break;
    }
    // The line now views Carry_, which the next call clears.
    Result result = Finish(Carry_, line, capacity);
    FullLength_ += dropped;
    return result;
}

bool SkipByteOrderMark(std::FILE* stream) {
    const long start = std::ftell(stream);
    unsigned char mark[3] = {};
    if (std::fread(mark, 1, 3, stream) == 3 && mark[0] == 0xEF && mark[1] == 0xBB &&
        mark[2] == 0xBF) {
        return true;
    }
    // A short read sets the stream's end-of-file flag, which is cleared before seeking back.
    std::clearerr(stream);
    std::fseek(stream, start < 0 ? 0 : start, SEEK_SET);
    return false;
}
