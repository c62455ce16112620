#include "ClassBuilder/core/FieldScanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/BuildVariable.h"
#include "ClassBuilder/core/FieldReading.h"

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using Field = FieldScanner::Field;

// Character classes of 64 consecutive characters, bit i for character i.
struct WordClasses {
    std::uint64_t Delimiter = 0;
    std::uint64_t Quote = 0;
    std::uint64_t Digit = 0;
    std::uint64_t Point = 0;
    std::uint64_t Sign = 0;
    std::uint64_t Blank = 0;
};

WordClasses Shifted(WordClasses c, unsigned shift) {
    for (std::uint64_t* m : {&c.Delimiter, &c.Quote, &c.Digit, &c.Point, &c.Sign, &c.Blank})
        *m >>= shift;
    return c;
}

// The carries of the mask arithmetic from one word of a line to the next.
struct Carries {
    std::uint64_t StartIn = 1;  // a field starts at bit 0: the line's start, or a delimiter at 63
    unsigned char First = 0;
    unsigned char Range = 0;
    unsigned char Point = 0;
    unsigned char Text = 0;
};

[[gnu::always_inline]] inline unsigned char AddCarry(unsigned char carry, std::uint64_t a,
                                                     std::uint64_t b, std::uint64_t& sum) {
#if defined(__x86_64__)
    unsigned long long s;
    carry = _addcarry_u64(carry, a, b, &s);
    sum = s;
    return carry;
#else
    const std::uint64_t ab = a + b;
    sum = ab + carry;
    return static_cast<unsigned char>((ab < a) | (sum < ab));
#endif
}

// a - b - borrow is a + ~b + (1 - borrow), whose carry is the borrow's complement.
[[gnu::always_inline]] inline unsigned char SubBorrow(unsigned char borrow, std::uint64_t a,
                                                      std::uint64_t b, std::uint64_t& difference) {
    return static_cast<unsigned char>(AddCarry(borrow ^ 1, a, ~b, difference) ^ 1);
}

// The fields ending in one word (at a delimiter, or at endBit, the line's end), with their types.
//
// Every field's type comes from its first non-blank character and the characters after it: an
// addition carried through a run of bits stops at the first bit missing from the run, so one
// addition per question answers it for every field of the word at once (and the carry takes
// it into the next word). The questions: where the blanks after a field's start end (its
// first character, or its end when it is blank); whether a full stop comes before the end; and
// whether anything that makes the field text (a first character that starts no number, after
// it anything but digits and one full stop) does.
template <bool Types, typename Sink>
[[gnu::always_inline]] inline void FieldsOfWord(const WordClasses& c, std::uint64_t endBit,
                                                std::uint32_t base, Carries& k, Sink& out,
                                                std::uint32_t& begin) {
    const std::uint64_t ends = c.Delimiter | endBit;
    // Two bit planes of the type + 1: 0 blank, 1 TYPE_INTEGER, 2 TYPE_CHARACTER, 3 TYPE_DECIMAL.
    static_assert(TYPE_INTEGER == 0 && TYPE_CHARACTER == 1 && TYPE_DECIMAL == 2);
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    if constexpr (Types) {
        const std::uint64_t starts = (c.Delimiter << 1) | k.StartIn;
        k.StartIn = c.Delimiter >> 63;
        std::uint64_t afterBlanks;
        k.First = AddCarry(k.First, c.Blank, starts, afterBlanks);
        const std::uint64_t first = afterBlanks & ~c.Blank;
        // Bits [first, end) of every field: the sum over the fields of end - first.
        std::uint64_t range;
        k.Range = SubBorrow(k.Range, ends, first, range);
        // Reaches the end only without a full stop; else it marks the first full stop.
        std::uint64_t pointStop;
        k.Point = AddCarry(k.Point, range & ~c.Point, first, pointStop);
        const std::uint64_t number = c.Digit | c.Point;
        const std::uint64_t text = (first & ~ends & ~(number | c.Sign)) |
                                   (range & ~first & ~number) | (c.Point & range & ~pointStop);
        // Reaches the end only when nothing makes the field text, and at a blank field, whose
        // first bit is its end.
        std::uint64_t textStop;
        k.Text = AddCarry(k.Text, range & ~text, first, textStop);
        high = ends & ~(textStop & pointStop);
        low = ends & textStop & ~(first & ends);
    }
    for (std::uint64_t m = ends; m != 0; m &= m - 1) {
        const int bit = std::countr_zero(m);
        const std::uint32_t end = base + static_cast<std::uint32_t>(bit);
        const int type =
            2 * static_cast<int>((high >> bit) & 1) + static_cast<int>((low >> bit) & 1) - 1;
        out.Put(begin, end, type);
        begin = end + 1;
    }
}

// The masks tell digits, full stops and signs only: a field they make text may be a number in
// exponent notation, and a long integer one beyond the 32-bit range; DetectType tells those.
[[gnu::always_inline]] inline bool NeedsDetection(std::uint32_t begin, std::uint32_t end,
                                                  int type) {
    return type == TYPE_CHARACTER || (type == TYPE_INTEGER && end - begin > 9);
}

[[gnu::noinline]] int DetectAgain(const char* line, std::uint32_t begin, std::uint32_t end,
                                  const FieldReading* reading) {
    const std::string_view text(line + begin, end - begin);
    return reading ? reading->Type(text) : DetectType(text);
}

// Where the fields go: into an array, or straight into the columns' widest field and types.
struct ArraySink {
    Field* Out;
    const char* Line;
    [[gnu::always_inline]] void Put(std::uint32_t begin, std::uint32_t end, int type) {
        if (NeedsDetection(begin, end, type)) [[unlikely]]
            type = DetectAgain(Line, begin, end, nullptr);
        *Out++ = {begin, end, type};
    }
};

struct TallySink {
    std::int32_t* Widths;
    std::uint8_t* Types;
    const char* Line;
    const FieldReading* Reading;
    std::size_t Count = 0;
    [[gnu::always_inline]] void Put(std::uint32_t begin, std::uint32_t end, int type) {
        if (NeedsDetection(begin, end, type)) [[unlikely]]
            type = DetectAgain(Line, begin, end, Reading);
        Widths[Count] = std::max(Widths[Count], static_cast<std::int32_t>(end - begin));
        Types[Count] |= static_cast<std::uint8_t>(1u << (type + 1));
        ++Count;
    }
};

// The whole line, 64 characters at a time with the character classes Classes gives. The line's
// end counts as one more delimiter, so a word is handled whether or not a line's characters
// fill it.
template <typename Classes, bool Types, typename Sink>
bool ScanWords(std::string_view line, char delimiter, Sink& o) {
    const char* p = line.data();
    const std::size_t size = line.size();
    const std::size_t full = size / 64;
    Carries k;
    std::uint32_t begin = 0;
    for (std::size_t w = 0; w < full; ++w) {
        const WordClasses c = Classes::template Classify<Types>(p + w * 64, delimiter);
        if (c.Quote != 0)
            return false;
        FieldsOfWord<Types>(c, 0, static_cast<std::uint32_t>(w * 64), k, o, begin);
    }
    const auto rest = static_cast<unsigned>(size % 64);
    WordClasses c;
    if (rest != 0) {
        if (full != 0) {
            // The line's last 64 characters, those already seen shifted out.
            c = Shifted(Classes::template Classify<Types>(p + size - 64, delimiter), 64 - rest);
        } else {
            alignas(64) char word[64] = {};
            std::memcpy(word, p, rest);
            c = Classes::template Classify<Types>(word, delimiter);
            c.Delimiter &= (std::uint64_t(1) << rest) - 1;
        }
        if (c.Quote != 0)
            return false;
    }
    // Nothing after the last delimiter (or an empty line) is no field: the line's end then ends
    // none. Only bits past the line's last character change, and no field ends there.
    const bool lastField = size != 0 && p[size - 1] != delimiter;
    FieldsOfWord<Types>(c, std::uint64_t(lastField) << rest, static_cast<std::uint32_t>(full * 64),
                        k, o, begin);
    return true;
}

template <typename Classes, bool Types>
std::size_t ScanToArray(std::string_view line, char delimiter, Field* out) {
    ArraySink sink{out, line.data()};
    return ScanWords<Classes, Types>(line, delimiter, sink)
               ? static_cast<std::size_t>(sink.Out - out)
               : FieldScanner::Refused;
}

template <typename Classes>
std::size_t TallyFields(std::string_view line, char delimiter, std::int32_t* widths,
                        std::uint8_t* types, const FieldReading* reading) {
    TallySink sink{widths, types, line.data(), reading};
    return ScanWords<Classes, true>(line, delimiter, sink) ? sink.Count : FieldScanner::Refused;
}

#if defined(__SSE2__)

struct Sse2Classes {
    template <bool Types>
    [[gnu::always_inline]] static inline WordClasses Classify(const char* p, char delimiter) {
        WordClasses c;
        for (unsigned shift = 0; shift < 64; shift += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + shift));
            const auto bits = [shift](__m128i m) {
                return std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(m))) << shift;
            };
            c.Delimiter |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(delimiter)));
            c.Quote |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
            if constexpr (Types) {
                // Signed comparisons: bytes of 128 and above are negative, so never digits.
                c.Digit |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                              _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))));
                c.Point |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
                c.Sign |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('+')),
                                            _mm_cmpeq_epi8(v, _mm_set1_epi8('-'))));
                c.Blank |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
            }
        }
        return c;
    }
};

std::size_t ScanSse2(std::string_view line, char delimiter, bool withTypes, Field* out) {
    return withTypes ? ScanToArray<Sse2Classes, true>(line, delimiter, out)
                     : ScanToArray<Sse2Classes, false>(line, delimiter, out);
}

std::size_t TallySse2(std::string_view line, char delimiter, std::int32_t* widths,
                      std::uint8_t* types, const FieldReading* reading) {
    return TallyFields<Sse2Classes>(line, delimiter, widths, types, reading);
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t Bits(__m256i low, __m256i high) {
    return std::uint64_t(static_cast<unsigned>(_mm256_movemask_epi8(low))) |
           std::uint64_t(static_cast<unsigned>(_mm256_movemask_epi8(high))) << 32;
}

[[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t Equal(__m256i low, __m256i high,
                                                                       char c) {
    const __m256i wanted = _mm256_set1_epi8(c);
    return Bits(_mm256_cmpeq_epi8(low, wanted), _mm256_cmpeq_epi8(high, wanted));
}

struct Avx2Classes {
    // Not forced inline: ScanWords' own copy has no AVX2; ScanAvx2 flattens it all into itself.
    template <bool Types>
    [[gnu::target("avx2")]] static inline WordClasses Classify(const char* p, char delimiter) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        WordClasses c;
        c.Delimiter = Equal(low, high, delimiter);
        c.Quote = Equal(low, high, '"');
        if constexpr (Types) {
            const __m256i below = _mm256_set1_epi8('0' - 1);
            const __m256i above = _mm256_set1_epi8('9' + 1);
            c.Digit = Bits(
                _mm256_and_si256(_mm256_cmpgt_epi8(low, below), _mm256_cmpgt_epi8(above, low)),
                _mm256_and_si256(_mm256_cmpgt_epi8(high, below), _mm256_cmpgt_epi8(above, high)));
            c.Point = Equal(low, high, '.');
            c.Sign = Equal(low, high, '+') | Equal(low, high, '-');
            c.Blank = Equal(low, high, ' ');
        }
        return c;
    }
};

[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] std::size_t ScanAvx2(std::string_view line,
                                                                    char delimiter, bool withTypes,
                                                                    Field* out) {
    return withTypes ? ScanToArray<Avx2Classes, true>(line, delimiter, out)
                     : ScanToArray<Avx2Classes, false>(line, delimiter, out);
}

[[gnu::target("avx2,bmi,bmi2"), gnu::flatten]] std::size_t TallyAvx2(std::string_view line,
                                                                     char delimiter,
                                                                     std::int32_t* widths,
                                                                     std::uint8_t* types,
                                                                     const FieldReading* reading) {
    return TallyFields<Avx2Classes>(line, delimiter, widths, types, reading);
}

#else

struct PortableClasses {
    template <bool Types>
    static WordClasses Classify(const char* p, char delimiter) {
        WordClasses c;
        for (unsigned i = 0; i < 64; ++i) {
            const char ch = p[i];
            const std::uint64_t bit = std::uint64_t(1) << i;
            c.Delimiter |= ch == delimiter ? bit : 0;
            c.Quote |= ch == '"' ? bit : 0;
            c.Digit |= ch >= '0' && ch <= '9' ? bit : 0;
            c.Point |= ch == '.' ? bit : 0;
            c.Sign |= ch == '+' || ch == '-' ? bit : 0;
            c.Blank |= ch == ' ' ? bit : 0;
        }
        return c;
    }
};

std::size_t ScanPortable(std::string_view line, char delimiter, bool withTypes, Field* out) {
    return withTypes ? ScanToArray<PortableClasses, true>(line, delimiter, out)
                     : ScanToArray<PortableClasses, false>(line, delimiter, out);
}

std::size_t TallyPortable(std::string_view line, char delimiter, std::int32_t* widths,
                          std::uint8_t* types, const FieldReading* reading) {
    return TallyFields<PortableClasses>(line, delimiter, widths, types, reading);
}

#endif

std::vector<FieldScanner::Variant> FindVariants() {
    std::vector<FieldScanner::Variant> variants;
#if defined(__SSE2__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2")) {
        variants.push_back({"avx2", ScanAvx2, TallyAvx2});
    }
    variants.push_back({"sse2", ScanSse2, TallySse2});
#else
    variants.push_back({"portable", ScanPortable, TallyPortable});
#endif
    return variants;
}

}  // namespace

const std::vector<FieldScanner::Variant>& FieldScanner::SupportedVariants() {
    static const std::vector<Variant> variants = FindVariants();
    return variants;
}

FieldScanner::FieldScanner() : FieldScanner(SupportedVariants().front()) {}

bool FieldScanner::Scan(std::string_view line, char delimiter, std::size_t limit, bool withTypes) {
    Count_ = 0;
    if (delimiter == ' ' || delimiter == '"' || line.size() >= limit)
        return false;
    // One more field than delimiters at most.
    if (Fields_.size() <= line.size())
        Fields_.resize(line.size() + 1);
    const std::size_t count = Scan_(line, delimiter, withTypes, Fields_.data());
    if (count == Refused)
        return false;
    Count_ = count;
    return true;
}

std::size_t FieldScanner::Tally(std::string_view line, char delimiter, std::size_t limit,
                                std::int32_t* widths, std::uint8_t* types,
                                const FieldReading* reading) const {
    if (delimiter == ' ' || delimiter == '"' || line.size() >= limit)
        return Refused;
    return Tally_(line, delimiter, widths, types, reading);
}
