#include "ClassBuilder/core/FieldScanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ClassBuilder/core/BuildVariable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bits [from, to) of one word, 0 <= from < to <= 64.
std::uint64_t Bits(unsigned from, unsigned to) {
    const std::uint64_t upper = to == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << to) - 1;
    return upper & ~((std::uint64_t(1) << from) - 1);
}

// Bits [a, b) that fall in word w (whose first position is 64 * w); 0 when none do.
std::uint64_t RangeInWord(std::size_t w, std::size_t a, std::size_t b) {
    const std::size_t low = w * 64;
    const std::size_t from = a > low ? std::min<std::size_t>(a - low, 64) : 0;
    const std::size_t to = b > low ? std::min<std::size_t>(b - low, 64) : 0;
    if (from >= to)
        return 0;
    return Bits(unsigned(from), unsigned(to));
}

}  // namespace

void FieldScanner::Classify(std::string_view line, char delimiter, bool withTypes) {
    const std::size_t words = (line.size() + 63) / 64;
    Delimiter_.resize(words);
    if (withTypes) {
        for (auto* m : {&Digit_, &Point_, &Sign_, &Blank_})
            m->resize(words);
    }
    Quote_ = false;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t delimiters = 0, digits = 0, points = 0, signs = 0, blanks = 0, quotes = 0;
        for (unsigned shift = 0; shift < 64; shift += 16) {
            const std::size_t i = w * 64 + shift;
            if (i >= line.size())
                break;
#if defined(__SSE2__)
            __m128i v;
            if (i + 16 <= line.size()) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
            } else {
                // The tail through a zeroed block: a zero byte is in no class, and a delimiter
                // beyond the line is cut off below.
                alignas(16) char tail[16] = {};
                std::memcpy(tail, line.data() + i, line.size() - i);
                v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
            }
            const auto bits = [shift](__m128i m) {
                return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)))
                       << shift;
            };
            delimiters |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(delimiter)));
            quotes |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
            if (withTypes) {
                // Signed comparisons: bytes of 128 and above are negative, so never digits.
                digits |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                             _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))));
                points |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
                signs |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('+')),
                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('-'))));
                blanks |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
            }
#else
            const std::size_t end = std::min(line.size(), i + 16);
            for (std::size_t j = i; j < end; ++j) {
                const char c = line[j];
                const std::uint64_t bit = std::uint64_t(1) << (j - w * 64);
                delimiters |= c == delimiter ? bit : 0;
                quotes |= c == '"' ? bit : 0;
                digits |= c >= '0' && c <= '9' ? bit : 0;
                points |= c == '.' ? bit : 0;
                signs |= c == '+' || c == '-' ? bit : 0;
                blanks |= c == ' ' ? bit : 0;
            }
#endif
        }
        const std::size_t left = line.size() - w * 64;
        if (left < 64)
            delimiters &= Bits(0, unsigned(left));
        Delimiter_[w] = delimiters;
        Quote_ = Quote_ || quotes != 0;
        if (withTypes) {
            Digit_[w] = digits;
            Point_[w] = points;
            Sign_[w] = signs;
            Blank_[w] = blanks;
        }
    }
}

int FieldScanner::FieldType(std::size_t begin, std::size_t end) const {
    if (begin == end)
        return -1;
    const std::size_t bw = begin / 64;
    if ((end - 1) / 64 == bw) {
        // The usual field, inside one word: a few operations on its bits.
        const std::uint64_t range = Bits(unsigned(begin % 64), unsigned((end - 1) % 64 + 1));
        const std::uint64_t text = ~Blank_[bw] & range;
        if (text == 0)
            return -1;
        const std::uint64_t firstBit = text & (~text + 1);
        if (((Digit_[bw] | Point_[bw] | Sign_[bw]) & firstBit) == 0)
            return TYPE_CHARACTER;
        const std::uint64_t rest = range & ~(firstBit | (firstBit - 1));
        if ((rest & ~(Digit_[bw] | Point_[bw])) != 0)
            return TYPE_CHARACTER;
        const std::uint64_t points = Point_[bw] & (rest | firstBit);
        if ((points & (points - 1)) != 0)
            return TYPE_CHARACTER;
        return points != 0 ? TYPE_DECIMAL : TYPE_INTEGER;
    }
    // The first character that is not a blank.
    std::size_t first = end;
    for (std::size_t w = begin / 64; w * 64 < end; ++w) {
        const std::uint64_t set = ~Blank_[w] & RangeInWord(w, begin, end);
        if (set) {
            first = w * 64 + static_cast<std::size_t>(std::countr_zero(set));
            break;
        }
    }
    if (first == end)
        return -1;
    const std::size_t fw = first / 64;
    const std::uint64_t firstBit = std::uint64_t(1) << (first % 64);
    if (((Digit_[fw] | Point_[fw] | Sign_[fw]) & firstBit) == 0)
        return TYPE_CHARACTER;
    // After the first character only digits and one full stop in all may follow.
    bool point = (Point_[fw] & firstBit) != 0;
    for (std::size_t w = fw; w * 64 < end; ++w) {
        std::uint64_t range = RangeInWord(w, first + 1, end);
        if ((range & ~(Digit_[w] | Point_[w])) != 0)
            return TYPE_CHARACTER;
        const std::uint64_t points = Point_[w] & range;
        if (points != 0) {
            if (point || (points & (points - 1)) != 0)
                return TYPE_CHARACTER;
            point = true;
        }
    }
    return point ? TYPE_DECIMAL : TYPE_INTEGER;
}

bool FieldScanner::Scan(std::string_view line, char delimiter, std::size_t limit, bool withTypes) {
    Fields.clear();
    if (delimiter == ' ' || delimiter == '"' || line.size() >= limit)
        return false;
    Classify(line, delimiter, withTypes);
    if (Quote_)
        return false;
    std::size_t begin = 0;
    for (std::size_t w = 0; w < Delimiter_.size(); ++w) {
        for (std::uint64_t m = Delimiter_[w]; m != 0; m &= m - 1) {
            const std::size_t end = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
            Fields.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end),
                              withTypes ? FieldType(begin, end) : -1});
            begin = end + 1;
        }
    }
    // A delimiter at the very end adds no field.
    if (begin < line.size()) {
        Fields.push_back({static_cast<std::uint32_t>(begin),
                          static_cast<std::uint32_t>(line.size()),
                          withTypes ? FieldType(begin, line.size()) : -1});
    }
    return true;
}
