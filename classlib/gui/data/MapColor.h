#pragma once
#include <QColor>
#include <cstdint>

// The libraries keep colours as red | green << 8 | blue << 16.
inline QColor MapColor(std::uint32_t rgb) {
    return QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF));
}
