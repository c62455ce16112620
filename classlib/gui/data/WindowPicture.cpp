#include "classlib/gui/data/WindowPicture.h"

#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cctype>

namespace {

constexpr const char* RENDERING = "kolvaneRenderingPicture";

bool EndsWith(const std::string& path, const char* extension) {
    const std::string ext(extension);
    if (path.size() < ext.size())
        return false;
    return std::equal(
        ext.begin(), ext.end(), path.end() - std::ptrdiff_t(ext.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Runs paint with the window at size (as far as its size limits allow; paint gets the size it
// really has), then restores its size. A window not on the screen is kept from the window
// system meanwhile (the widgets alone are laid out at the picture's size). A window on the
// screen is resized as it is: hiding it from the window system takes its platform window
// down, and nothing brings that back, so the window would be gone for good; the window
// system's answers to both resizes come in order and end at its own size. Updates stay on, as
// render() skips children whose updates are off; the repaints the resizes ask for run later,
// at the window's own size.
template <class Paint>
void AtSize(QWidget& window, QSize size, Paint paint) {
    const QSize own = window.size();
    if (size == own) {
        paint(own);
        return;
    }
    const bool hidden = window.testAttribute(Qt::WA_DontShowOnScreen);
    const bool keepFromScreen = !window.isVisible() && !hidden;
    if (keepFromScreen)
        window.setAttribute(Qt::WA_DontShowOnScreen, true);
    window.setProperty(RENDERING, true);
    window.resize(size);
    paint(window.size());
    window.resize(own);
    window.setProperty(RENDERING, QVariant());
    if (keepFromScreen)
        window.setAttribute(Qt::WA_DontShowOnScreen, false);
}

}  // namespace

bool WindowPicture::Rendering(const QWidget& window) {
    return window.property(RENDERING).toBool();
}

WindowPicture::Format WindowPicture::FormatOf(const std::string& path) {
    return EndsWith(path, ".svg") ? Format::Svg : Format::Png;
}

std::string WindowPicture::WithExtension(const std::string& path) {
    if (EndsWith(path, ".png") || EndsWith(path, ".svg"))
        return path;
    return path + ".png";
}

QImage WindowPicture::Render(QWidget& window, QSize size) {
    QImage image;
    AtSize(window, size, [&](QSize actual) {
        image = QImage(actual, QImage::Format_RGB32);
        image.fill(window.palette().color(window.backgroundRole()));
        window.render(&image);
    });
    return image;
}

bool WindowPicture::Write(QWidget& window, QSize size, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = false;
    if (FormatOf(path.toStdString()) == Format::Svg) {
        AtSize(window, size, [&](QSize actual) {
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(actual);
            svg.setViewBox(QRect(QPoint(0, 0), actual));
            svg.setTitle(window.windowTitle());
            window.render(&svg);
        });
        written = file.error() == QFileDevice::NoError;
    } else {
        written = Render(window, size).save(&file, "PNG");
    }
    return written && file.commit();
}
