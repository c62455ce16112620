#pragma once
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "classlib/base/WindowPlacement.h"

// Opens a program's windows where they are seen: every window owned by the main window (not
// a modal dialog, not a popup) is placed on its first show beside the windows already open
// (WindowPlacement, on the main window's screen) and keeps its place when shown again.
class WindowCascade : public QObject {
  public:
    // Watches the application's windows until destroyed.
    explicit WindowCascade(QWidget* main);
    ~WindowCascade() override;

    // The visible windows main owns, main excluded, in the order they were first shown.
    QList<QWidget*> OpenWindows() const;
    // Shows the window, raises it and gives it the focus.
    static void BringForward(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The frame of a window the window manager has not framed yet, or of every window where
    // there is none (offscreen): a title bar and thin borders, kept clear all the same.
    static constexpr QMargins GUESSED_FRAME{4, 28, 4, 4};
    static QMargins FrameOf(const QWidget* window);
    bool Owned(const QWidget* window) const;
    void Place(QWidget* window);
    static WindowPlacement::Rect RectOf(const QRect& r) {
        return {r.x(), r.y(), r.width(), r.height()};
    }

    QPointer<QWidget> Main_;
    QList<QPointer<QWidget>> Placed_;
};
