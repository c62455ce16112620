#pragma once

class QMainWindow;
class QMenuBar;
class QWidget;

// "Save Picture..." in a map window's "Window" menu: the window as PNG or SVG, at its size or
// a larger one, to a file the user chooses (the context menu's road, SavePictureAction).
class PictureSaver {
  public:
    static constexpr const char* MENU = "Window";
    static constexpr const char* ITEM = "Save Picture...";

    // Adds the menu to the window's menu bar.
    static void AddMenu(QMainWindow& window);
    // The same menu on a menu bar of a window that is not a main window.
    static void AddMenu(QMenuBar& bar, QWidget& window);
    // Asks for a file and a size, starting in the current directory, and saves the picture.
    // 0 saved; 1 cancelled; -1 not written (the user is told "Unable to save the picture %s").
    static int Save(QWidget& window);
};
