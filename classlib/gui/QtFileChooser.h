#pragma once
#include <QPointer>
#include <QWidget>

#include "classlib/base/FileChooser.h"

// The file-open dialog of every program (title "Select File Name"). The initial text is a
// directory followed by a wildcard pattern ("/data/in/*.bvf"): the dialog starts in that
// directory and lists matching names, with "All files (*)" as the second filter; a text without
// wildcards is offered as the name. SAVE_FILE_OPTION makes it a save dialog.
// With "FILE_MUST_EXIST" only an existing file can be confirmed, otherwise an existing
// directory is enough; with SAVE_FILE it is a save dialog that leaves the question before
// replacing to SelectSaveFile. A chosen path longer than SELECT_FILE_MAX_PATH is refused like a
// cancel, so callers never receive a path they cannot store.
class QtFileChooser : public FileChooser {
  public:
    explicit QtFileChooser(QWidget* owner = nullptr) : Owner_(owner) {}
    void SetOwner(QWidget* owner) { Owner_ = owner; }

    int SelectFile(const std::string& pattern, std::string& path,
                   const std::string& option) override;

  private:
    QPointer<QWidget> Owner_;
};
