/*
 * Builds the control tables that the profile explorer's windows are drawn from, and answers
 * lookups and list-item layout over them. The profile screen's controls are given in dialog units
 * and go through Unit, which converts both edges with ProfileLayout::UnitsToX and UnitsToY. The
 * filter and strings windows are given directly in pixels through Pixel. Each table is built on
 * its first request and kept for the life of the program, so pointers returned by Find stay valid.
 * PieceOffsets places the tab-separated pieces of a variable-list item against the list's tab
 * stops.
 */
#include "ClassProfile/core/ProfileLayout.h"

using namespace ProfileControls;

namespace {

ControlEntry Pixel(int id, ControlKind kind, std::string caption, std::string name, int x, int y,
                   int w, int h) {
    ControlEntry control;
    control.Id = id;
    control.Kind = kind;
    control.Caption = std::move(caption);
    // An empty accessible name falls back to the caption, so buttons, check boxes and labels are
    // announced by their own text.
    control.AccessibleName = name.empty() ? control.Caption : std::move(name);
    control.Rect = {x, y, w, h};
    return control;
}

// A control placed in dialog units.
ControlEntry Unit(int id, ControlKind kind, std::string caption, std::string name, int x, int y,
                  int w, int h) {
    using L = ProfileLayout;
    // Converting the right and bottom edges and subtracting, rather than converting the size,
    // keeps neighbouring controls flush despite rounding. For example, x=10, w=40 gives a left
    // edge of 15, a right edge of UnitsToX(50)=75, and a width of 60.
    return Pixel(id, kind, std::move(caption), std::move(name), L::UnitsToX(x), L::UnitsToY(y),
                 L::UnitsToX(x + w) - L::UnitsToX(x), L::UnitsToY(y + h) - L::UnitsToY(y));
}

ControlEntry Group(const char* caption, int x, int y, int w, int h) {
    return Unit(0, ControlKind::Group, caption, "", x, y, w, h);
}
ControlEntry Label(const char* caption, int x, int y, int w) {
    // The label starts 2 units below the row's top and is 10 high, so its text sits inside the
    // 12-unit box on the same row.
    return Unit(0, ControlKind::Label, caption, "", x, y + 2, w, 10);
}
ControlEntry Box(int id, ControlKind kind, const char* name, int x, int y, int w) {
    return Unit(id, kind, "", name, x, y, w, 12);
}

// A box and the label left of it, both named by the caption.
void Field(std::vector<ControlEntry>& t, const char* caption, int id, ControlKind kind, int labelX,
           int labelW, int boxX, int y, int boxW) {
    t.push_back(Label(caption, labelX, y, labelW));
    // The label keeps Id 0, while the box gets the caption as its accessible name, so the box is
    // announced by the text beside it.
    t.push_back(Box(id, kind, caption, boxX, y, boxW));
}

std::vector<ControlEntry> BuildScreen() {
    using K = ControlKind;
    std::vector<ControlEntry> t;
    t.push_back(Group("File Information", 4, 2, 470, 72));
    Field(t, "File Name", FILE_NAME, K::Value, 10, 40, 56, 14, 412);
    Field(t, "Comments", COMMENTS, K::Edit, 10, 40, 56, 32, 412);
    Field(t, "Rec. Count", REC_COUNT, K::Value, 10, 44, 56, 54, 80);
    Field(t, "Process ID", PROCESS_ID, K::Edit, 150, 44, 196, 54, 80);
    Field(t, "Ref", REFERENCE, K::Edit, 292, 18, 312, 54, 156);

    t.push_back(Group("Variable Information", 4, 78, 470, 66));
    Field(t, "Name", NAME, K::Edit, 10, 40, 56, 90, 200);
    Field(t, "Type", TYPE, K::Value, 270, 24, 296, 90, 60);
    Field(t, "Desc", DESCRIPTION, K::Edit, 10, 40, 56, 108, 412);
    Field(t, "Missing", MISSING, K::Value, 10, 40, 56, 126, 80);
    Field(t, "Invalid", INVALID, K::Value, 150, 44, 196, 126, 80);

    t.push_back(Group("Statistics", 4, 148, 230, 108));
    t.push_back(Label("Base", 64, 158, 80));
    t.push_back(Label("Adjusted", 150, 158, 80));
    // Each statistic has one caption and two value boxes, base and adjusted, laid out on the same
    // row.
    const struct {
        const char* caption;
        int base, adjusted;
    } rows[] = {{"Std. Dev", BASE_STD_DEV, ADJ_STD_DEV},
                {"Mean", BASE_MEAN, ADJ_MEAN},
                {"Variance", BASE_VARIANCE, ADJ_VARIANCE},
                {"Maximum", BASE_MAXIMUM, ADJ_MAXIMUM},
                {"Minimum", BASE_MINIMUM, ADJ_MINIMUM}};
    // Rows start at 172 and step by 16 units (172, 188, 204, 220, 236), so the last box ends at
    // 248, inside the group's bottom edge at 148+108=256.
    int y = 172;
    for (const auto& row : rows) {
        t.push_back(Label(row.caption, 10, y, 50));
        t.push_back(Box(row.base, K::Value, "", 62, y, 82));
        // The box was built with neither name nor caption, so its accessible name is set here to
        // tell the base box from the adjusted one.
        t.back().AccessibleName = std::string("Base ") + row.caption;
        t.push_back(Box(row.adjusted, K::Value, "", 148, y, 82));
        t.back().AccessibleName = std::string("Adjusted ") + row.caption;
        y += 16;
    }

    t.push_back(Group("Mining Variable", 240, 148, 234, 30));
    t.push_back(Unit(MINING_VARIABLE, K::Combo, "", "Mining Variable", 250, 160, 70, 12));

    t.push_back(Group("Filter Info for Variable", 240, 182, 234, 34));
    Field(t, "Delete/Subst", SUBSTITUTED, K::Value, 246, 56, 304, 196, 52);
    Field(t, "Delete/Subst. %", SUBSTITUTED_PERCENT, K::Value, 360, 60, 420, 196, 50);

    t.push_back(Group("Filter Info for File", 240, 220, 234, 36));
    Field(t, "Deleted", DELETED, K::Value, 246, 56, 304, 234, 52);
    Field(t, "Deleted %", DELETED_PERCENT, K::Value, 360, 60, 420, 234, 50);

    t.push_back(Group("Control", 4, 260, 470, 92));
    t.push_back(Unit(RESCAN, K::Button, "Rescan", "", 10, 274, 60, 16));
    t.push_back(Unit(PREVIOUS, K::Button, "Previous", "", 10, 296, 60, 16));
    t.push_back(Unit(NEXT, K::Button, "Next", "", 10, 318, 60, 16));
    t.push_back(Unit(VARIABLE_LIST, K::List, "", "Variables", 80, 272, 388, 74));
    return t;
}

std::vector<ControlEntry> BuildFilter() {
    using K = ControlKind;
    std::vector<ControlEntry> t;
    t.push_back(Pixel(0, K::Label, "If Variable is:", "", 10, 8, 240, 18));
    t.push_back(Pixel(GREATER_THAN, K::Check, "Greater Than", "", 20, 30, 110, 22));
    t.push_back(Pixel(ABOVE_LIMIT, K::Edit, "", "Greater Than limit", 136, 30, 110, 22));
    t.push_back(Pixel(0, K::Label, "or", "", 20, 56, 40, 18));
    t.push_back(Pixel(LESS_THAN, K::Check, "Less Than", "", 20, 78, 110, 22));
    t.push_back(Pixel(BELOW_LIMIT, K::Edit, "", "Less Than limit", 136, 78, 110, 22));
    t.push_back(Pixel(0, K::Label, "or if variable is missing or invalid:", "", 10, 110, 240, 18));
    t.push_back(Pixel(USE_MEAN, K::Radio, "Use Variable Mean", "", 20, 134, 220, 22));
    t.push_back(Pixel(DELETE_RECORD, K::Radio, "Delete Record", "", 20, 162, 220, 22));
    return t;
}

std::vector<ControlEntry> BuildStrings() {
    using K = ControlKind;
    std::vector<ControlEntry> t;
    t.push_back(Pixel(0, K::Label, "Variations:", "", 10, 10, 80, 20));
    t.push_back(Pixel(VARIATIONS, K::Value, "", "Variations", 92, 10, 100, 20));
    t.push_back(Pixel(STRINGS_LIST, K::List, "", "Character Strings", 10, 38, 240, 272));
    return t;
}

}  // namespace

const std::vector<ControlEntry>& ProfileLayout::Screen() {
    // Built on the first call only; the static lasts until program end, which keeps references to
    // it and Find's pointers into it valid.
    static const std::vector<ControlEntry> table = BuildScreen();
    return table;
}

const std::vector<ControlEntry>& ProfileLayout::Filter() {
    static const std::vector<ControlEntry> table = BuildFilter();
    return table;
}

const std::vector<ControlEntry>& ProfileLayout::Strings() {
    static const std::vector<ControlEntry> table = BuildStrings();
    return table;
}

// Returns the first entry with that id. Groups and labels all carry 0, so looking up 0 gives the
// first of them. Each table is searched alone, so VARIATIONS and ADJ_VARIANCE sharing 1136 do not
// clash.
const ControlEntry* ProfileLayout::Find(const std::vector<ControlEntry>& table, int id) {
    for (const auto& control : table) {
        if (control.Id == id)
            return &control;
    }
    return nullptr;
}

std::vector<int> ProfileLayout::ListTabStops() {
    // With UnitsToX these stops come to 113 and 203 pixels.
    return {UnitsToX(75), UnitsToX(75 + 60)};
}

std::vector<int> ProfileLayout::PieceOffsets(const std::vector<int>& pieceWidths) {
    // A piece after a tab starts at the next stop beyond the text before it; past the last
    // stop the pieces follow one another with a blank's worth of room.
    const std::vector<int> stops = ListTabStops();
    std::vector<int> offsets;
    int x = 0;
    // Example with widths {50, 120, 30}: the first piece starts at 0 and x becomes 50. The second
    // piece moves to stop 113 and x becomes 233. No stop lies beyond 233, so the third piece
    // starts at 241, giving offsets {0, 113, 241}.
    for (std::size_t i = 0; i < pieceWidths.size(); ++i) {
        if (i > 0) {
            int next = x + 8;
            for (int stop : stops) {
                // The stop must lie strictly beyond x, so text ending exactly on a stop pushes the
                // next piece to the following stop.
                if (stop > x) {
                    next = stop;
                    break;
                }
            }
            x = next;
        }
        offsets.push_back(x);
        x += pieceWidths[i];
    }
    return offsets;
}
