#pragma once
// The demo visualization file opened as the viewer opens it, and helpers to look at windows.
#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <string>

#include "classlib/gui/data/MapColor.h"
#include "classlib/visual/VisFile.h"
#include "tests/support/TestSupport.h"

namespace mapwindows {

inline std::string DemoFile() {
    return KOLVANE_SOURCE_DIR "/data/demo.bvf";
}

// Grabs a window as it is drawn now, and keeps a copy under build/screenshots/ to look at.
inline QImage Picture(QWidget& w, const std::string& name) {
    const QImage image = w.grab().toImage();
    const QString dir = QString(KOLVANE_BINARY_DIR) + "/screenshots";
    QDir().mkpath(dir);
    image.save(dir + "/" + QString::fromStdString(name) + ".png");
    return image;
}

inline QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace mapwindows
