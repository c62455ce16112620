#include "ClassProfile/core/ProfileLayout.h"

using namespace ProfileControls;

namespace {

// A control placed in dialog units.
ControlSpec Unit(int id, ControlKind kind, std::string caption, std::string name, int x, int y,
                 int w, int h) {
    ControlSpec spec;
    spec.Id = id;
    spec.Kind = kind;
    spec.Caption = std::move(caption);
    spec.AccessibleName = name.empty() ? spec.Caption : std::move(name);
    spec.Rect = {ProfileLayout::UnitsToX(x), ProfileLayout::UnitsToY(y),
                 ProfileLayout::UnitsToX(x + w) - ProfileLayout::UnitsToX(x),
                 ProfileLayout::UnitsToY(y + h) - ProfileLayout::UnitsToY(y)};
    return spec;
}

ControlSpec Pixel(int id, ControlKind kind, std::string caption, std::string name, int x, int y,
                  int w, int h) {
    ControlSpec spec;
    spec.Id = id;
    spec.Kind = kind;
    spec.Caption = std::move(caption);
    spec.AccessibleName = name.empty() ? spec.Caption : std::move(name);
    spec.Rect = {x, y, w, h};
    return spec;
}

ControlSpec Group(const char* caption, int x, int y, int w, int h) {
    return Unit(0, ControlKind::Group, caption, "", x, y, w, h);
}
ControlSpec Label(const char* caption, int x, int y, int w) {
    return Unit(0, ControlKind::Label, caption, "", x, y + 2, w, 10);
}
ControlSpec Box(int id, ControlKind kind, const char* name, int x, int y, int w) {
    return Unit(id, kind, "", name, x, y, w, 12);
}

std::vector<ControlSpec> BuildScreen() {
    using K = ControlKind;
    std::vector<ControlSpec> t;
    t.push_back(Group("File Information", 4, 2, 470, 72));
    t.push_back(Label("File Name", 10, 14, 40));
    t.push_back(Box(FILE_NAME, K::Value, "File Name", 56, 14, 412));
    t.push_back(Label("Comments", 10, 32, 40));
    t.push_back(Box(COMMENTS, K::Edit, "Comments", 56, 32, 412));
    t.push_back(Label("Rec. Count", 10, 54, 44));
    t.push_back(Box(REC_COUNT, K::Value, "Rec. Count", 56, 54, 80));
    t.push_back(Label("Process ID", 150, 54, 44));
    t.push_back(Box(PROCESS_ID, K::Edit, "Process ID", 196, 54, 80));
    t.push_back(Label("Ref", 292, 54, 18));
    t.push_back(Box(REFERENCE, K::Edit, "Ref", 312, 54, 156));

    t.push_back(Group("Variable Information", 4, 78, 470, 66));
    t.push_back(Label("Name", 10, 90, 40));
    t.push_back(Box(NAME, K::Edit, "Name", 56, 90, 200));
    t.push_back(Label("Type", 270, 90, 24));
    t.push_back(Box(TYPE, K::Value, "Type", 296, 90, 60));
    t.push_back(Label("Desc", 10, 108, 40));
    t.push_back(Box(DESCRIPTION, K::Edit, "Desc", 56, 108, 412));
    t.push_back(Label("Missing", 10, 126, 40));
    t.push_back(Box(MISSING, K::Value, "Missing", 56, 126, 80));
    t.push_back(Label("Invalid", 150, 126, 44));
    t.push_back(Box(INVALID, K::Value, "Invalid", 196, 126, 80));

    t.push_back(Group("Statistics", 4, 148, 230, 108));
    t.push_back(Label("Base", 64, 158, 80));
    t.push_back(Label("Adjusted", 150, 158, 80));
    const struct {
        const char* caption;
        int base, adjusted;
    } rows[] = {{"Std. Dev", BASE_STD_DEV, ADJ_STD_DEV},
                {"Mean", BASE_MEAN, ADJ_MEAN},
                {"Variance", BASE_VARIANCE, ADJ_VARIANCE},
                {"Maximum", BASE_MAXIMUM, ADJ_MAXIMUM},
                {"Minimum", BASE_MINIMUM, ADJ_MINIMUM}};
    int y = 172;
    for (const auto& row : rows) {
        t.push_back(Label(row.caption, 10, y, 50));
        t.push_back(Box(row.base, K::Value, "", 62, y, 82));
        t.back().AccessibleName = std::string("Base ") + row.caption;
        t.push_back(Box(row.adjusted, K::Value, "", 148, y, 82));
        t.back().AccessibleName = std::string("Adjusted ") + row.caption;
        y += 16;
    }

    t.push_back(Group("Mining Variable", 240, 148, 234, 30));
    t.push_back(Unit(MINING_VARIABLE, K::Combo, "", "Mining Variable", 250, 160, 70, 12));

    t.push_back(Group("Filter Info for Variable", 240, 182, 234, 34));
    t.push_back(Label("Delete/Subst", 246, 196, 56));
    t.push_back(Box(SUBSTITUTED, K::Value, "Delete/Subst", 304, 196, 52));
    t.push_back(Label("Delete/Subst. %", 360, 196, 60));
    t.push_back(Box(SUBSTITUTED_PERCENT, K::Value, "Delete/Subst. %", 420, 196, 50));

    t.push_back(Group("Filter Info for File", 240, 220, 234, 36));
    t.push_back(Label("Deleted", 246, 234, 56));
    t.push_back(Box(DELETED, K::Value, "Deleted", 304, 234, 52));
    t.push_back(Label("Deleted %", 360, 234, 60));
    t.push_back(Box(DELETED_PERCENT, K::Value, "Deleted %", 420, 234, 50));

    t.push_back(Group("Control", 4, 260, 470, 92));
    t.push_back(Unit(RESCAN, K::Button, "Rescan", "", 10, 274, 60, 16));
    t.push_back(Unit(PREVIOUS, K::Button, "Previous", "", 10, 296, 60, 16));
    t.push_back(Unit(NEXT, K::Button, "Next", "", 10, 318, 60, 16));
    t.push_back(Unit(VARIABLE_LIST, K::List, "", "Variables", 80, 272, 388, 74));
    return t;
}

std::vector<ControlSpec> BuildFilter() {
    using K = ControlKind;
    std::vector<ControlSpec> t;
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

std::vector<ControlSpec> BuildStrings() {
    using K = ControlKind;
    std::vector<ControlSpec> t;
    t.push_back(Pixel(0, K::Label, "Variations:", "", 10, 10, 80, 20));
    t.push_back(Pixel(VARIATIONS, K::Value, "", "Variations", 92, 10, 100, 20));
    t.push_back(Pixel(STRINGS_LIST, K::List, "", "Character Strings", 10, 38, 240, 272));
    return t;
}

}  // namespace

const std::vector<ControlSpec>& ProfileLayout::Screen() {
    static const std::vector<ControlSpec> table = BuildScreen();
    return table;
}

const std::vector<ControlSpec>& ProfileLayout::Filter() {
    static const std::vector<ControlSpec> table = BuildFilter();
    return table;
}

const std::vector<ControlSpec>& ProfileLayout::Strings() {
    static const std::vector<ControlSpec> table = BuildStrings();
    return table;
}

const ControlSpec* ProfileLayout::Find(const std::vector<ControlSpec>& table, int id) {
    for (const auto& spec : table) {
        if (spec.Id == id)
            return &spec;
    }
    return nullptr;
}

std::vector<int> ProfileLayout::ListTabStops() {
    return {UnitsToX(75), UnitsToX(75 + 60)};
}

std::vector<int> ProfileLayout::PieceOffsets(const std::vector<int>& pieceWidths) {
    // A piece after a tab starts at the next stop beyond the text before it; past the last
    // stop the pieces follow one another with a blank's worth of room.
    const std::vector<int> stops = ListTabStops();
    std::vector<int> offsets;
    int x = 0;
    for (std::size_t i = 0; i < pieceWidths.size(); ++i) {
        if (i > 0) {
            int next = x + 8;
            for (int stop : stops) {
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
