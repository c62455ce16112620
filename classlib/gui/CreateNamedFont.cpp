#include "classlib/gui/CreateNamedFont.h"

QFont CreateNamedFont(const QString& face, int height) {
    QFont font(face);
    font.setPixelSize(height > 0 ? height : 1);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}
