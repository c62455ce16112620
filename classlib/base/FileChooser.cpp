#include "classlib/base/FileChooser.h"

#include <atomic>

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
