#include "classlib/gui/PictureButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(int id, QImage released, QImage pressed, QWidget* parent)
    : QWidget(parent), Id_(id), Released_(std::move(released)), Pressed_(std::move(pressed)) {
    setFixedSize(SIZE, SIZE);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button; Space or Enter then clicks it.
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::SetState(int state) {
    if (state == State_)
        return;
    State_ = state;
    update();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The pictures are two pixels larger than the button; the top-left part is shown.
    p.drawImage(QPoint(0, 0), State_ == 0 ? Pressed_ : Released_, QRect(0, 0, SIZE, SIZE));
    if (hasFocus() && KeyboardFocus_) {
        // The keyboard's place: a dotted frame just inside the picture's edge.
        QPen pen(Qt::black, 2, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(FOCUS_INSET, FOCUS_INSET, SIZE - 2 * FOCUS_INSET, SIZE - 2 * FOCUS_INSET);
    }
}

void PictureButton::focusInEvent(QFocusEvent* e) {
    // As with the system's buttons, the frame shows where the keyboard brought the focus, not
    // on a window that merely opened with it.
    KeyboardFocus_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(e);
    update();
}

void PictureButton::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

void PictureButton::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (OnClick)
                OnClick(Id_);
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

void PictureButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    SetState(0);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    if (State_ == 0 && rect().contains(e->position().toPoint())) {
        SetState(1);
        if (OnClick)
            OnClick(Id_);
    } else if (OnStrayRelease) {
        OnStrayRelease();
    }
}
