/*
 * Keeps the process-wide FileChooser in an atomic pointer and builds the save flow on it: pick a
 * name, complete it, then confirm an overwrite through Messages().
 */
#include "classlib/base/FileChooser.h"

#include <sys/stat.h>

#include <atomic>

#include "classlib/base/UserMessages.h"

namespace {
std::atomic<FileChooser*> Current{nullptr};
}

FileChooser* Chooser() {
    return Current.load();
}
void SetChooser(FileChooser* chooser) {
    Current.store(chooser);
}

int SelectFile(const std::string& pattern, std::string& path, const std::string& option) {
    FileChooser* chooser = Current.load();
    return chooser ? chooser->SelectFile(pattern, path, option) : 0;
}

int SelectSaveFile(const std::string& pattern, std::string& path, const CompleteName& complete) {
    std::string offered = path;
    // Repeats until a name is accepted or the dialog is cancelled. Any answer but Yes reopens the
    // dialog with the completed name as the new offer.
    for (;;) {
        std::string chosen = offered;
        if (SelectFile(pattern, chosen, SAVE_FILE) != 1)
            return 0;
        if (complete)
            chosen = complete(chosen);
        struct stat info {};
        // Any stat failure counts as the file not existing, so no question is asked.
        const bool exists = ::stat(chosen.c_str(), &info) == 0;
        if (!exists || Messages().Ask(chosen + REPLACE_QUESTION, REPLACE_CAPTION,
                                      AskButtons::YesNo) == Answer::Yes) {
            path = chosen;
            return 1;
        }
        offered = chosen;
    }
}
