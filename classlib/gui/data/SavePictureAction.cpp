#include "classlib/gui/data/SavePictureAction.h"

#include <QAction>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/UserMessages.h"

void SavePictureAction::AddTo(QWidget* window) {
    auto* action = new QAction(CAPTION, window);
    action->setObjectName("SavePicture");
    QObject::connect(action, &QAction::triggered, window, [window] { ChooseAndSave(window); });
    window->addAction(action);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool SavePictureAction::Save(QWidget* window, const QString& path) {
    if (window->grab().save(path, "PNG"))
        return true;
    LogF("SavePictureAction::Save() - Unable to write picture: %s\n", path.toStdString().c_str());
    return false;
}

bool SavePictureAction::ChooseAndSave(QWidget* window) {
    std::string path = "*.png";
    if (SelectFile("*.png", path, "") != 1)
        return false;
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0)
        path += ".png";
    if (Save(window, QString::fromStdString(path)))
        return true;
    Messages().ShowMessage("Unable to save the picture as " + path, "Note:");
    return false;
}
