#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class FieldReading;

// The fields of one delimited line exactly as repeated GetDelimitedToken calls cut them, each
// with the type DetectType gives it, found without a branch per character or per field type:
// the line is classified 64 characters at a time into bit masks (delimiter, digit, full stop,
// sign, blank), and the types of all fields ending in those 64 characters come from a few
// additions and subtractions on the masks, whose carries run from field start to field end.
// Only the loop that hands out the fields goes once per field.
//
// Only the plain case is handled here: a delimiter other than the blank, no double quote in the
// line, and a line shorter than the token limit (so that no field is cut at the limit). Scan
// refuses every other line and the caller takes the general path. Used by the whole-file scan
// and the record writer of delimited input, which run for every line of the file.
class FieldScanner {
  public:
    struct Field {
        std::uint32_t Begin;
        std::uint32_t End;
        int Type;  // as DetectType: -1 for a blank field
    };

    // Writes the fields of a plain line to out (room for line.size() + 1 fields) and returns
    // their count, or returns Refused for a line holding a double quote.
    using ScanFunction = std::size_t (*)(std::string_view line, char delimiter, bool withTypes,
                                         Field* out);
    static constexpr std::size_t Refused = ~std::size_t(0);
    // The same scan with types, each field's width and type going straight to its column: the
    // field count, or Refused.
    using TallyFunction = std::size_t (*)(std::string_view line, char delimiter,
                                          std::int32_t* widths, std::uint8_t* types,
                                          const FieldReading* reading);

    // One way of classifying the characters: every variant gives the same fields.
    struct Variant {
        const char* Name;  // "avx2", "sse2" or "portable"
        ScanFunction Scan;
        TallyFunction Tally;
    };
    // The variants this processor can run, widest first; the last one runs everywhere.
    static const std::vector<Variant>& SupportedVariants();

    // With the processor's widest variant.
    FieldScanner();
    explicit FieldScanner(const Variant& variant) : Scan_(variant.Scan), Tally_(variant.Tally) {}

    // False (Fields() left unusable) when the line is not a plain case; withTypes false leaves
    // every Type at -1.
    bool Scan(std::string_view line, char delimiter, std::size_t limit, bool withTypes);

    // Scan with types for the whole-file scan, which keeps no field: field c's width raises
    // widths[c] to it, and its type sets bit type + 1 of types[c] (bit 0 for a blank field).
    // Both hold room for line.size() + 1 columns. The field count, or Refused when the line is
    // not a plain case: the fields before its first double quote may have been taken by then,
    // but they are the token reader's fields too, and a field taken twice changes nothing.
    // With reading, a field it reads as missing counts as a blank one.
    std::size_t Tally(std::string_view line, char delimiter, std::size_t limit,
                      std::int32_t* widths, std::uint8_t* types,
                      const FieldReading* reading = nullptr) const;

    // The fields of a plain line without types, handed to sink.Put(begin, end) one after
    // another as they are found, so that a caller that uses each field once keeps none: the
    // same fields as Scan. False when the line is not a plain case; sink may have taken the
    // fields before its first double quote by then.
    template <typename Sink>
    static bool Walk(std::string_view line, char delimiter, std::size_t limit, Sink& sink);

    // The fields the latest successful Scan found; valid until the next Scan.
    std::span<const Field> Fields() const { return {Fields_.data(), Count_}; }

  private:
    // Bit i for character i of the 64 at p: the delimiters, and whether any is a double quote.
    static std::uint64_t Delimiters(const char* p, char delimiter, bool& quote);

    ScanFunction Scan_;
    TallyFunction Tally_;
    // Only grows, to the longest line's field count, so a line costs no allocation.
    std::vector<Field> Fields_;
    std::size_t Count_ = 0;
};

// Inline: the import's writer walks every line of the file here, composing as it goes.
inline std::uint64_t FieldScanner::Delimiters(const char* p, char delimiter, bool& quote) {
    std::uint64_t delimiters = 0;
    std::uint64_t quotes = 0;
#if defined(__SSE2__)
    for (unsigned shift = 0; shift < 64; shift += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + shift));
        delimiters |= std::uint64_t(static_cast<unsigned>(
                          _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(delimiter)))))
                      << shift;
        quotes |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    }
#else
    for (unsigned i = 0; i < 64; ++i) {
        delimiters |= std::uint64_t(p[i] == delimiter) << i;
        quotes |= p[i] == '"' ? 1u : 0u;
    }
#endif
    quote = quotes != 0;
    return delimiters;
}

template <typename Sink>
bool FieldScanner::Walk(std::string_view line, char delimiter, std::size_t limit, Sink& sink) {
    if (delimiter == ' ' || delimiter == '"' || line.size() >= limit)
        return false;
    const char* p = line.data();
    const std::size_t size = line.size();
    const std::size_t full = size / 64;
    const auto rest = static_cast<unsigned>(size % 64);
    std::uint32_t begin = 0;
    const auto put = [&](std::uint64_t ends, std::size_t base) {
        for (; ends != 0; ends &= ends - 1) {
            const auto end = static_cast<std::uint32_t>(base) +
                             static_cast<std::uint32_t>(std::countr_zero(ends));
            sink.Put(begin, end);
            begin = end + 1;
        }
    };
    bool quote = false;
    for (std::size_t w = 0; w < full; ++w) {
        const std::uint64_t ends = Delimiters(p + w * 64, delimiter, quote);
        if (quote)
            return false;
        put(ends, w * 64);
    }
    if (rest != 0) {
        std::uint64_t ends = 0;
        if (full != 0) {
            // The line's last 64 characters, those already seen shifted out: they hold no
            // quote, or the line was refused already.
            ends = Delimiters(p + size - 64, delimiter, quote) >> (64 - rest);
        } else {
            alignas(16) char word[64] = {};
            std::memcpy(word, p, rest);
            ends = Delimiters(word, delimiter, quote) & ((std::uint64_t(1) << rest) - 1);
        }
        if (quote)
            return false;
        put(ends, full * 64);
    }
    // Nothing after the last delimiter (or an empty line) is no field.
    if (size != 0 && p[size - 1] != delimiter)
        sink.Put(begin, static_cast<std::uint32_t>(size));
    return true;
}
