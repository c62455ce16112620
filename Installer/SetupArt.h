#pragma once
#include <QIcon>
#include <QImage>
#include <QString>

// The installer's pictures, drawn at start: "SEGMENTS" (200 x 211, a segmented map),
// "COUNTS" (190 x 238, hit counts), "FREQUENCY" and "CHARVAR" (152 x 152, a histogram and a
// category pie). An unknown name gives an empty image.
class SetupArt {
  public:
    static QImage Picture(const QString& name);
    static QIcon ProgramIcon();
};
