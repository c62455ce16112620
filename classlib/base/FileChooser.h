#pragma once
#include <string>

// The file-open dialog's contract: title "Select File Name"; path holds the initial text (the
// directory to start in followed by a wildcard pattern) and receives the chosen full path (at
// most 499 characters). With option "FILE_MUST_EXIST" the chosen file must exist; with
// SAVE_FILE_OPTION it is a save dialog that asks before replacing an existing file and gives a
// name typed without an extension the pattern's one ("*.ydf": ".ydf").
// Returns 1 with the path replaced, or 0 on cancel with path unchanged.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual int SelectFile(const std::string& pattern, std::string& path,
                           const std::string& option) = 0;
};

constexpr int SELECT_FILE_MAX_PATH = 499;
constexpr const char* SAVE_FILE_OPTION = "SAVE_FILE";

// The process-wide chooser; null until a program or a test installs one.
FileChooser* Chooser();
void SetChooser(FileChooser* chooser);
// Convenience: the installed chooser's answer, or 0 when none is installed.
int SelectFile(const std::string& pattern, std::string& path, const std::string& option);
