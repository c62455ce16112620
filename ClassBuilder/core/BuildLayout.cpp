/*
 * Works out the column layout of an input file's variables and rewrites delimited lines into fixed
 * columns. Variables holds MAX_BUILD_VARIABLES slots, the first VariableCount in use. Each parse
 * or tally of a line resets VariableCount, but the slots keep and widen the lengths, offsets and
 * types earlier lines gave. LayOutColumns turns field lengths into offsets, which
 * ReplaceDelimitedLine uses to right-align each field. InsertVariable and DeleteVariable split or
 * merge variables at a column and read types again from a line.
 */
#include "ClassBuilder/core/BuildLayout.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "ClassBuilder/core/BuildTokens.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"

namespace {

std::string_view Columns(std::string_view line, int begin, int end) {
    // A negative, empty or wholly past-the-end range gives an empty view; substr cuts an end past
    // the line back to the line.
    if (begin < 0 || end <= begin || static_cast<std::size_t>(begin) >= line.size())
        return {};
    return line.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// A line with more fields than the layout has columns (one the scan that laid out the columns did
// not see) has no place for them.
void LogOverrun(std::string_view before, std::string_view field) {
    LogF("Builder::ReplaceDelimitedLine() - Buffer Overrun. ->%.400s<- ->%.400s<-\n",
         std::string(before).c_str(), std::string(field).c_str());
}

// The error path is kept cold and out of line so the width check inside the per-field loops stays
// small. For example, a 7-character field in a 5-wide column reaches Fatal with gap -2.
[[gnu::cold, gnu::noinline]] void FieldTooWide(std::string_view field, int c, int gap) {
    WriteLog("Builder::ReplaceDelimitedLine() - Negative Fill Length\n");
    char text[600];
    std::snprintf(text, sizeof text, "   Token: %.400s,  Count: %d  Length: %d\n",
                  std::string(field).c_str(), c, gap);
    Fatal(1, text);
}

// Field c must fit its column.
void CheckFieldWidth(std::string_view field, int c, int fieldLength) {
    const int gap = fieldLength - static_cast<int>(field.size());
    if (gap < 0)
        FieldTooWide(field, c, gap);
}

}  // namespace

std::string AutoVariableName(int k) {
    return "VAR" + std::to_string(k);
}

BuildLayout::BuildLayout() : Variables(MAX_BUILD_VARIABLES) {}

void BuildLayout::Clear() {
    for (BuildVariable& v : Variables) {
        v.Decimals = 0;
        v.FieldLength = 0;
        v.BeginOffset = 0;
        v.EndOffset = 0;
        v.Name.clear();
        v.Description.clear();
        v.Untyped = false;
    }
    VariableCount = 0;
    HeaderNameCount = 0;
    RowNames = false;
}

void BuildLayout::ReadColumnNames(std::string_view line) {
    // Quoted delimited headers are split as CSV; otherwise fixed mode reads variable names and
    // delimited mode reads tokens. Names continue from HeaderNameCount, are cut to
    // MAX_VARIABLE_NAME characters and stop without error at MAX_BUILD_VARIABLES.
    if (!FixedMode && QuotedFields) {
        Csv_.Split(line, Delimiter);
        for (std::string_view word : Csv_.Fields) {
            if (HeaderNameCount >= MAX_BUILD_VARIABLES)
                return;
            Variables[HeaderNameCount++].Name = word.substr(0, MAX_VARIABLE_NAME);
        }
        return;
    }
    std::size_t pos = 0;
    for (;;) {
        std::string_view word;
        std::optional<std::size_t> next =
            FixedMode ? GetVariableName(line.substr(pos), word, TOKEN_LIMIT)
                      : GetDelimitedToken(line.substr(pos), Delimiter, word, TOKEN_LIMIT);
        if (!next)
            return;
        pos += *next;
        if (HeaderNameCount >= MAX_BUILD_VARIABLES)
            return;
        Variables[HeaderNameCount++].Name = word.substr(0, MAX_VARIABLE_NAME);
    }
}

void BuildLayout::AlignColumnNames() {
    // Covers a header with one name fewer than the data: header "a,b" over data "r1,1,2" gives
    // VariableCount 3 and HeaderNameCount 2. The names then become row, a, b, and RowNames is set.
    if (FixedMode || !FirstLineNames || HeaderNameCount <= 0 ||
        HeaderNameCount != VariableCount - 1) {
        return;
    }
    for (int k = VariableCount - 1; k > 0; --k)
        Variables[static_cast<std::size_t>(k)].Name =
            Variables[static_cast<std::size_t>(k - 1)].Name;
    Variables[0].Name = "row";
    HeaderNameCount = VariableCount;
    RowNames = true;
}

int BuildLayout::ParseFixedLine(std::string_view line) {
    VariableCount = 0;
    int p = 0;
    std::size_t pos = 0;
    std::string_view word;
    while (std::optional<std::size_t> next = GetBuildToken(line.substr(pos), word, TOKEN_LIMIT)) {
        pos += *next;
        const int k = VariableCount;
        if (k >= MAX_BUILD_VARIABLES)
            return -1;
        BuildVariable& v = Variables[k];
        // A variable begins no earlier than it did on an earlier line; if it began later, the
        // running position jumps to that start. EndOffset only grows, so the column spans the
        // widest token seen there.
        if (v.BeginOffset < p) {
            v.BeginOffset = p;
        } else {
            p = v.BeginOffset;
        }
        const int width = static_cast<int>(word.size());
        v.EndOffset = std::max(v.EndOffset, p + width);
        // A missing value's marker leaves the type the other lines gave.
        const int type = DetectType(word);
        if (type != TYPE_CHARACTER || !Reading.IsMarker(word))
            v.Type = type < 0 ? TYPE_SKIP : type;
        if (!FirstLineNames)
            v.Name = AutoVariableName(k);
        p += width;
        VariableCount = k + 1;
    }
    return 0;
}

int WiderType(int a, int b) {
    // Integer -> Decimal -> Character: each holds every value of the one before it.
    const auto rank = [](int type) {
        // Any type other than integer or decimal ranks as character, and a tie keeps a.
        // WiderType(TYPE_DECIMAL, TYPE_INTEGER) gives TYPE_DECIMAL.
        return type == TYPE_INTEGER ? 0 : type == TYPE_DECIMAL ? 1 : 2;
    };
    return rank(a) >= rank(b) ? a : b;
}

int WidenedType(int type, int seen, bool chosen) {
    // A column whose type was chosen is only widened from integer to decimal. Otherwise TYPE_SKIP
    // takes the seen type and any other type takes the wider of the two. Integer with Character
    // seen becomes Character when not chosen and stays Integer when chosen.
    if (chosen)
        return type == TYPE_INTEGER && seen == TYPE_DECIMAL ? TYPE_DECIMAL : type;
    return type == TYPE_SKIP ? seen : WiderType(type, seen);
}

int BuildLayout::ParseDelimitedLine(std::string_view line, bool nameFields, int userColumns) {
    VariableCount = 0;
    const bool name = nameFields && !FirstLineNames;
    // widen raises slot k's FieldLength to the longest field seen and widens its type. A type of
    // -1, which the marker case passes, leaves the type as it is.
    const auto widen = [&](int k, std::size_t length, int type) {
        BuildVariable& v = Variables[k];
        v.FieldLength = std::max(v.FieldLength, static_cast<std::int32_t>(length));
        if (type >= 0)
            v.Type = WidenedType(v.Type, type, TypeChosen(k, userColumns));
        if (name)
            v.Name = AutoVariableName(k);
    };
    // There are three paths: the scanner's pass for unquoted lines, CSV splitting for quoted
    // fields, and token by token when the scanner refuses a line. Each returns -1 when the line
    // has more fields than slots, after filling the slots there are.
    if (!QuotedFields && Scanner_.Scan(line, Delimiter, TOKEN_LIMIT, true)) {
        // The usual line, its fields all at hand.
        const std::span<const FieldScanner::Field> found = Scanner_.Fields();
        const int count =
            static_cast<int>(std::min(found.size(), static_cast<std::size_t>(MAX_BUILD_VARIABLES)));
        for (int k = 0; k < count; ++k) {
            const FieldScanner::Field& f = found[static_cast<std::size_t>(k)];
            const bool marker =
                f.Type == TYPE_CHARACTER && Reading.IsMarker(line.substr(f.Begin, f.End - f.Begin));
            widen(k, f.End - f.Begin, marker ? -1 : f.Type);
        }
        VariableCount = count;
        return found.size() > static_cast<std::size_t>(count) ? -1 : 0;
    }
    const auto take = [&](std::size_t length, int type) {
        const int k = VariableCount;
        if (k >= MAX_BUILD_VARIABLES)
            return false;
        widen(k, length, type);
        VariableCount = k + 1;
        return true;
    };
    if (QuotedFields) {
        Csv_.Split(line, Delimiter);
        for (std::string_view field : Csv_.Fields) {
            if (!take(field.size(), Reading.Type(field)))
                return -1;
        }
        return 0;
    }
    // A quote around a delimiter on an unquoted read is recorded in QuotedDelimiterSeen; this line
    // is still split as plain tokens.
    if (line.find('"') != std::string_view::npos && CsvFields::QuotesDelimiter(line, Delimiter))
        QuotedDelimiterSeen = true;
    std::size_t pos = 0;
    std::string_view field;
    while (std::optional<std::size_t> next =
               GetDelimitedToken(line.substr(pos), Delimiter, field, TOKEN_LIMIT)) {
        pos += *next;
        if (!take(field.size(), Reading.Type(field)))
            return -1;
    }
    return 0;
}

int BuildLayout::TallyDelimitedLine(std::string_view line, ColumnTally& tally, int userColumns) {
    static_assert(TOKEN_LIMIT < MAX_TOK_LENGTH, "a tally holds every field of a scanned line");
    // Quoted fields and refused lines take ParseDelimitedLine without naming. Otherwise the
    // scanner adds this line's widths and type bits into tally, which TakeTally applies later; a
    // line with more fields than slots still gives -1.
    const std::size_t count =
        QuotedFields ? FieldScanner::Refused
                     : Scanner_.Tally(line, Delimiter, TOKEN_LIMIT, tally.Widths.data(),
                                      tally.Types.data(), &Reading);
    if (count == FieldScanner::Refused)
        return ParseDelimitedLine(line, false, userColumns);
    VariableCount =
        static_cast<int>(std::min(count, static_cast<std::size_t>(MAX_BUILD_VARIABLES)));
    return count > static_cast<std::size_t>(MAX_BUILD_VARIABLES) ? -1 : 0;
}

void BuildLayout::TakeTally(const ColumnTally& tally, int userColumns) {
    for (int k = 0; k < MAX_BUILD_VARIABLES; ++k) {
        BuildVariable& v = Variables[static_cast<std::size_t>(k)];
        v.FieldLength = std::max(v.FieldLength, tally.Widths[static_cast<std::size_t>(k)]);
        for (const int type : {TYPE_INTEGER, TYPE_DECIMAL, TYPE_CHARACTER}) {
            // Bit type + 1 of a column's tally marks that type as seen. Applying them from integer
            // upward turns a TYPE_INTEGER column that also had decimals into TYPE_DECIMAL.
            if ((tally.Types[static_cast<std::size_t>(k)] >> (type + 1)) & 1)
                v.Type = WidenedType(v.Type, type, TypeChosen(k, userColumns));
        }
    }
}

bool BuildLayout::EndsEarly(std::string_view line) const {
    // With the blank as delimiter trailing blanks are no field at all.
    return Delimiter != ' ' && !line.empty() && line.back() == Delimiter;
}

int BuildLayout::LayOutColumns() {
    // Columns are FieldLength wide with one fill character between them, and the result adds 10.
    // Lengths 3 and 5 give spans 0-3 and 4-9 and a returned length of 20.
    int o = 0;
    for (int k = 0; k < VariableCount; ++k) {
        BuildVariable& v = Variables[k];
        v.BeginOffset = o;
        v.EndOffset = o + v.FieldLength;
        o += v.FieldLength + 1;
    }
    return o + 10;
}

bool BuildLayout::DelimitedFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    if (!QuotedFields && Scanner_.Scan(line, Delimiter, TOKEN_LIMIT, false)) {
        // The usual line, its fields all at hand: those with a column, then the first without.
        const std::span<const FieldScanner::Field> found = Scanner_.Fields();
        // Fields beyond VariableCount have no column. The first of them is logged and the call
        // fails, after the placed fields have been width-checked.
        const std::size_t placed =
            std::min(found.size(), static_cast<std::size_t>(std::max(VariableCount, 0)));
        fields.resize(placed);
        for (std::size_t c = 0; c < placed; ++c) {
            const FieldScanner::Field& f = found[c];
            fields[c] = line.substr(f.Begin, f.End - f.Begin);
            CheckFieldWidth(fields[c], static_cast<int>(c), Variables[c].FieldLength);
        }
        if (placed == found.size())
            return true;
        const FieldScanner::Field& f = found[placed];
        LogOverrun({}, line.substr(f.Begin, f.End - f.Begin));
        return false;
    }
    // The fields in turn, one by one.
    const bool quoted = QuotedFields;
    if (quoted)
        Csv_.Split(line, Delimiter);
    std::size_t pos = 0;
    std::string_view field;
    for (int c = 0;; ++c) {
        if (quoted) {
            if (static_cast<std::size_t>(c) >= Csv_.Fields.size())
                break;
            field = Csv_.Fields[static_cast<std::size_t>(c)];
        } else {
            std::optional<std::size_t> next =
                GetDelimitedToken(line.substr(pos), Delimiter, field, TOKEN_LIMIT);
            if (!next)
                break;
            pos += *next;
        }
        // In the token path the log gets the line up to the end of the overrunning field; in the
        // quoted path pos stays 0, so that part is empty.
        if (c >= VariableCount) {
            LogOverrun(line.substr(0, pos), field);
            return false;
        }
        CheckFieldWidth(field, c, Variables[c].FieldLength);
        fields.push_back(field);
    }
    return true;
}

bool BuildLayout::ReplaceDelimitedLine(std::string_view line, std::string& out, char fill) {
    // The output first holds the whole laid-out length in fill, so columns without a field stay
    // filled.
    out.assign(static_cast<std::size_t>(LayOutColumns()), fill);
    if (!DelimitedFields(line, Fields_))
        return false;
    for (std::size_t c = 0; c < Fields_.size(); ++c) {
        // An empty field is a blank value; the fields after it keep theirs.
        const std::string_view field = Fields_[c];
        const BuildVariable& v = Variables[c];
        // Each field is copied to end at its column's EndOffset: "42" in a column 0-5 lands at 3-4
        // with fill at 0-2. DelimitedFields has already checked that it fits.
        field.copy(out.data() + v.EndOffset - field.size(), field.size());
    }
    return true;
}

void BuildLayout::RedetectType(int k, std::string_view fieldLine) {
    BuildVariable& v = Variables[k];
    const long width = static_cast<long>(v.EndOffset) - v.BeginOffset;
    if (width >= MAX_TOK_LENGTH) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Builder::InsertVariable() - MAX_TOK_LENGTH exceeded: %ld\n", width);
        Fatal(1, text);
    }
    // The type is read again from this variable's own columns of fieldLine; a negative result
    // becomes TYPE_SKIP.
    const int type = DetectType(Columns(fieldLine, v.BeginOffset, v.EndOffset));
    v.Type = type < 0 ? TYPE_SKIP : type;
}

void BuildLayout::MoveRecord(int from, int to) {
    BuildVariable& t = Variables[to];
    const BuildVariable& f = Variables[from];
    // Only type, decimals, offsets and name move; FieldLength, Description and Untyped stay with
    // the slot.
    t.Type = f.Type;
    t.Decimals = f.Decimals;
    t.BeginOffset = f.BeginOffset;
    t.EndOffset = f.EndOffset;
    t.Name = f.Name;
}

int BuildLayout::InsertVariable(int i, int c, std::string_view fieldLine) {
    // Fails with -1 unless i is in use, a free slot remains and c lies strictly inside variable i.
    if (VariableCount >= MAX_BUILD_VARIABLES || i < 0 || i >= VariableCount)
        return -1;
    if (c <= Variables[i].BeginOffset || c >= Variables[i].EndOffset)
        return -1;
    // Records from i onward shift up one slot, so slot i + 1 starts as a copy of i; then i ends at
    // c and i + 1 begins there. Splitting 0-10 at 4 gives 0-4 and 4-10.
    for (int j = VariableCount; j > i; --j)
        MoveRecord(j - 1, j);
    Variables[i].Name.clear();
    Variables[i].EndOffset = c;
    Variables[i + 1].BeginOffset = c;

    // The smallest free "Insert%d" among the variables in use after the split.
    for (int k = 0;; ++k) {
        const std::string name = "Insert" + std::to_string(k);
        const auto end = Variables.begin() + VariableCount + 1;
        if (std::find_if(Variables.begin(), end,
                         [&](const BuildVariable& v) { return v.Name == name; }) == end) {
            Variables[i].Name = name;
            break;
        }
    }
    ++VariableCount;
    RedetectType(i, fieldLine);
    RedetectType(i + 1, fieldLine);
    return 0;
}

int BuildLayout::DeleteVariable(int i, std::string_view fieldLine) {
    // Variable i merges into i - 1, so the first variable cannot be deleted. If i is not last,
    // later records shift down and i - 1 ends where the old i + 1 began: 0-4, 4-10, 10-15 with i =
    // 1 give 0-10 and 10-15. If i is last, i - 1 takes its end.
    if (i < 1 || i >= VariableCount)
        return -1;
    if (i < VariableCount - 1) {
        for (int j = i; j < VariableCount - 1; ++j)
            MoveRecord(j + 1, j);
        Variables[i - 1].EndOffset = Variables[i].BeginOffset;
    } else {
        Variables[i - 1].EndOffset = Variables[i].EndOffset;
    }
    --VariableCount;
    RedetectType(i - 1, fieldLine);
    return 0;
}
