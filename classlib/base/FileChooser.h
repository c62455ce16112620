#pragma once
#include <functional>
#include <string>

// The file-open dialog's contract: title "Select File Name"; path holds the initial text (the
// directory to start in followed by a wildcard pattern) and receives the chosen full path (at
// most 499 characters). With option "FILE_MUST_EXIST" the chosen file must exist; with
// SAVE_FILE it is a save dialog (a new name may be typed, and one typed without an extension gets
// the pattern's: "*.ydf" gives ".ydf"); replacing is asked by SelectSaveFile.
// Returns 1 with the path replaced, or 0 on cancel with path unchanged.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual int SelectFile(const std::string& pattern, std::string& path,
                           const std::string& option) = 0;
};

constexpr int SELECT_FILE_MAX_PATH = 499;
constexpr const char* SAVE_FILE = "SAVE_FILE";

// The question before an existing file is replaced (the path, then this), and its caption.
constexpr const char* REPLACE_QUESTION = " already exists.\nDo you want to replace it?";
constexpr const char* REPLACE_CAPTION = "Confirm Save As";

// The process-wide chooser; null until a program or a test installs one.
FileChooser* Chooser();
void SetChooser(FileChooser* chooser);
// Convenience: the installed chooser's answer, or 0 when none is installed.
int SelectFile(const std::string& pattern, std::string& path, const std::string& option);

// Every "save" road: the chooser as a save dialog, the chosen name completed by complete (an
// extension added; none: kept as chosen), and, when that file exists, REPLACE_QUESTION (Yes/No)
// through Messages(): No shows the chooser again on that name. 1 with path replaced by the
// completed name; 0 when cancelled, path unchanged.
using CompleteName = std::function<std::string(const std::string&)>;
int SelectSaveFile(const std::string& pattern, std::string& path,
                   const CompleteName& complete = {});
