#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The fields of one delimited line exactly as repeated GetDelimitedToken calls cut them, each
// with the type DetectType gives it, found without a branch per character or per field type:
// the line is classified 64 characters at a time into bit masks (delimiter, digit, full stop,
// sign, blank), and the types of all fields ending in those 64 characters come from a few
// additions and subtractions on the masks, whose carries run from field start to field end.
// Only the loop that hands out the fields goes once per field.
//
// Only the plain case is handled here: a delimiter other than the blank, no double quote in the
// line, and a line shorter than the token limit (so that no field is cut at the limit). Scan
// refuses every other line and the caller takes the general path. Used by the whole-file scans
// of delimited input, which run for every line of the file.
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
                                          std::int32_t* widths, std::uint8_t* types);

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
    std::size_t Tally(std::string_view line, char delimiter, std::size_t limit,
                      std::int32_t* widths, std::uint8_t* types) const;

    // The fields the latest successful Scan found; valid until the next Scan.
    std::span<const Field> Fields() const { return {Fields_.data(), Count_}; }

  private:
    ScanFunction Scan_;
    TallyFunction Tally_;
    // Only grows, to the longest line's field count, so a line costs no allocation.
    std::vector<Field> Fields_;
    std::size_t Count_ = 0;
};
