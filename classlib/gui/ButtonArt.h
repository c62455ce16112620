#pragma once
#include <QIcon>
#include <QImage>
#include <QString>

// The control center's pictures, drawn at start rather than loaded: 152 x 152, 24-bit, of
// which a button shows the top-left 150 x 150. Names as the button table uses them
// ("BUILDERUP", "BUILDERDOWN", "EXPLOREUP", ..., "VISUALIZEDOWN"); an unknown name gives a
// plain tile. The same drawing gives the window icon.
class ButtonArt {
  public:
    static constexpr int SIZE = 152;
    static QImage Picture(const QString& name);
    static QIcon ProgramIcon();
};
