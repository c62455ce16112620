#include "classlib/gui/CreateNamedFont.h"

#include <QFontMetrics>
#include <algorithm>

QFont CreateNamedFont(const QString& face, int height) {
    QFont font(face);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // The layouts reserve height for a whole line of text (ascent and descent), while a pixel
    // size is the letters' em, about an eighth smaller than the line.
    const int line = std::max(height, 1);
    int pixels = line;
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > line)
        font.setPixelSize(--pixels);
    return font;
}
