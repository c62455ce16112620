#pragma once
#include <QFont>
#include <QString>

// A font of the face whose line (ascent plus descent, QFontMetrics::height) is at most height
// pixels: the largest such pixel size. Normal weight, neither italic, underlined nor struck
// out. Pixel heights keep layouts independent of the screen's DPI. Faces missing on the
// machine fall back through fontconfig ("Arial" becomes a metric-compatible face).
QFont CreateNamedFont(const QString& face, int height);
