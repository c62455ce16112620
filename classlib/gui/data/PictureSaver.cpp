#include "classlib/gui/data/PictureSaver.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>

#include "classlib/gui/data/SavePictureAction.h"

void PictureSaver::AddMenu(QMainWindow& window) {
    QMenu* menu = window.menuBar()->addMenu(MENU);
    QAction* save = menu->addAction(ITEM);
    save->setObjectName("SavePicture");
    QObject::connect(save, &QAction::triggered, &window, [&window] { Save(window); });
}

int PictureSaver::Save(QWidget& window) {
    return SavePictureAction::ChooseAndSave(window, QDir::currentPath().toStdString(),
                                            {"Unable to save the picture ", "Error!"});
}
