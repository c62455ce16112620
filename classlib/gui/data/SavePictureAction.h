#pragma once
#include <QString>

class QWidget;

// "Save Picture..." on a window's context menu: asks the installed file chooser for a PNG name
// and saves the window's picture there.
class SavePictureAction {
  public:
    static constexpr const char* CAPTION = "Save Picture...";

    // Adds the action to the window's context menu (right button).
    static void AddTo(QWidget* window);
    // The picture of the window saved as PNG; false (logged) when the file cannot be written.
    static bool Save(QWidget* window, const QString& path);
    // What the action does: choose a name, then Save. False on cancel or a failed save.
    static bool ChooseAndSave(QWidget* window);
};
