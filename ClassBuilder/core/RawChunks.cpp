#include "ClassBuilder/core/RawChunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "ClassBuilder/core/BuildTokens.h"

namespace {

// A line running on past the end of its piece is read on in steps of this size.
constexpr std::size_t READ_ON_BYTES = 64 * 1024;

constexpr std::size_t NOT_PLAIN = std::size_t(-1);

// PlainText over whole blocks of 32 (64) bytes: NOT_PLAIN at the first block holding a byte below
// the blank other than a tab or line feed, or DEL; else where the blocks end. Bytes of 128 and
// above are text. The unsigned maximum with 31 equals 31 exactly for the bytes up to 31.
#if defined(__SSE2__)
inline __m128i Unplain(__m128i v) {
    const __m128i top = _mm_set1_epi8(31);
    __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(v, top), top);
    low = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), low);
    low = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), low);
    return _mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(127)));
}

std::size_t PlainBlocks(std::string_view text) {
    std::size_t i = 0;
    for (; i + 32 <= text.size(); i += 32) {
        const auto* p = reinterpret_cast<const __m128i*>(text.data() + i);
        const __m128i bad =
            _mm_or_si128(Unplain(_mm_loadu_si128(p)), Unplain(_mm_loadu_si128(p + 1)));
        if (_mm_movemask_epi8(bad) != 0)
            return NOT_PLAIN;
    }
    return i;
}

__attribute__((target("avx2"))) std::size_t PlainBlocksAvx2(std::string_view text) {
    const __m256i top = _mm256_set1_epi8(31);
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i del = _mm256_set1_epi8(127);
    std::size_t i = 0;
    for (; i + 64 <= text.size(); i += 64) {
        __m256i bad = _mm256_setzero_si256();
        for (int half = 0; half < 2; ++half) {
            const __m256i v =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text.data() + i + 32 * half));
            __m256i low = _mm256_cmpeq_epi8(_mm256_max_epu8(v, top), top);
            low = _mm256_andnot_si256(_mm256_cmpeq_epi8(v, tab), low);
            low = _mm256_andnot_si256(_mm256_cmpeq_epi8(v, feed), low);
            bad = _mm256_or_si256(bad, _mm256_or_si256(low, _mm256_cmpeq_epi8(v, del)));
        }
        if (!_mm256_testz_si256(bad, bad))
            return NOT_PLAIN;
    }
    return i;
}
#else
std::size_t PlainBlocks(std::string_view) {
    return 0;
}
std::size_t PlainBlocksAvx2(std::string_view) {
    return 0;
}
#endif

}  // namespace

RawChunks::~RawChunks() {
    if (Fd_ >= 0)
        ::close(Fd_);
}

std::size_t RawChunks::ReadAt(std::int64_t offset, std::size_t count, std::vector<char>& buffer,
                              std::size_t& used) const {
    // The buffer only grows: a piece's slot reads into the same bytes again without clearing.
    if (buffer.size() < used + count)
        buffer.resize(std::max(used + count, buffer.size() + buffer.size() / 2));
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(Fd_, buffer.data() + used + done, count - done,
                                  static_cast<off_t>(offset + std::int64_t(done)));
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    used += done;
    return done;
}

std::int64_t RawChunks::PastLineFeed(std::int64_t from) const {
    std::vector<char> block;
    for (std::int64_t at = from; at < Size_;) {
        std::size_t used = 0;
        const std::size_t n = ReadAt(at, READ_ON_BYTES, block, used);
        if (n == 0)
            break;
        if (const void* feed = std::memchr(block.data(), '\n', n))
            return at + (static_cast<const char*>(feed) - block.data()) + 1;
        at += std::int64_t(n);
    }
    return Size_;
}

bool RawChunks::Open(const std::string& path, bool namesLine, std::size_t chunkBytes,
                     std::size_t capacity) {
    Fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (Fd_ < 0 || ::fstat(Fd_, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    Size_ = status.st_size;
    ChunkBytes_ = std::max<std::int64_t>(1, std::int64_t(chunkBytes));
    Capacity_ = capacity;
    std::vector<char> mark;
    std::size_t marked = 0;
    if (ReadAt(0, 3, mark, marked) == 3 && std::memcmp(mark.data(), "\xEF\xBB\xBF", 3) == 0)
        DataStart_ = 3;
    if (namesLine) {
        NamesLineRead_ = DataStart_ < Size_;
        DataStart_ = PastLineFeed(DataStart_);
    }
    Count_ = static_cast<int>((Size_ - DataStart_ + ChunkBytes_ - 1) / ChunkBytes_);
    return true;
}

RawChunks::Outcome RawChunks::Read(int chunk, std::vector<char>& buffer,
                                   std::string_view& text) const {
    text = {};
    std::size_t used = 0;
    const std::int64_t begin = DataStart_ + std::int64_t(chunk) * ChunkBytes_;
    const std::int64_t end = std::min(begin + ChunkBytes_, Size_);
    if (begin >= end)
        return Outcome::Lines;
    // From the byte before the piece, which tells whether a line starts at its first byte.
    const std::int64_t from = chunk == 0 ? begin : begin - 1;
    const auto wanted = static_cast<std::size_t>(end - from);
    // Room for the usual rest of the last line too, so that a slot's buffer is made once
    // rather than grown (and copied) when that rest is read.
    if (buffer.size() < wanted + READ_ON_BYTES)
        buffer.resize(wanted + READ_ON_BYTES);
    if (ReadAt(from, wanted, buffer, used) != wanted)
        return Outcome::Failed;
    std::size_t first = 0;
    if (chunk > 0) {
        const void* feed = std::memchr(buffer.data(), '\n', wanted);
        if (!feed)
            return Outcome::Lines;  // the whole piece lies inside a line that began before it
        first = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.data()) + 1;
        if (first >= wanted)
            return Outcome::Lines;
    }
    // The last line that starts here ends at the first line feed from the piece's last byte.
    std::size_t last = wanted;
    if (buffer[wanted - 1] != '\n') {
        const std::size_t lastStart = [&] {
            for (std::size_t i = wanted; i > first; --i) {
                if (buffer[i - 1] == '\n')
                    return i;
            }
            return first;
        }();
        for (std::int64_t at = end; at < Size_;) {
            const std::size_t before = used;
            const std::size_t n = ReadAt(at, READ_ON_BYTES, buffer, used);
            if (n == 0)
                return Outcome::Failed;
            if (const void* feed = std::memchr(buffer.data() + before, '\n', n)) {
                last = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.data()) + 1;
                break;
            }
            last = used;
            if (last - lastStart > Capacity_ + 1)
                return Outcome::TooLong;
            at += std::int64_t(n);
        }
    }
    text = std::string_view(buffer.data() + first, last - first);
    return Outcome::Lines;
}

bool RawChunks::NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty())
        return false;
    const void* feed = std::memchr(text.data(), '\n', text.size());
    const std::size_t n =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) : text.size();
    line = text.substr(0, n);
    text.remove_prefix(feed ? n + 1 : n);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

bool RawChunks::PlainText(std::string_view text) {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    std::size_t i = avx2 ? PlainBlocksAvx2(text) : PlainBlocks(text);
    if (i == NOT_PLAIN)
        return false;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < ' ' && c != '\t' && c != '\n') || c == 127)
            return false;
    }
    return true;
}

int RawChunks::Verdict(std::string_view line, bool plainPiece) const {
    if (line.size() >= Capacity_)
        return TOO_LONG;
    if (!plainPiece && HasControlCharacter(line))
        return -2;
    return static_cast<int>(line.size());
}
