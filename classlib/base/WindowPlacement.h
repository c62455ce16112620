#pragma once
#include <vector>

// Where a program's new window opens so that it is seen: on a free part of the screen beside
// the windows already open (the main window first), never under them. Frames included.
class WindowPlacement {
  public:
    struct Rect {
        int X = 0, Y = 0, Width = 0, Height = 0;
        int Right() const { return X + Width; }
        int Bottom() const { return Y + Height; }
        bool Intersects(const Rect& other) const;
        bool Inside(const Rect& area) const;
        bool operator==(const Rect&) const = default;
    };
    // The offset of windows cascaded when the screen has no free spot left.
    static constexpr int CASCADE_STEP = 30;

    // The rectangle of a width x height window on screen (the work area): the free spot
    // touching an open window's right or bottom edge (or the screen's top left) that is
    // highest, then leftmost. When none is free, the windows cascade from the screen's top
    // right (leftward and down by CASCADE_STEP per open window), kept on the screen.
    static Rect Place(const Rect& screen, const std::vector<Rect>& open, int width, int height);
};
