/*
 * Paints the program's button pictures in code. Picture maps a name to a glyph and an up or down
 * state, and DrawTile paints a rounded gradient tile on the window colour. DrawTile then
 * translates the painter to the tile's corner, so each glyph painter draws in tile-local
 * coordinates. ProgramIcon reuses the unpressed visualize tile at four icon sizes.
 */
#include "classlib/gui/ButtonArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

enum class Glyph { Builder, Explore, Cluster, Visualize, None };

const QColor WINDOW_BACKGROUND(150, 150, 180);
// Side of the tile. When up it spans 4..142 and its shadow reaches 146; when down it spans 6..144,
// so the picture needs at least 146 pixels to show it whole.
constexpr double TILE = 138.0;

// Glyph::None, and any value outside the cases, falls through to a neutral grey.
QColor TileColour(Glyph g) {
    switch (g) {
        case Glyph::Builder:
            return QColor(46, 125, 107);
        case Glyph::Explore:
            return QColor(47, 95, 158);
        case Glyph::Cluster:
            return QColor(122, 74, 160);
        case Glyph::Visualize:
            return QColor(160, 50, 78);
        case Glyph::None:
            break;
    }
    return QColor(110, 110, 130);
}

// Raw text rows, an arrow, and the mining file as a drum.
void DrawBuilder(QPainter& p, const QColor& tile) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(14, 38, 44, 62), 4, 4);
    p.setBrush(tile.lighter(120));
    const double widths[] = {32, 24, 30, 20, 28, 16};
    // Six rows 8.5 pixels apart start at y 46, so the last begins at 88.5, inside the 38..100
    // page.
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(20, 46 + i * 8.5, widths[i], 3.5));

    p.setBrush(Qt::white);
    p.drawRect(QRectF(62, 65, 12, 8));
    QPolygonF head;
    head << QPointF(72, 57) << QPointF(86, 69) << QPointF(72, 81);
    p.drawPolygon(head);

    const QRectF body(90, 46, 36, 48);
    QPainterPath drum;
    drum.addRect(body);
    // simplified() merges the rectangle and the bottom ellipse into one shape; without it the
    // default odd-even fill would leave their overlap as a hole.
    drum.addEllipse(QRectF(body.left(), body.bottom() - 7, body.width(), 14));
    p.drawPath(drum.simplified());
    QPen band(tile.lighter(120), 2.5);
    p.setPen(band);
    p.setBrush(Qt::NoBrush);
    for (double y : {62.0, 78.0})
        p.drawArc(QRectF(body.left(), y - 7, body.width(), 14), 180 * 16, 180 * 16);
    p.setPen(QPen(tile.darker(110), 2));
    p.setBrush(QColor(226, 242, 238));
    // The lid is drawn last so it covers the rectangle's top edge.
    p.drawEllipse(QRectF(body.left(), body.top() - 7, body.width(), 14));
}

// A histogram under a magnifying glass.
void DrawExplore(QPainter& p, const QColor& /*tile*/) {
    const QColor lens(255, 224, 138);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double heights[] = {30, 52, 40, 66};
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(22 + i * 20, 106 - heights[i], 14, heights[i]));
    p.drawRect(QRectF(16, 106, 98, 4));

    // The translucent fill lets the bars show through the lens.
    p.setBrush(QColor(255, 255, 255, 70));
    p.setPen(QPen(lens, 7));
    p.drawEllipse(QPointF(84, 58), 22, 22);
    p.setPen(QPen(lens, 11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(101, 75), QPointF(120, 96));
}

// Three groups of records around their centres.
void DrawCluster(QPainter& p, const QColor& /*tile*/) {
    struct Group {
        QPointF Centre;
        QColor Colour;
    };
    const Group groups[] = {{{42, 50}, Qt::white},
                            {{97, 54}, QColor(255, 224, 138)},
                            {{66, 100}, QColor(155, 231, 255)}};
    // The same seven offsets around each centre give every group one pattern, differing only in
    // colour and place.
    const QPointF offsets[] = {{-11, -6}, {2, -13}, {12, -3}, {-6, 9}, {8, 10}, {-14, 5}, {1, 1}};
    for (const Group& g : groups) {
        p.setBrush(QColor(255, 255, 255, 45));
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.5, Qt::DashLine));
        p.drawEllipse(g.Centre, 24, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(g.Colour);
        for (const QPointF& o : offsets)
            p.drawEllipse(g.Centre + o, 3.6, 3.6);
    }
}

// A map of cells coloured by segment, on the viewer's blue-to-red ramp.
void DrawVisualize(QPainter& p, const QColor& /*tile*/) {
    const QColor ramp[] = {QColor(0, 0, 255), QColor(0, 219, 255), QColor(0, 255, 72),
                           QColor(147, 255, 0), QColor(255, 144, 0)};
    // Each entry indexes ramp, so values must stay within 0..4.
    const int segments[6][6] = {{0, 0, 1, 1, 1, 2}, {0, 0, 1, 1, 2, 2}, {0, 3, 3, 1, 2, 2},
                                {3, 3, 3, 4, 4, 2}, {3, 3, 4, 4, 4, 4}, {3, 4, 4, 4, 4, 4}};
    const double cell = 15, left = 24, top = 24;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // A white border 4 pixels wide surrounds the 90-pixel grid.
    p.drawRoundedRect(QRectF(left - 4, top - 4, 6 * cell + 8, 6 * cell + 8), 4, 4);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            p.setBrush(ramp[segments[r][c]]);
            // The half-pixel inset and one-pixel-smaller cells leave a one-pixel white gap between
            // neighbours.
            p.drawRect(QRectF(left + c * cell + 0.5, top + r * cell + 0.5, cell - 1, cell - 1));
        }
    }
}

void DrawGlyph(QPainter& p, Glyph g, const QColor& tile) {
    switch (g) {
        case Glyph::Builder:
            DrawBuilder(p, tile);
            break;
        case Glyph::Explore:
            DrawExplore(p, tile);
            break;
        case Glyph::Cluster:
            DrawCluster(p, tile);
            break;
        case Glyph::Visualize:
            DrawVisualize(p, tile);
            break;
        case Glyph::None:
            break;
    }
}

// A rounded tile; raised with a drop shadow when up, sunk and shifted by two pixels when down.
QImage DrawTile(Glyph g, bool pressed) {
    QImage image(ButtonArt::SIZE, ButtonArt::SIZE, QImage::Format_RGB32);
    // The format has no alpha, so the fill with the window colour makes the corners outside the
    // rounded tile blend with the window.
    image.fill(WINDOW_BACKGROUND);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tile = TileColour(g);
    const double shift = pressed ? 6 : 4;
    const QRectF rect(shift, shift, TILE, TILE);

    if (!pressed) {
        p.setPen(Qt::NoPen);
        // Three layers at offsets 4, 3 and 2, with alpha 28, 56 and 84, stack into a shadow
        // darkest near the tile.
        for (int i = 3; i >= 1; --i) {
            p.setBrush(QColor(40, 40, 70, 28 * (4 - i)));
            p.drawRoundedRect(rect.translated(i + 1, i + 1), 16, 16);
        }
    }
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, pressed ? tile : tile.lighter(135));
    fill.setColorAt(1, pressed ? tile.darker(135) : tile.darker(110));
    p.setBrush(fill);
    p.setPen(QPen(tile.darker(pressed ? 170 : 150), 1.5));
    p.drawRoundedRect(rect, 16, 16);
    // Light from the top left: a highlight inside the upper edge, or a shade when sunk.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pressed ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 110), 2));
    p.drawRoundedRect(rect.adjusted(2.5, 2.5, -2.5, -2.5), 14, 14);

    // save and restore keep the translation and opacity from reaching later drawing; end() must
    // come before the image is converted.
    p.save();
    p.translate(rect.topLeft());
    if (pressed)
        p.setOpacity(0.92);
    DrawGlyph(p, g, tile);
    p.restore();
    p.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace

// Prefixes are tested in turn, a later match overriding an earlier one; for example "CLUSTERDOWN"
// gives the pressed cluster tile, and an unknown name gives the grey tile with no glyph.
QImage ButtonArt::Picture(const QString& name) {
    const bool pressed = name.endsWith("DOWN");
    Glyph g = Glyph::None;
    if (name.startsWith("BUILDER"))
        g = Glyph::Builder;
    if (name.startsWith("EXPLORE"))
        g = Glyph::Explore;
    if (name.startsWith("CLUSTER"))
        g = Glyph::Cluster;
    if (name.startsWith("VISUALIZE"))
        g = Glyph::Visualize;
    return DrawTile(g, pressed);
}

QIcon ButtonArt::ProgramIcon() {
    QIcon icon;
    // The copy takes the top left 150 pixels, which hold the tile and its shadow, and each icon
    // size is scaled smoothly from it.
    const QImage big = Picture("VISUALIZEUP").copy(0, 0, 150, 150);
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(QPixmap::fromImage(
            big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    return icon;
}
