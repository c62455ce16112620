/*
 * Builds the control tables of the two plot definition windows from rectangles given in dialog
 * units, converted to pixels by ProfileLayout. Each table is built on its first call into a
 * function-local static and returned by reference, so every caller shares that one copy for the
 * rest of the program's run.
 */
#include "ClassProfile/core/PlotLayout.h"

using namespace PlotControls;

namespace {

ControlRect Units(int x, int y, int w, int h) {
    using L = ProfileLayout;
    // The size comes from converting both corners and subtracting, not from converting w and h
    // alone. That way a shared edge maps to the same pixel in both neighbouring controls, and
    // rounding leaves no gaps or overlaps.
    return {L::UnitsToX(x), L::UnitsToY(y), L::UnitsToX(x + w) - L::UnitsToX(x),
            L::UnitsToY(y + h) - L::UnitsToY(y)};
}

ControlEntry Entry(int id, ControlKind kind, const char* caption, const char* name, int x, int y,
                   int w, int h) {
    ControlEntry control;
    control.Id = id;
    control.Kind = kind;
    control.Caption = caption;
    // An empty name falls back to the caption. Labels and buttons get their visible text as
    // accessible name, and edit boxes and lists, which have no caption, take the text of the label
    // beside them.
    control.AccessibleName = *name ? name : caption;
    control.Rect = Units(x, y, w, h);
    return control;
}

}  // namespace

const std::vector<ControlEntry>& PlotLayout::FrequencyDefinition() {
    static const std::vector<ControlEntry> table = {
        Entry(0, ControlKind::Group, "Plot Setup", "", 8, 6, 150, 92),
        Entry(0, ControlKind::Label, "X-Min", "", 18, 24, 40, 10),
        Entry(X_MIN, ControlKind::Edit, "", "X-Min", 62, 22, 86, 12),
        Entry(0, ControlKind::Label, "X-Max", "", 18, 44, 40, 10),
        Entry(X_MAX, ControlKind::Edit, "", "X-Max", 62, 42, 86, 12),
        Entry(0, ControlKind::Label, "Bin Count", "", 18, 64, 40, 10),
        Entry(BIN_COUNT, ControlKind::Edit, "", "Bin Count", 62, 62, 40, 12),
        Entry(0, ControlKind::Label, "Select Variable", "", 170, 6, 120, 10),
        Entry(VARIABLES, ControlKind::List, "", "Select Variable", 170, 18, 185, 192),
        Entry(PLOT, ControlKind::Button, "Plot", "", 18, 120, 56, 16),
        Entry(CLOSE, ControlKind::Button, "Close", "", 92, 120, 56, 16),
    };
    return table;
}

const std::vector<ControlEntry>& PlotLayout::ScatterDefinition() {
    static const std::vector<ControlEntry> table = {
        Entry(0, ControlKind::Group, "Plot Setup", "", 8, 6, 150, 72),
        Entry(X_AXIS_CHECK, ControlKind::Check, "X-Axis", "", 18, 22, 40, 12),
        Entry(X_AXIS, ControlKind::Edit, "", "X-Axis", 62, 22, 86, 12),
        Entry(Y_AXIS_CHECK, ControlKind::Check, "Y-Axis", "", 18, 44, 40, 12),
        Entry(Y_AXIS, ControlKind::Edit, "", "Y-Axis", 62, 44, 86, 12),
        Entry(0, ControlKind::Label, "Select Variables", "", 170, 6, 120, 10),
        Entry(VARIABLES, ControlKind::List, "", "Select Variables", 170, 18, 185, 192),
        Entry(PLOT_VARS, ControlKind::Button, "Plot", "", 18, 100, 56, 16),
        Entry(CLOSE, ControlKind::Button, "Close", "", 92, 100, 56, 16),
    };
    return table;
}

ControlRect PlotLayout::BinStepper() {
    // This sits at x 104, just right of the Bin Count box (62 + 40 = 102), on the same row and at
    // the same height.
    return Units(104, 62, 10, 12);
}
