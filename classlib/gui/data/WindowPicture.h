#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <string>

class QWidget;

// A window's picture at a chosen size. The window is laid out and painted at that size (its
// paint arithmetic sees the larger client area, so lines stay one pixel and texts keep their
// size), then given its own size back. Written as SVG when the name ends in ".svg", else PNG.
class WindowPicture {
  public:
    enum class Format { Png, Svg };

    // True on a window while it is laid out at a picture's size: a window whose resize rule
    // moves the user's view (the results grid scrolls back to its start) keeps the view then.
    static bool Rendering(const QWidget& window);

    // By the name's extension, in any letter case.
    static Format FormatOf(const std::string& path);
    // The name with ".png" added when it ends in neither extension.
    static std::string WithExtension(const std::string& path);

    // The window painted at size (at least its own size is not required: any size it accepts).
    static QImage Render(QWidget& window, QSize size);
    // Written through a side file, so a failed write leaves no half picture. False when the
    // file cannot be written.
    static bool Write(QWidget& window, QSize size, const QString& path);
};
