#include "classlib/gui/PictureButton.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(int id, QImage released, QImage pressed, QWidget* parent)
    : QWidget(parent), Id_(id), Released_(std::move(released)), Pressed_(std::move(pressed)) {
    setFixedSize(SIZE, SIZE);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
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
