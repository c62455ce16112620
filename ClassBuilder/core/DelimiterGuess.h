#pragma once
#include <string>
#include <string_view>
#include <vector>

// The delimiter a raw file's name and first lines suggest: a ".csv", ".tsv" or ".txt" file
// (letter case ignored) whose first lines each hold one of the delimiters its kind usually
// has opens delimited with that delimiter. Tab, comma and semicolon only; a blank is too
// common in text to tell anything.
class DelimiterGuess {
  public:
    // The lines looked at: the sample's size.
    static constexpr int LINES = 11;

    // 0 when the name or the lines suggest nothing. lines: the file's first lines, empty
    // ones included (they are passed over).
    static char FromLines(std::string_view fileName, const std::vector<std::string>& lines);
    // The same for the file itself (its first LINES lines); 0 when it cannot be read.
    static char FromFile(const std::string& path);
};
