/*
 * Puts a "Window" menu with a "Save Picture..." item on a window's menu bar. Triggering the item
 * runs the shared choose-and-save road, starting in the current directory and using this menu's
 * own failure text and caption.
 */
#include "classlib/gui/data/PictureSaver.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>

#include "classlib/gui/data/SavePictureAction.h"

void PictureSaver::AddMenu(QMainWindow& window) {
    AddMenu(*window.menuBar(), window);
}

void PictureSaver::AddMenu(QMenuBar& bar, QWidget& window) {
    QMenu* menu = bar.addMenu(MENU);
    QAction* save = menu->addAction(ITEM);
    save->setObjectName("SavePicture");
    QObject::connect(save, &QAction::triggered, &window, [&window] { Save(window); });
}

int PictureSaver::Save(QWidget& window) {
    return SavePictureAction::ChooseAndSave(window, QDir::currentPath().toStdString(),
                                            {"Unable to save the picture ", "Error!"});
}
