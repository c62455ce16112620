#pragma once
#include <string>

// Installed copies of the suite's .desktop files: the template's Exec and Icon lines replaced
// by the installed program and icon, everything else kept as it stands.
class DesktopEntry {
  public:
    // The program path as one argument of an Exec line: quoted when it holds a character the
    // desktop entry format reserves, with the format's two levels of escaping and "%" doubled.
    // Empty when the path cannot be written on one line (a line break or a zero byte).
    static std::string ExecArgument(const std::string& program);
    // The template with "Exec=<program> <fieldCode>" (no field code: the program alone) and
    // "Icon=<icon>"; empty when the program path cannot be written.
    static std::string Render(const std::string& templateText, const std::string& program,
                              const std::string& fieldCode, const std::string& icon);
};
