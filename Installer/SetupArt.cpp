/*
 * Draws the installer's pictures in code, each on a white RGB32 canvas with a black 2-pixel frame.
 * Colours come from Ramp, which blends blue, cyan, green, yellow and red. Picture selects a
 * drawing by its name, and ProgramIcon shrinks the segment map to 32- and 16-pixel icons.
 */
#include "Installer/SetupArt.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace {

QColor Ramp(int i, int count) {
    // Blue - cyan - green - yellow - red, as the suite's colour tables.
    const double t = count > 1 ? double(i) / (count - 1) : 0.0;
    const double s = t * 4.0;
    // The clamp keeps t = 1 (s = 4) in the last stretch with f = 255, which is pure red. For
    // example, i = 2 of 5 gives t 0.5, s 2, stretch 2 and f 0, which is green (0, 255, 0).
    const int stretch = std::min(3, int(s));
    // Adding 0.5 before truncating rounds f to the nearest whole step.
    const int f = int((s - stretch) * 255.0 + 0.5);
    switch (stretch) {
        case 0:
            return QColor(0, f, 255);
        case 1:
            return QColor(0, 255, 255 - f);
        case 2:
            return QColor(f, 255, 0);
        default:
            return QColor(255, 255 - f, 0);
    }
}

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Frame(QPainter& p, const QImage& image) {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // The outline is inset by one pixel so that the 2-pixel pen, centred on it, stays inside the
    // image edge.
    p.drawRect(QRect(1, 1, image.width() - 2, image.height() - 2));
}

// A 10 x 10 map in five segments, blocks of colour with darker borders.
QImage Segments() {
    QImage image = Canvas(200, 211);
    QPainter p(&image);
    const int side = 10;
    const int cell = 18;
    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
            // row / 4 gives 0 to 2, col / 5 gives 0 or 1, and rows 8 and 9 add one more. For
            // example, row 9, col 7 gives 2 × 2 + 1 + 1 = 6, and the % 5 below wraps that to
            // colour 1.
            const int segment = (row / 4) * 2 + (col / 5) + (row > 7 ? 1 : 0);
            // Each cell is filled 2 pixels smaller than its pitch, so the white canvas shows
            // between the blocks.
            p.fillRect(QRect(10 + col * cell, 16 + row * cell, cell - 2, cell - 2),
                       Ramp(segment % 5, 5));
        }
    }
    Frame(p, image);
    return image;
}

// Hit counts per cell: darker squares for more hits, with a count scale below.
QImage Counts() {
    QImage image = Canvas(190, 238);
    QPainter p(&image);
    const int side = 8;
    const int cell = 20;
    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
            // The counts repeat from 0 to 8 and map onto a 9-step ramp, from blue for 0 to red for
            // 8. For example, row 1, col 1 gives 20 % 9 = 2.
            const int hits = (row * 7 + col * 13) % 9;
            p.fillRect(QRect(15 + col * cell, 15 + row * cell, cell - 2, cell - 2), Ramp(hits, 9));
        }
    }
    for (int i = 0; i < 9; ++i)
        p.fillRect(QRect(15 + i * 18, 190, 16, 30), Ramp(i, 9));
    Frame(p, image);
    return image;
}

QImage Frequency() {
    QImage image = Canvas(152, 152);
    QPainter p(&image);
    static constexpr std::array<int, 10> bars = {12, 30, 55, 85, 110, 118, 96, 64, 36, 16};
    for (int i = 0; i < int(bars.size()); ++i)
        p.fillRect(QRect(16 + i * 12, 136 - bars[i], 10, bars[i]), QColor(0, 0, 160));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(12, 136, 140, 136);
    p.drawLine(12, 136, 12, 12);
    Frame(p, image);
    return image;
}

QImage CharVar() {
    QImage image = Canvas(152, 152);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static constexpr std::array<int, 5> parts = {120, 90, 70, 50, 30};
    // Qt measures pie angles in sixteenths of a degree. Starting at 90 × 16 puts the first slice
    // at 12 o'clock, and the slices follow counter-clockwise; the parts sum to 360, so the pie
    // closes.
    int start = 90 * 16;
    const QRect box(16, 16, 120, 120);
    for (int i = 0; i < int(parts.size()); ++i) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Ramp(i, int(parts.size())));
        p.drawPie(box, start, parts[i] * 16);
        start += parts[i] * 16;
    }
    // Antialiasing is switched off again so that the frame is drawn as sharply as in the other
    // pictures.
    p.setRenderHint(QPainter::Antialiasing, false);
    Frame(p, image);
    return image;
}

}  // namespace

QImage SetupArt::Picture(const QString& name) {
    if (name == "SEGMENTS")
        return Segments();
    if (name == "COUNTS")
        return Counts();
    if (name == "FREQUENCY")
        return Frequency();
    if (name == "CHARVAR")
        return CharVar();
    // Any other name gives a null image, which AddPicture sizes to nothing.
    return {};
}

QIcon SetupArt::ProgramIcon() {
    QIcon icon;
    const QImage picture = Segments();
    // Both sizes go into one icon so that Qt can pick one. The 200 × 211 picture is squeezed to a
    // square because the aspect ratio is ignored.
    icon.addPixmap(QPixmap::fromImage(
        picture.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    icon.addPixmap(QPixmap::fromImage(
        picture.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return icon;
}
