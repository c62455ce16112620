/*
 * Turns a release tree's desktop entry template into an installed copy: ExecArgument escapes the
 * program path for an Exec line, and Render splices that argument and the icon into the template
 * line by line.
 */
#include "Installer/core/DesktopEntry.h"

#include <sstream>

// For example "/a\b" holds a reserved backslash, so it is quoted and escaped to "/a\\b", then
// doubled again to "/a\\\\b"; "50%" needs no quotes and becomes "50%%".
std::string DesktopEntry::ExecArgument(const std::string& program) {
    static const std::string reserved = " \t\"'\\><~|&;$*?#()`";
    bool quote = false;
    for (char c : program) {
        if (c == '\n' || c == '\r' || c == '\0')
            return {};
        if (reserved.find(c) != std::string::npos)
            quote = true;
    }
    std::string arg;
    if (quote)
        arg += '"';
    for (char c : program) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            arg += '\\';
        if (c == '%')
            arg += '%';
        arg += c;
    }
    if (quote)
        arg += '"';
    // The Exec value is itself a string value, whose own escape character is the backslash.
    std::string value;
    for (char c : arg) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

std::string DesktopEntry::Render(const std::string& templateText, const std::string& program,
                                 const std::string& fieldCode, const std::string& icon) {
    const std::string exec = ExecArgument(program);
    if (exec.empty() || icon.find_first_of("\r\n") != std::string::npos)
        return {};
    std::istringstream in(templateText);
    std::string out;
    std::string line;
    // Every line starting with Exec= or Icon= is replaced, in any group; each kept line ends with
    // "\n", so an empty template renders empty.
    while (std::getline(in, line)) {
        if (line.rfind("Exec=", 0) == 0)
            line = "Exec=" + exec + (fieldCode.empty() ? "" : " " + fieldCode);
        else if (line.rfind("Icon=", 0) == 0)
            line = "Icon=" + icon;
        out += line + "\n";
    }
    return out;
}
