#pragma once
#include <QPointer>
#include <QWidget>

#include "Installer/core/FolderChooser.h"

// The folder browser: a directory dialog that starts in the given folder; its file name box
// shows the path of the folder currently selected. A path longer than the directory box holds
// counts as a cancel.
class QtFolderChooser : public FolderChooser {
  public:
    static constexpr int MAX_PATH_LENGTH = 499;
    explicit QtFolderChooser(QWidget* owner = nullptr) : Owner_(owner) {}
    void SetOwner(QWidget* owner) { Owner_ = owner; }

    int SelectFolder(const std::string& title, const std::string& start,
                     std::string& path) override;

  private:
    QPointer<QWidget> Owner_;
};
