#pragma once
#include <QSize>
#include <QString>
#include <string>

class QWidget;

// "Save Picture...": asks the installed file chooser for a name (PNG or SVG by its extension,
// PNG when it has neither), then the installed size chooser for the picture's size (the
// window's or larger), and saves the window painted at that size.
class SavePictureAction {
  public:
    static constexpr const char* CAPTION = "Save Picture...";
    // The chooser's wildcard: both formats.
    static constexpr const char* PATTERN = "*.png *.svg";

    // How a failed save is told: the text followed by the path, under the caption.
    struct Failure {
        const char* Text;
        const char* Caption;
    };

    // Adds the action to the window's context menu (right button).
    static void AddTo(QWidget* window);
    // The window's picture at size saved to path; false (logged) when the file cannot be written.
    static bool Save(QWidget* window, const QString& path, QSize size);
    static bool Save(QWidget* window, const QString& path);
    // What the action does: choose a name and a size, then Save. False on cancel or a failed
    // save (told as "Unable to save the picture as <path>", "Note:").
    static bool ChooseAndSave(QWidget* window);
    // The same road for any entry point, starting the chooser in directory (none: the current
    // one). 0 saved; 1 cancelled; -1 not written (told as failure says).
    static int ChooseAndSave(QWidget& window, const std::string& directory, const Failure& failure);
};
