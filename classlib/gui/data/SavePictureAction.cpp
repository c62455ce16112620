/*
 * Runs the save-picture road: choose a file, choose a size, paint the window into the file, and
 * report a failure. The context menu and other menus share ChooseAndSave and differ only in start
 * directory and failure wording.
 */
#include "classlib/gui/data/SavePictureAction.h"

#include <QAction>
#include <QWidget>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/UserMessages.h"
#include "classlib/gui/PictureSizeChooser.h"
#include "classlib/gui/data/WindowPicture.h"

void SavePictureAction::AddTo(QWidget* window) {
    auto* action = new QAction(CAPTION, window);
    action->setObjectName("SavePicture");
    QObject::connect(action, &QAction::triggered, window, [window] { ChooseAndSave(window); });
    window->addAction(action);
    // Makes a right click list the window's actions, which is how the added action is reached.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool SavePictureAction::Save(QWidget* window, const QString& path, QSize size) {
    if (WindowPicture::Write(*window, size, path))
        return true;
    LogF("SavePictureAction::Save() - Unable to write picture: %s\n", path.toStdString().c_str());
    return false;
}

bool SavePictureAction::Save(QWidget* window, const QString& path) {
    return Save(window, path, window->size());
}

bool SavePictureAction::ChooseAndSave(QWidget* window) {
    return ChooseAndSave(*window, "", {"Unable to save the picture as ", "Note:"}) == 0;
}

int SavePictureAction::ChooseAndSave(QWidget& window, const std::string& directory,
                                     const Failure& failure) {
    std::string path = directory.empty() ? PATTERN : directory + "/" + PATTERN;
    // Any result from the file chooser other than 1 counts as a cancel.
    if (SelectSaveFile(PATTERN, path, WindowPicture::WithExtension) != 1)
        return 1;
    QSize size = window.size();
    if (!PictureSizes().ChooseSize(&window, size))
        return 1;
    // expandedTo keeps each dimension at least the window's, so a size chosen smaller is raised
    // back to the window's size.
    if (Save(&window, QString::fromStdString(path), size.expandedTo(window.size())))
        return 0;
    Messages().ShowMessage(failure.Text + path, failure.Caption);
    return -1;
}
