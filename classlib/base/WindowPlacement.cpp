#include "classlib/base/WindowPlacement.h"

#include <algorithm>
#include <optional>

bool WindowPlacement::Rect::Intersects(const Rect& other) const {
    return X < other.Right() && other.X < Right() && Y < other.Bottom() && other.Y < Bottom();
}

bool WindowPlacement::Rect::Inside(const Rect& area) const {
    return X >= area.X && Y >= area.Y && Right() <= area.Right() && Bottom() <= area.Bottom();
}

WindowPlacement::Rect WindowPlacement::Place(const Rect& screen, const std::vector<Rect>& open,
                                             int width, int height) {
    std::vector<Rect> candidates{{screen.X, screen.Y, width, height}};
    for (const Rect& r : open) {
        candidates.push_back({r.Right(), r.Y, width, height});
        candidates.push_back({r.X, r.Bottom(), width, height});
        // Below a window but against the screen's left edge, and right of it at the top.
        candidates.push_back({screen.X, r.Bottom(), width, height});
        candidates.push_back({r.Right(), screen.Y, width, height});
    }
    std::optional<Rect> best;
    for (const Rect& c : candidates) {
        if (!c.Inside(screen))
            continue;
        if (std::any_of(open.begin(), open.end(), [&](const Rect& r) { return c.Intersects(r); }))
            continue;
        if (!best || c.Y < best->Y || (c.Y == best->Y && c.X < best->X))
            best = c;
    }
    if (best)
        return *best;
    // From the right: the main window's labels and first columns, on its left, stay in view.
    const int step = CASCADE_STEP * int(open.size());
    const int x = std::max(screen.X, screen.Right() - width - step);
    const int y = std::max(screen.Y, std::min(screen.Y + step, screen.Bottom() - height));
    return {x, y, width, height};
}
