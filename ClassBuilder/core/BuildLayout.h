#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ClassBuilder/core/BuildVariable.h"
#include "ClassBuilder/core/CsvFields.h"
#include "ClassBuilder/core/FieldReading.h"
#include "ClassBuilder/core/FieldScanner.h"

// The variable layout of a raw file together with the settings that decide how its lines are
// cut. The layout always describes fixed-width lines: delimited input is first rendered as
// such lines (ReplaceDelimitedLine), so one set of operations serves both kinds of input.
//
// The table always holds MAX_BUILD_VARIABLES records; those at and beyond VariableCount are
// not in use and may hold stale values (a names line can leave names there).
class BuildLayout {
  public:
    BuildLayout();

    // Empties the records (offsets, lengths, decimals, names, descriptions; the types stay),
    // sets VariableCount and the header-name count to 0. The settings stay.
    void Clear();

    // The k-th word (fixed mode) or field (delimited mode) of a names line becomes the k-th
    // name, taken as it stands but cut to MAX_VARIABLE_NAME characters.
    void ReadColumnNames(std::string_view line);
    // A names line with exactly one name fewer than the widest data line has fields (a table
    // written with row names) names the last fields; the first column is named "row"
    // (RowNames). Done once; the count of names then matches.
    void AlignColumnNames();
    // One sample line of fixed-width text: begin columns only move right and end columns only
    // grow over the lines. Returns 0, or -1 when the line holds more words than the table
    // holds variables (the records it reached are then changed; callers clear the layout).
    int ParseFixedLine(std::string_view line);
    // One delimited line: widens FieldLength and types each non-blank field's column (a missing
    // value marker is blank here). A column typed Skip takes the value's type, and a typed one
    // is widened (Integer -> Decimal -> Character) by a value that needs it; never narrowed. The
    // first userColumns columns carry the types the user saw and chose (TypeChosen): there a
    // Skip stays, and only a decimal value widens an Integer (a value that is no number leaves
    // a numeric column numeric, the value invalid).
    // nameFields false leaves the "VAR%d" naming to the caller (the whole-file scan names once
    // at its end). VariableCount becomes the line's field count. Returns 0, or -1 when the line
    // holds more fields than the table holds variables.
    int ParseDelimitedLine(std::string_view line, bool nameFields = true, int userColumns = 0);

    // What the whole-file scan learns of its lines, held apart from the layout until TakeTally:
    // per column the widest field and the types its fields had (bit type + 1 for each type seen,
    // bit 0 for a blank field). Widening does not depend on the order of the lines, so the
    // layout takes the whole account at once as it would have taken the lines one by one.
    // Room for every field of a line the field scanner takes, more than the table holds.
    struct ColumnTally {
        std::array<std::int32_t, MAX_TOK_LENGTH> Widths{};
        std::array<std::uint8_t, MAX_TOK_LENGTH> Types{};
    };
    // ParseDelimitedLine(line, false, userColumns) with a plain line's widths and types put in
    // tally instead (any other line goes into the layout as there): the same VariableCount and
    // result.
    int TallyDelimitedLine(std::string_view line, ColumnTally& tally, int userColumns);
    // The widths and types of tally taken into the layout, as ParseDelimitedLine widens them.
    void TakeTally(const ColumnTally& tally, int userColumns);

    // True when a delimited line ends with its delimiter: its last value was left empty, so it
    // has fewer fields than its neighbours without being cut by another delimiter.
    bool EndsEarly(std::string_view line) const;
    // Sets every column from FieldLength (one blank between columns) and returns the width of a
    // rendered line: 10 characters wider than the last column.
    int LayOutColumns();
    // Lays the columns out and renders the line into out: every field right aligned in its
    // column, one blank between columns, 10 blanks after the last; an empty field, and every
    // field a short line lacks, stays blank. fill is the byte written for the blanks (a zero
    // byte lets a character value's own blanks be told from the rendering's). Returns false
    // (out unusable) when the line has more fields than the layout has columns.
    bool ReplaceDelimitedLine(std::string_view line, std::string& out, char fill = ' ');
    // The values a rendering of line would place in its columns, without the rendering: field c
    // goes to column c (an empty one is a blank value, and columns beyond them are blank). The
    // views point into line or into this layout's scratch (a quoted value), valid until the
    // next call. False, and the log line of ReplaceDelimitedLine, when line has more fields
    // than the layout has columns; a field wider than its column ends the process as there.
    bool DelimitedFields(std::string_view line, std::vector<std::string_view>& fields);
    // DelimitedFields for the import's writer, which uses each value once: the usual line's
    // fields handed to sink.Put(c, field) in turn as FieldScanner::Walk finds them. True when
    // every field has a column and fits it; false otherwise, and for a line that is no plain
    // case: DelimitedFields then cuts or tells the line as it must (sink may have taken fields).
    template <typename Sink>
    bool WalkFields(std::string_view line, Sink& sink) const;

    // Splits variable i at column c into a left part (new variable i, named "Insert%d") and a
    // right part (now i + 1); each part's type is detected from its columns of fieldLine.
    // Returns 0, or -1 (nothing changed) when the table is full or c does not lie strictly
    // inside variable i.
    int InsertVariable(int i, int c, std::string_view fieldLine);
    // Removes variable i (at least 1); its columns join variable i - 1, whose type is detected
    // again from fieldLine. Returns 0, or -1 (nothing changed) for an index out of range.
    int DeleteVariable(int i, std::string_view fieldLine);

    // The token readers work on at most this many characters per call. The delimited scans and
    // the rendering use the same limit, so all cut an over-long field at the same place.
    static constexpr std::size_t TOKEN_LIMIT = MAX_TOK_LENGTH - 1;

    std::vector<BuildVariable> Variables;
    int VariableCount = 0;
    bool FixedMode = true;
    bool FirstLineNames = false;
    char Delimiter = ',';
    // Delimited input with quoted fields (CsvFields) instead of the plain tokenizer.
    bool QuotedFields = false;
    // How many names ReadColumnNames has stored.
    int HeaderNameCount = 0;
    // AlignColumnNames moved the names one column right.
    bool RowNames = false;
    // The texts that stand for a missing value.
    FieldReading Reading;
    // Set by ParseDelimitedLine without quoted fields when a line holds a quoted field with
    // the delimiter inside it: the file wants quoted fields.
    bool QuotedDelimiterSeen = false;

    // True when the first userColumns columns carry the user's choice of type for column k: a
    // column the sample left untyped is typed by the whole file.
    bool TypeChosen(int k, int userColumns) const {
        return k < userColumns && !Variables[static_cast<std::size_t>(k)].Untyped;
    }

  private:
    // The type of the columns of variable k in fieldLine, Skip for blank text. Ends the process
    // for a variable MAX_TOK_LENGTH or more wide.
    void RedetectType(int k, std::string_view fieldLine);
    void MoveRecord(int from, int to);

    // Scratch of the delimited scans; holds nothing between calls.
    FieldScanner Scanner_;
    CsvFields Csv_;
    std::vector<std::string_view> Fields_;
};

template <typename Sink>
bool BuildLayout::WalkFields(std::string_view line, Sink& sink) const {
    if (QuotedFields)
        return false;
    struct Columns {
        std::string_view Line;
        const BuildVariable* Variables;
        std::size_t Count;
        Sink& Out;
        std::size_t Next = 0;
        bool Fit = true;
        void Put(std::uint32_t begin, std::uint32_t end) {
            const std::size_t c = Next++;
            if (c >= Count) {
                Fit = false;
                return;
            }
            Fit &= end - begin <= static_cast<std::uint32_t>(Variables[c].FieldLength);
            Out.Put(c, std::string_view(Line.data() + begin, end - begin));
        }
    } columns{line, Variables.data(), static_cast<std::size_t>(std::max(VariableCount, 0)), sink};
    return FieldScanner::Walk(line, Delimiter, TOKEN_LIMIT, columns) && columns.Fit;
}

// "VAR%d" with k.
std::string AutoVariableName(int k);
// The narrower of two detected types widened to hold both: Integer -> Decimal -> Character.
int WiderType(int a, int b);
// A column's type after a field of type seen (a detected type, never Skip): a column the user
// chose (chosen) changes only from Integer to Decimal; any other takes the wider of the two, and
// a Skip one takes seen.
int WidenedType(int type, int seen, bool chosen);
