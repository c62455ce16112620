#pragma once
#include <QImage>
#include <QString>

class QWidget;

// KOLVANE_SCREENSHOT=<file.png>: the program starts as usual (and runs its KOLVANE_SCRIPT, if
// any, to the end); once its event queue is idle the
// main window, with the child windows it has open drawn at their places, is saved to that file
// and the program exits 0 (1, with a log line, when the file cannot be written).
class WindowScreenshot {
  public:
    static constexpr const char* VARIABLE = "KOLVANE_SCREENSHOT";

    // Does nothing unless the variable names a file; returns whether a screenshot is pending.
    static bool Arm(QWidget* window);
    // The window's picture with its visible child windows (dialogs, tool windows) where they
    // lie, over it or beside it (the picture grows to hold them).
    static QImage Grab(QWidget* window);
    // Grab() saved as PNG; false when the file could not be written.
    static bool Save(QWidget* window, const QString& path);
};
