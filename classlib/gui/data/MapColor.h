#pragma once
#include <QColor>
#include <QRect>
#include <cstdint>

#include "classlib/visual/GridLayout.h"

// The libraries keep colours as red | green << 8 | blue << 16.
inline QColor MapColor(std::uint32_t rgb) {
    return QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF));
}

// The pixels a library rectangle fills: its Right and Bottom lie just outside.
inline QRect FillArea(const GridLayout::Rect& r) {
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}
