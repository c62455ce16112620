/*
 * Saves and loads layout descriptions as text. Saving checks the names with LayoutNameProblem,
 * then writes a count line and one line per variable. Loading parses every line with
 * ParseVariableLine and checks the whole set the same way; only then does it copy the set into the
 * caller's layout. The overloads without a path first pick the file through the chooser, then
 * remember its folder under directory id 2 for saving and 1 for loading.
 */
#include "ClassBuilder/core/DescriptionFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/LineReader.h"
#include "ClassBuilder/core/VariableNames.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"

namespace {

constexpr std::size_t LINE_CAPACITY = 1000;
constexpr std::size_t DESCRIPTION_CAPACITY = MAX_VARIABLE_DESCRIPTION + 1;
// Implied decimals beyond this make no difference to a double and only cost time.
constexpr int MAX_DECIMALS = 99;
// No import line reaches this column (ImportFlat's line capacity).
constexpr int MAX_COLUMN = 20000;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The next blank-separated token of line from pos (advanced past it), or none at the end.
std::optional<std::string> NextToken(std::string_view line, std::size_t& pos) {
    std::string token;
    // GetToken's return moves pos past what it consumed, so the next call starts after this token.
    // An empty token means the line is used up.
    pos += GetToken(line.substr(pos), token, line.size() - pos);
    if (token.empty())
        return std::nullopt;
    return token;
}

std::optional<int> ToInt(const std::optional<std::string>& token, int low, int high) {
    if (!token)
        return std::nullopt;
    int value = 0;
    const char* end = token->data() + token->size();
    auto [ptr, ec] = std::from_chars(token->data(), end, value);
    // The whole token must be a number in range. "12x" stops before its end and is refused, and so
    // is "-1" as a column.
    if (ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// One variable line; none when it is damaged.
std::optional<BuildVariable> ParseVariableLine(std::string_view line) {
    // A zero byte has no place in a text file; a name or description holding one would be
    // saved cut at it, so the layout saved would not be the one loaded.
    if (line.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::size_t pos = 0;
    std::optional<std::string> name = NextToken(line, pos);
    if (!name || name->size() > MAX_VARIABLE_NAME)
        return std::nullopt;
    // A missing or bad number leaves its optional empty, and the check below then refuses the
    // line.
    std::optional<int> type = ToInt(NextToken(line, pos), TYPE_INTEGER, TYPE_SKIP);
    std::optional<int> decimals = ToInt(NextToken(line, pos), 0, MAX_DECIMALS);
    std::optional<int> begin = ToInt(NextToken(line, pos), 0, MAX_COLUMN);
    std::optional<int> end = ToInt(NextToken(line, pos), 0, MAX_COLUMN);
    if (!type || !decimals || !begin || !end || *end < *begin)
        return std::nullopt;
    // Wider variables cannot come from a sample scan, and splitting one would end the program.
    if (*end - *begin >= MAX_TOK_LENGTH)
        return std::nullopt;

    BuildVariable v;
    v.Name = *name;
    v.Type = *type;
    v.Decimals = *decimals;
    v.BeginOffset = *begin;
    v.EndOffset = *end;
    // The description runs from the first double quote to the last one of the line, so a
    // description holding double quotes reads back whole.
    std::string_view rest = line.substr(pos);
    const std::size_t open = rest.find('"');
    if (open != std::string_view::npos) {
        const std::size_t close = rest.rfind('"');
        // With only one quote, the description runs to the line's end. For the rest ` "a "b" c"`,
        // the description is `a "b" c`.
        const std::size_t end = close == open ? rest.size() : close;
        // end - open - 1 is the description's length. A length of DESCRIPTION_CAPACITY or more is
        // refused, so the longest accepted is MAX_VARIABLE_DESCRIPTION characters.
        if (end - open - 1 >= DESCRIPTION_CAPACITY)
            return std::nullopt;
        v.Description = rest.substr(open + 1, end - open - 1);
    }
    return v;
}

void Damaged(const std::string& path, int line) {
    Messages().ShowMessage("The description file " + path + " cannot be used: line " +
                               std::to_string(line) + " is damaged.",
                           "Load Error");
}

std::string StartPath(int directoryId, const std::string& pattern, std::string& directory) {
    GetDirectory(directoryId, directory, 300);
    return directory.empty() ? pattern : directory + "/" + pattern;
}

void RememberDirectory(int directoryId, const std::string& directory, const std::string& path) {
    const std::string chosen = std::filesystem::path(path).parent_path().string();
    if (!chosen.empty() && chosen != directory)
        SetDirectory(directoryId, chosen);
}

}  // namespace

std::string WithExtension(const std::string& name, const std::string& extension) {
    // Names of 4 characters or fewer come back unchanged: "a" stays "a", while "report" becomes
    // "report.mdf".
    if (name.size() > 4 && !name.ends_with(extension))
        return name + extension;
    return name;
}

int SaveDescription(const BuildLayout& layout, const std::string& path) {
    // Only a layout that loads back as it is may be saved.
    if (const std::string problem = LayoutNameProblem(layout, false); !problem.empty()) {
        Messages().ShowMessage(problem + " The description file was not saved.", "Note");
        return -1;
    }
    FilePtr file(std::fopen(path.c_str(), "w"));
    if (!file) {
        Messages().ShowMessage("Unable to open file: " + path, "Note");
        return -1;
    }
    // The count line comes first because LoadDescription reads it before any variable line.
    std::fprintf(file.get(), "%d\n", layout.VariableCount);
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        std::fprintf(file.get(), "%s %d %d %d %d \"%s\"\n", v.Name.c_str(), v.Type, v.Decimals,
                     v.BeginOffset, v.EndOffset, v.Description.c_str());
    }
    // ferror is read while the stream is still open. release hands the FILE to fclose, so the
    // FileCloser does not close it a second time, and a failed close is reported like a failed
    // write.
    const bool failed = std::ferror(file.get()) != 0;
    if (std::fclose(file.release()) != 0 || failed) {
        Messages().ShowMessage("Unable to write file: " + path, "Note");
        return -1;
    }
    Messages().ShowMessage("Description File Saved", "Note");
    return 0;
}

int LoadDescription(BuildLayout& layout, const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Messages().ShowMessage("Unable to open file: " + path, "Note");
        return -1;
    }
    LineReader reader(file.get(), 64 * 1024);
    std::string_view line;
    if (reader.Next(line, LINE_CAPACITY) != LineReader::Result::Line) {
        Damaged(path, 1);
        return -1;
    }
    std::size_t pos = 0;
    const std::optional<int> count = ToInt(NextToken(line, pos), 0, MAX_BUILD_VARIABLES);
    if (!count) {
        Damaged(path, 1);
        return -1;
    }
    std::vector<BuildVariable> loaded;
    loaded.reserve(static_cast<std::size_t>(*count));
    for (int k = 0; k < *count; ++k) {
        std::optional<BuildVariable> v;
        if (reader.Next(line, LINE_CAPACITY) == LineReader::Result::Line) {
            v = ParseVariableLine(line);
        }
        if (!v) {
            // Variable lines follow the count line, so variable k is reported as file line k + 2.
            Damaged(path, k + 2);
            return -1;
        }
        loaded.push_back(std::move(*v));
    }

    // What could not be saved is not loaded either: the names reach the mining file.
    BuildLayout check;
    // A separate layout holds the loaded set, so LayoutNameProblem judges it exactly as it would
    // be saved while the caller's layout stays untouched.
    check.VariableCount = *count;
    std::copy(loaded.begin(), loaded.end(), check.Variables.begin());
    if (const std::string problem = LayoutNameProblem(check, false); !problem.empty()) {
        Messages().ShowMessage("The description file " + path + " cannot be used: " + problem,
                               "Load Error");
        return -1;
    }

    // Only what a description stores is copied, so FieldLength and every other member of each
    // record keep their values. Untyped is cleared because the file gives each variable a type.
    for (int k = 0; k < *count; ++k) {
        BuildVariable& to = layout.Variables[static_cast<std::size_t>(k)];
        BuildVariable& from = loaded[static_cast<std::size_t>(k)];
        to.Name = std::move(from.Name);
        to.Type = from.Type;
        to.Untyped = false;
        to.Decimals = from.Decimals;
        to.BeginOffset = from.BeginOffset;
        to.EndOffset = from.EndOffset;
        to.Description = std::move(from.Description);
    }
    // The count is set last, once every record is in place. Records past the new count keep their
    // old contents.
    layout.VariableCount = *count;
    return 0;
}

int SaveDescription(const BuildLayout& layout) {
    std::string directory;
    std::string path = StartPath(2, "*.mdf", directory);
    // Only a result of 1 is a chosen file; any other result is taken as a cancel.
    if (SelectSaveFile("*.mdf", path, [](const std::string& chosen) {
            return WithExtension(chosen, ".mdf");
        }) != 1)
        return 1;
    if (SaveDescription(layout, path) != 0)
        return -1;
    // The folder is remembered only after a successful save, and only when it differs from the one
    // the chooser started in.
    RememberDirectory(2, directory, path);
    return 0;
}

int LoadDescription(BuildLayout& layout) {
    std::string directory;
    std::string path = StartPath(1, "*.mdf", directory);
    if (SelectFile("*.mdf", path, "") != 1)
        return 1;
    if (LoadDescription(layout, path) != 0)
        return -1;
    RememberDirectory(1, directory, path);
    return 0;
}
