/*
 * Watches every Show event in the application. The first time a window owned by the main window is
 * shown, it is placed clear of the main window and the other owned windows still open, and it is
 * remembered in Placed_. Later shows of that window leave it where the user put it.
 */
#include "classlib/gui/WindowCascade.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <vector>

WindowCascade::WindowCascade(QWidget* main) : QObject(main), Main_(main) {
    qApp->installEventFilter(this);
}

WindowCascade::~WindowCascade() {
    qApp->removeEventFilter(this);
}

bool WindowCascade::Owned(const QWidget* window) const {
    // The main window itself, non-window widgets, modal dialogs and window types other than Window
    // or Dialog are never placed. Ownership is found by walking the parent chain up to Main_.
    if (!Main_ || window == Main_ || !window->isWindow() || window->isModal())
        return false;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w == Main_)
            return true;
    }
    return false;
}

QList<QWidget*> WindowCascade::OpenWindows() const {
    QList<QWidget*> open;
    for (const QPointer<QWidget>& w : Placed_) {
        if (w && w->isVisible() && Owned(w))
            open << w.data();
    }
    return open;
}

void WindowCascade::BringForward(QWidget* window) {
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

bool WindowCascade::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (Owned(window) && !Placed_.contains(window)) {
            Place(window);
            Placed_ << window;
        }
    }
    // Returns the base result, so the Show event still reaches the window.
    return QObject::eventFilter(watched, event);
}

QMargins WindowCascade::FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Equal rectangles mean the window has no frame yet, so GUESSED_FRAME is used.
    if (frame == client)
        return GUESSED_FRAME;
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

void WindowCascade::Place(QWidget* window) {
    const QScreen* screen = Main_->screen();
    if (!screen)
        return;
    // A window the window manager has not framed yet (the main window too, when a file opens
    // at start) will get a frame like the main window's, or the guessed one.
    const QMargins frame = FrameOf(Main_);
    const auto framed = [&](const QWidget* w) {
        const QRect r = w->frameGeometry() == w->geometry() ? w->geometry().marginsAdded(frame)
                                                            : w->frameGeometry();
        return RectOf(r);
    };
    // The main window always counts as occupied, along with every other visible owned window
    // except the one being placed.
    std::vector<WindowPlacement::Rect> open{framed(Main_)};
    for (QWidget* w : OpenWindows()) {
        if (w != window)
            open.push_back(framed(w));
    }
    // Space is sought for the framed size. Example: a 400 x 300 client with the guessed frame
    // needs 408 x 332.
    const QSize size = window->size().grownBy(frame);
    const WindowPlacement::Rect at = WindowPlacement::Place(RectOf(screen->availableGeometry()),
                                                            open, size.width(), size.height());
    // The window is created but not mapped yet: a move now places its client area, which the
    // frame will surround.
    window->move(at.X + frame.left(), at.Y + frame.top());
}
