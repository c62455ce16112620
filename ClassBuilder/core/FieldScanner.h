#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The fields of one delimited line exactly as repeated GetDelimitedToken calls cut them, each
// with the type DetectType gives it, found without a branch per character: the line is
// classified 16 characters at a time into bit masks (delimiter, digit, full stop, sign, blank),
// and a field's bounds and type then come from a few operations on the masks.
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

    // False (Fields left unusable) when the line is not a plain case; withTypes false leaves
    // every Type at -1.
    bool Scan(std::string_view line, char delimiter, std::size_t limit, bool withTypes);

    std::vector<Field> Fields;

  private:
    void Classify(std::string_view line, char delimiter, bool withTypes);
    int FieldType(std::size_t begin, std::size_t end) const;

    // One bit per character, 64 characters per word.
    std::vector<std::uint64_t> Delimiter_, Digit_, Point_, Sign_, Blank_;
    bool Quote_ = false;
};
