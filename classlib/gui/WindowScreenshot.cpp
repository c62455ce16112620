#include "classlib/gui/WindowScreenshot.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QRgb>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "classlib/base/Routines.h"
#include "classlib/gui/CommandScript.h"

namespace {

// Zero timers run once the events queued before them are handled; a few rounds let layouts,
// posted commands and the paints they cause settle before the picture is taken.
constexpr int IDLE_ROUNDS = 3;

// Around the windows where a picture shows several side by side.
constexpr QRgb DESKTOP_COLOR = qRgb(96, 96, 96);

void WhenIdle(QPointer<QWidget> window, QString path, int rounds) {
    QTimer::singleShot(0, qApp, [window, path, rounds] {
        QApplication::sendPostedEvents();
        if (rounds > 1) {
            WhenIdle(window, path, rounds - 1);
            return;
        }
        if (!window || !WindowScreenshot::Save(window, path)) {
            LogF("WindowScreenshot - unable to save %s\n", path.toLocal8Bit().constData());
            QApplication::exit(1);
            return;
        }
        QApplication::exit(0);
    });
}

}  // namespace

bool WindowScreenshot::Arm(QWidget* window) {
    const QString path = qEnvironmentVariable(VARIABLE);
    if (path.isEmpty() || !window)
        return false;
    // A steady caret: a blinking one is in the picture or not by the moment it is taken.
    QApplication::setCursorFlashTime(0);
    // A script drives the window to the state to be pictured first.
    QPointer<QWidget> target(window);
    CommandScript::WhenDone(window, [target, path] { WhenIdle(target, path, IDLE_ROUNDS); });
    return true;
}

QImage WindowScreenshot::Grab(QWidget* window) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    std::vector<QWidget*> owned;
    // The picture covers every window the main window owns, as they lie beside it on the
    // screen; what no window covers is the desktop's grey.
    QRect area(QPoint(0, 0), window->size());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || !w->parentWidget() || w->window() != w)
            continue;
        if (w->parentWidget()->window() != window)
            continue;
        owned.push_back(w);
        area |= QRect(w->mapToGlobal(QPoint(0, 0)) - origin, w->size());
    }
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(DESKTOP_COLOR);
    QPainter painter(&image);
    painter.drawPixmap(-area.topLeft(), window->grab());
    // The list of top-level windows has no order, and without a window system there is no
    // stacking to ask: dialogs go over the other windows, and within each kind the order is
    // fixed by title, so the same windows make the same picture every time.
    std::sort(owned.begin(), owned.end(), [](const QWidget* a, const QWidget* b) {
        const bool dialogA = a->windowType() == Qt::Dialog;
        const bool dialogB = b->windowType() == Qt::Dialog;
        if (dialogA != dialogB)
            return dialogB;
        return a->windowTitle() < b->windowTitle();
    });
    for (QWidget* w : owned)
        painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - origin - area.topLeft(), w->grab());
    painter.end();
    return image;
}

bool WindowScreenshot::Save(QWidget* window, const QString& path) {
    return Grab(window).save(path, "PNG");
}
