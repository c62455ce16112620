/*
 * Paints the controller's display scene in a child widget of the dialog. A press action becomes a
 * click at the last pointer position over it. The scene is given in dialog coordinates, so
 * painting shifts by the widget's position and Press shifts the other way.
 */
#include "ClassBuilder/SampleDisplayWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "ClassBuilder/core/BuilderController.h"
#include "classlib/gui/AccessibleButton.h"

namespace {

QColor ToColor(unsigned colour) {
    // The low byte is red, the next green and the third blue: 0x00FF0000 gives pure blue.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

SampleDisplayWidget::SampleDisplayWidget(BuilderController& controller, const QFont& font,
                                         int charWidth, QWidget* dialog)
    : QWidget(dialog),
      Controller_(controller),
      Font_(font),
      CharWidth_(charWidth),
      Ascent_(QFontMetrics(font).ascent()) {
    setObjectName("SampleDisplay");
    setMouseTracking(true);
    ExposeAsButton(this, NAME, [this] { Press(); });
}

QPoint SampleDisplayWidget::PressPoint() const {
    // Pointer_ starts at (-1, -1), outside the rect, so the centre is used until the pointer has
    // moved over the widget.
    return rect().contains(Pointer_) ? Pointer_ : rect().center();
}

void SampleDisplayWidget::Press() {
    const QPoint p = ToClient(PressPoint());
    Controller_.MousePress(p.x(), p.y());
    // A press followed at once by a release at the same point is what the controller gets from a
    // real click.
    Controller_.MouseRelease(p.x(), p.y());
}

void SampleDisplayWidget::paintEvent(QPaintEvent*) {
    const DisplayScene scene = Controller_.Scene();
    const DisplayRect& r = scene.Frame;
    QPainter painter(this);
    painter.translate(-pos());
    // A black fill of the whole rect, then white inset by one pixel, leaves a one-pixel frame:
    // Left 10 and Right 20 give black over 11 pixels and white over the 9 from 11 to 19.
    painter.fillRect(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1, Qt::black);
    painter.fillRect(r.Left + 1, r.Top + 1, r.Right - r.Left - 1, r.Bottom - r.Top - 1, Qt::white);

    painter.setFont(Font_);
    painter.setPen(Qt::black);
    for (const DisplayText& t : scene.Texts) {
        // One glyph per cell keeps the text on the grid the boundaries and clicks use.
        for (int k = 0; k < static_cast<int>(t.Text.size()); ++k) {
            const char ch = t.Text[static_cast<std::size_t>(k)];
            if (ch != ' ')
                painter.drawText(t.X + k * CharWidth_, t.Y + Ascent_, QString(QChar(ch)));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const DisplayLine& l : scene.Lines)
        painter.fillRect(l.X, l.Top, 1, l.Bottom - l.Top, ToColor(l.Colour));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    for (const DisplayHandle& h : scene.Handles) {
        const QPoint points[3] = {
            {h.Points[0], h.Points[1]}, {h.Points[2], h.Points[3]}, {h.Points[4], h.Points[5]}};
        painter.drawPolygon(points, 3);
    }
    // Bands are XORed over the text, lines and handles already drawn, so they invert what lies
    // under them; Marks come after in normal mode and stay on top.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const DisplayBand& b : scene.Bands)
        painter.fillRect(b.X0, b.Top, b.X1 - b.X0, b.Bottom - b.Top, ToColor(b.Brush));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const DisplayLine& l : scene.Marks)
        painter.fillRect(l.X, l.Top, 1, l.Bottom - l.Top, ToColor(l.Colour));
}

void SampleDisplayWidget::mouseMoveEvent(QMouseEvent* e) {
    Pointer_ = e->position().toPoint();
    // The dialog routes the mouse: the event goes on to it, in its coordinates.
    e->ignore();
}
