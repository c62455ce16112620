/*
 * Draws the Qt-free plot shapes with a QPainter; the helpers that change pen, brush or font save
 * and restore the painter around that change. Text shrinks its font through FitToWidth when needed
 * and then redraws itself once with no width limit.
 */
#include "classlib/gui/data/PlotPainter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Wide enough for any label the windows write; texts are placed, never wrapped.
constexpr int TEXT_ROOM = 2000;
}  // namespace

void PlotPainter::Box(QPainter& p, const PlotBox& box) {
    if (box.Rect.Width <= 0 || box.Rect.Height <= 0)
        return;
    if (box.Filled)
        p.fillRect(Rect(box.Rect), Color(box.Fill));
    Frame(p, box.Rect);
}

void PlotPainter::Boxes(QPainter& p, const std::vector<PlotBox>& boxes) {
    for (const PlotBox& b : boxes)
        Box(p, b);
}

void PlotPainter::Frame(QPainter& p, const PlotRect& r) {
    if (r.Width <= 0 || r.Height <= 0)
        return;
    p.save();
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen makes Qt's outline cover width+1 by height+1 pixels, so the minus one keeps
    // it on the box's own border pixels: a 10 x 10 box at (0, 0) is outlined from 0 to 9.
    p.drawRect(r.X, r.Y, r.Width - 1, r.Height - 1);
    p.restore();
}

QFont PlotPainter::FitToWidth(const QFont& font, const QString& text, int width) {
    QFont fitted = font;
    // Starts from the real pixel size, even for a point-sized font. A 14 px font whose text is too
    // wide tries 13, then 12 and so on, stopping at the first size that fits or at 6.
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > MIN_PIXELS && QFontMetrics(fitted).horizontalAdvance(text) > width)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void PlotPainter::Text(QPainter& p, const PlotText& text) {
    const QString shown = QString::fromStdString(text.Text);
    if (text.MaxWidth > 0 && p.fontMetrics().horizontalAdvance(shown) > text.MaxWidth) {
        p.save();
        p.setFont(FitToWidth(p.font(), shown, text.MaxWidth));
        PlotText fitted = text;
        fitted.MaxWidth = 0;
        Text(p, fitted);
        p.restore();
        return;
    }
    const int height = p.fontMetrics().height();
    QRect room;
    int align = Qt::AlignTop;
    // A wide one-line box placed so that X is the text's left edge, centre or right edge by
    // anchor, and Y is its top.
    switch (text.Anchor) {
        case TextAnchor::Left:
            room = QRect(text.X, text.Y, TEXT_ROOM, height);
            align |= Qt::AlignLeft;
            break;
        case TextAnchor::Center:
            room = QRect(text.X - TEXT_ROOM / 2, text.Y, TEXT_ROOM, height);
            align |= Qt::AlignHCenter;
            break;
        case TextAnchor::Right:
            room = QRect(text.X - TEXT_ROOM, text.Y, TEXT_ROOM, height);
            align |= Qt::AlignRight;
            break;
    }
    p.drawText(room, align, shown);
}

void PlotPainter::Texts(QPainter& p, const std::vector<PlotText>& texts) {
    for (const PlotText& t : texts)
        Text(p, t);
}

void PlotPainter::Line(QPainter& p, const PlotLine& line) {
    p.drawLine(line.X1, line.Y1, line.X2, line.Y2);
}

void PlotPainter::Pie(QPainter& p, const PiePlot::Pie& pie) {
    if (pie.Disc.Width <= 0)
        return;
    p.save();
    p.setPen(Qt::black);
    const QRect disc = Rect(pie.Disc);
    // The whole disc is filled in palette colour 0 first, so any part that no slice covers shows
    // that colour.
    p.setBrush(Color(PaletteColor(0)));
    p.drawEllipse(disc);
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    for (const PiePlot::Slice& s : pie.Slices) {
        p.setBrush(Color(s.Fill));
        // Slice angles run clockwise from twelve o'clock: a slice from 0 to 90 starts at 1440
        // (twelve o'clock for Qt) with span -1440, sweeping clockwise to three o'clock.
        const int start = static_cast<int>((90.0f - s.StartAngle) * 16.0f);
        const int span = -static_cast<int>((s.EndAngle - s.StartAngle) * 16.0f);
        p.drawPie(disc, start, span);
    }
    p.restore();
}
