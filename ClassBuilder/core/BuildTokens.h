#pragma once
#include <optional>
#include <string_view>

class LineReader;

// The builder's tokenisers and type detection. Every token comes back as a view into the text
// it was cut from, so nothing is copied or allocated per field; "none" is std::nullopt.

// A blank-separated word together with the blanks before it. Returns the position in text just
// after the word; the successive results' lengths add up to the column after the latest word.
std::optional<std::size_t> GetBuildToken(std::string_view text, std::string_view& out,
                                         std::size_t limit);
// As GetBuildToken, but out holds the bare word without the blanks before it.
std::optional<std::size_t> GetVariableName(std::string_view text, std::string_view& out,
                                           std::size_t limit);
// One field of a delimited line: returns the position after the field and its delimiter.
// Enclosing double quotes are removed (they do not protect a delimiter); an opened quote that
// is not closed gives none. With the blank as delimiter, runs of blanks separate fields.
std::optional<std::size_t> GetDelimitedToken(std::string_view text, char delimiter,
                                             std::string_view& out, std::size_t limit);
// -1 for a text of blanks, else TYPE_INTEGER, TYPE_CHARACTER or TYPE_DECIMAL.
int DetectType(std::string_view text);

// One raw data line: its length (0 for an empty line, and 0 with a non-empty line when the line
// holds capacity characters or more, the first of them in line), -1 at end of file, -2 when a
// stored character is neither printable ASCII nor a tab. A final line without a line feed is a
// line like any other.
int ReadDataLine(LineReader& reader, std::string_view& line, int capacity);
