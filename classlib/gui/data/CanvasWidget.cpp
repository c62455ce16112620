#include "classlib/gui/data/CanvasWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CanvasWidget::CanvasWidget(const QString& name, QWidget* parent) : QWidget(parent) {
    setAccessibleName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CanvasWidget::SetBackground(QWidget& widget, const QColor& color) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    if (!Handlers_.Paint)
        return;
    QPainter painter(this);
    Handlers_.Paint(painter);
}

void CanvasWidget::resizeEvent(QResizeEvent*) {
    if (Handlers_.Resized)
        Handlers_.Resized(width(), height());
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (Handlers_.MouseMoved)
        Handlers_.MouseMoved(p.x(), p.y());
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (Handlers_.Pressed)
        Handlers_.Pressed(event->button(), p.x(), p.y());
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
    if (!Handlers_.KeyPressed || !Handlers_.KeyPressed(event->key()))
        QWidget::keyPressEvent(event);
}
