#pragma once
#include <string>
#include <string_view>
#include <vector>

// The fields of one record of quoted-field delimited text, as analysts' tools write it: a field
// that begins with a double quote runs to the matching closing quote and may hold the
// delimiter, line ends and doubled quotes (each read as one quote); the enclosing quotes are
// removed. A quote inside an unquoted field is an ordinary character, and text between a
// closing quote and the next delimiter is kept as it stands. As with the plain tokenizer, a
// delimiter at the very end adds no empty field, and with the blank as delimiter runs of
// blanks separate fields and leading blanks are skipped.
class CsvFields {
  public:
    // Cuts record into Fields (views into record, or into this object for a value that held
    // doubled quotes; valid until the next Split). Returns false when the record ends inside
    // a quoted field: the next line belongs to it (the open field then holds the rest).
    bool Split(std::string_view record, char delimiter);
    // True when record, taken alone, ends inside a quoted field.
    static bool EndsOpen(std::string_view record, char delimiter);
    // True when line holds a quoted field with the delimiter inside it.
    static bool QuotesDelimiter(std::string_view line, char delimiter);

    std::vector<std::string_view> Fields;

  private:
    std::string Scratch_;
};
