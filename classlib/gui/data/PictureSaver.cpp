#include "classlib/gui/data/PictureSaver.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/UserMessages.h"

void PictureSaver::AddMenu(QMainWindow& window) {
    QMenu* menu = window.menuBar()->addMenu(MENU);
    QAction* save = menu->addAction(ITEM);
    save->setObjectName("SavePicture");
    QObject::connect(save, &QAction::triggered, &window, [&window] { Save(window); });
}

int PictureSaver::Save(QWidget& window) {
    std::string path = QDir::currentPath().toStdString() + "/*.png";
    if (SelectFile("*.png", path, "") != 1)
        return 1;
    if (!window.grab().toImage().save(QString::fromStdString(path), "PNG")) {
        LogF("PictureSaver::Save() - cannot write %s\n", path.c_str());
        Messages().ShowMessage("Unable to save the picture " + path, "Error!");
        return -1;
    }
    return 0;
}
