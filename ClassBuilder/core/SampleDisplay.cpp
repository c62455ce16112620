/*
 * Maps a BuildLayout's variables to pixels of the sample display and maps mouse pixels back.
 * SetGeometry fixes the rectangle and the character cell and resets the marker row. MarkBoundaries
 * writes the boundary pixels into that row, and the hit tests read the same row or the same column
 * arithmetic. Scene turns the layout, the visible sample lines and the markers into a
 * DisplayScene. The markers hold positions for the FirstVisibleColumn that was in force when
 * MarkBoundaries ran.
 */
#include "ClassBuilder/core/SampleDisplay.h"

#include <algorithm>
#include <cstdlib>

void SampleDisplay::SetGeometry(const DisplayRect& rect, int charWidth, int lineHeight) {
    Rect_ = rect;
    // Both sizes are kept at 1 or more, so the divisions in WidthInChars_ and ColumnAt never
    // divide by zero.
    CharWidth_ = std::max(1, charWidth);
    LineHeight_ = std::max(1, lineHeight);
    // Example: Left 25, Right 525 and a character width of 8 give (500 - 10) / 8 = 61 columns.
    WidthInChars_ = std::max(0, (Rect_.Right - Rect_.Left - 2 * MARGIN) / CharWidth_);
    // One zero entry per pixel column, Right included. The add line is cleared here too.
    Markers_.assign(static_cast<std::size_t>(std::max(0, Rect_.Right - Rect_.Left + 1)), 0);
}

int SampleDisplay::BoundaryX(int endOffset) const {
    // Example: Left 25, FirstVisibleColumn 10, endOffset 14 and a width of 8 give 25 + 5 + 4 * 8 =
    // 62.
    return Rect_.Left + MARGIN + (endOffset - FirstVisibleColumn) * CharWidth_;
}

int SampleDisplay::ColumnAt(int x) const {
    // This leaves out MARGIN. Pixel 62 of the example above gives 37 / 8 + 10 = 14, the end column
    // whose boundary lies there.
    return (x - Rect_.Left) / CharWidth_ + FirstVisibleColumn;
}

bool SampleDisplay::Inside(int x, int y) const {
    return Rect_.Top <= y && y <= Rect_.Bottom && Rect_.Left <= x && x <= Rect_.Right;
}

bool SampleDisplay::StrictlyInside(int x, int y) const {
    return Rect_.Top < y && y < Rect_.Bottom && Rect_.Left < x && x < Rect_.Right;
}

bool SampleDisplay::InHandleZone(int y) const {
    return Rect_.Top + 1 <= y && y <= Rect_.Top + HANDLE;
}

int SampleDisplay::Marker(int x) const {
    const int i = x - Rect_.Left;
    // A pixel outside the row reads as 0 (no marker), so the scans may step past the edges.
    if (i < 0 || i >= static_cast<int>(Markers_.size()))
        return 0;
    return Markers_[static_cast<std::size_t>(i)];
}

void SampleDisplay::SetMarker(int x, int value) {
    const int i = x - Rect_.Left;
    if (i >= 0 && i < static_cast<int>(Markers_.size()))
        Markers_[static_cast<std::size_t>(i)] = value;
}

void SampleDisplay::MarkBoundaries(const BuildLayout& layout) {
    // Only boundary markers are cleared, so an add line (1) survives.
    for (int& m : Markers_) {
        if (m == MARK_BOUNDARY)
            m = 0;
    }
    // Delimited columns are marked too: the user sees where each rendered column ends.
    for (int k = 0; k < layout.VariableCount; ++k) {
        // Only end columns strictly inside the visible width are marked. An end at the left edge
        // or at WidthInChars_ and beyond gets no marker.
        const int shown =
            layout.Variables[static_cast<std::size_t>(k)].EndOffset - FirstVisibleColumn;
        if (shown > 0 && shown < WidthInChars_)
            SetMarker(BoundaryX(shown + FirstVisibleColumn), MARK_BOUNDARY);
    }
}

int SampleDisplay::BoundaryNear(int x) const {
    int best = -1;
    // Searches outward from distance 0 to HANDLE. At each distance the left side is tried first,
    // so a tie goes to the left boundary.
    for (int d = 0; d <= HANDLE && best < 0; ++d) {
        if (Marker(x - d) == MARK_BOUNDARY)
            best = x - d;
        else if (Marker(x + d) == MARK_BOUNDARY)
            best = x + d;
    }
    return best;
}

int SampleDisplay::BoundaryLeftOf(int x) const {
    for (int p = x - 1; p >= Rect_.Left; --p) {
        if (Marker(p) == MARK_BOUNDARY)
            return p;
    }
    return -1;
}

int SampleDisplay::BoundaryRightOf(int x) const {
    for (int p = x + 1; p <= Rect_.Right; ++p) {
        if (Marker(p) == MARK_BOUNDARY)
            return p;
    }
    return -1;
}

int SampleDisplay::NearestBoundary(int x) const {
    int best = -1;
    for (int p = Rect_.Left; p <= Rect_.Right; ++p) {
        // The strict < keeps the leftmost of two boundaries that are equally near.
        if (Marker(p) == MARK_BOUNDARY && (best < 0 || std::abs(p - x) < std::abs(best - x)))
            best = p;
    }
    return best;
}

int SampleDisplay::AddLine(int* count) const {
    int found = -1;
    int n = 0;
    // Every add marker is counted, and the rightmost one is returned.
    for (int p = Rect_.Left; p <= Rect_.Right; ++p) {
        if (Marker(p) == MARK_ADD) {
            found = p;
            ++n;
        }
    }
    if (count)
        *count = n;
    return found;
}

int SampleDisplay::FindVariableAt(const BuildLayout& layout, int x, int y) const {
    if (!Inside(x, y))
        return -1;
    const int column = ColumnAt(x);
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        // EndOffset is inclusive here, so a column that is one variable's end and the next one's
        // begin goes to the earlier variable.
        if (v.BeginOffset <= column && column <= v.EndOffset)
            return k;
    }
    return -1;
}

DisplayScene SampleDisplay::Scene(const BuildLayout& layout, const std::string* lines, int first,
                                  int count, int current, int redLine, int addLine) const {
    DisplayScene scene;
    scene.Frame = Rect_;
    const int textTop = Rect_.Top + TEXT_TOP;
    // count serves as the end slot, exclusive, and each line's height is measured from first.
    for (int s = first; s < count; ++s) {
        const std::string& line = lines[s];
        const std::size_t from = static_cast<std::size_t>(FirstVisibleColumn);
        // A line no longer than FirstVisibleColumn is drawn as empty text.
        std::string shown = from < line.size()
                                ? line.substr(from, static_cast<std::size_t>(WidthInChars_))
                                : std::string();
        scene.Texts.push_back(
            {Rect_.Left + MARGIN, textTop + (s - first) * LineHeight_, std::move(shown)});
    }

    // Boundary lines start below the handle zone.
    const int lineTop = Rect_.Top + HANDLE + 1;
    for (int p = Rect_.Left; p <= Rect_.Right; ++p) {
        if (Marker(p) != MARK_BOUNDARY)
            continue;
        scene.Lines.push_back({p, lineTop, Rect_.Bottom, DISPLAY_BLACK});
        // Only a fixed layout's boundaries are dragged: only they have handles.
        if (layout.FixedMode) {
            scene.Handles.push_back({p,
                                     {p - HANDLE, Rect_.Top + 1, p + HANDLE, Rect_.Top + 1, p,
                                      Rect_.Top + HANDLE + 1}});
        }
    }

    if (current >= 0 && current < layout.VariableCount) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(current)];
        const int lastVisible = FirstVisibleColumn + WidthInChars_;
        // The band is drawn only when the variable overlaps the visible columns. It is clipped to
        // them, and x0 starts one pixel right of the left boundary line.
        if (v.EndOffset > FirstVisibleColumn && v.BeginOffset < lastVisible) {
            const int x0 = BoundaryX(std::max(v.BeginOffset, FirstVisibleColumn)) + 1;
            const int x1 = BoundaryX(std::min(v.EndOffset, lastVisible));
            scene.Bands.push_back({x0, x1, Rect_.Top + 1, Rect_.Bottom,
                                   v.Type == TYPE_SKIP ? HIGHLIGHT_SKIP : HIGHLIGHT_KEPT});
        }
    }
    // The marks are pushed last, so the window draws them over the band.
    if (redLine >= 0)
        scene.Marks.push_back({redLine, lineTop, Rect_.Bottom, DISPLAY_RED});
    if (addLine >= 0)
        scene.Marks.push_back({addLine, lineTop, Rect_.Bottom, DISPLAY_BLACK});
    return scene;
}

std::string SampleDisplay::NamesLine(const BuildLayout& layout) {
    std::string line;
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        // Variables with a negative begin or with no width add nothing.
        if (v.BeginOffset < 0 || v.EndOffset <= v.BeginOffset)
            continue;
        const auto begin = static_cast<std::size_t>(v.BeginOffset);
        const auto end = static_cast<std::size_t>(v.EndOffset);
        if (line.size() < end)
            line.resize(end, ' ');
        // To the right of the column, as the rendered values are; cut to the column's width.
        const std::size_t shown = std::min(v.Name.size(), end - begin);
        // Example: Begin 0, End 6 and the name Income12 give shown 6, so positions 0 to 5 hold
        // Income. A name shorter than the column ends at the column's end.
        line.replace(end - shown, shown, v.Name.substr(0, shown));
    }
    return line;
}

// Example: a client area of 600 by 400 gives Left 25, Right 575, Bottom 320 and Top 140.
DisplayRect SampleDisplay::RectFor(int clientWidth, int clientHeight) {
    DisplayRect r;
    r.Left = 25;
    r.Right = r.Left + clientWidth - 50;
    r.Bottom = clientHeight - 80;
    r.Top = r.Bottom - 180;
    return r;
}
