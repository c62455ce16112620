#pragma once
#include <QFont>
#include <QString>

// A font of the face and pixel height, normal weight, neither italic, underlined nor struck
// out. Pixel heights keep layouts independent of the screen's DPI. Faces missing on the
// machine fall back through fontconfig ("Arial" becomes a metric-compatible face).
QFont CreateNamedFont(const QString& face, int height);
