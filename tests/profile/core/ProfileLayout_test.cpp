/*
 * Checks the static control tables of the profile screen, the filter window and the strings window
 * against their window sizes. Each control must lie inside its window and carry an accessible
 * name, and no nonzero id may appear twice. Controls other than groups must not overlap one
 * another. The file also pins the screen's pixel size, the control ids the explorer needs, and how
 * the pieces of a list item line up on the list's tab stops.
 */
#include "ClassProfile/core/ProfileLayout.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Half-open test: rectangles that only share an edge (a.X + a.W == b.X) do not count as
// overlapping.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

}  // namespace

TEST(ProfileLayout, EveryWindowsControlsFitApartAndAreNamed) {
    struct Window {
        const char* name;
        const std::vector<ControlEntry>& table;
        int width, height;
    } windows[] = {
        {"PROFILECTL", ProfileLayout::Screen(), ProfileLayout::ScreenWidth(),
         ProfileLayout::ScreenHeight()},
        {"FILTER", ProfileLayout::Filter(), ProfileLayout::FILTER_WIDTH,
         ProfileLayout::FILTER_HEIGHT},
        {"CHARSTRINGS", ProfileLayout::Strings(), ProfileLayout::STRINGS_WIDTH,
         ProfileLayout::STRINGS_HEIGHT},
    };
    for (const auto& w : windows) {
        std::set<int> ids;
        std::vector<const ControlEntry*> placed;
        for (const auto& control : w.table) {
            const ControlRect& r = control.Rect;
            // The right and bottom edges may reach the window's width and height exactly but not
            // pass them.
            EXPECT_TRUE(r.X >= 0 && r.Y >= 0 && r.X + r.W <= w.width && r.Y + r.H <= w.height)
                << w.name << " " << control.Caption << control.Id;
            EXPECT_FALSE(control.AccessibleName.empty()) << w.name << " " << control.Id;
            // Id 0 is exempt from the uniqueness check, so any number of controls may share it.
            if (control.Id != 0) {
                EXPECT_TRUE(ids.insert(control.Id).second) << w.name << " twice: " << control.Id;
            }
            // Groups frame other controls, so they are neither checked against earlier controls
            // nor kept in placed for later ones.
            if (control.Kind == ControlKind::Group)
                continue;
            for (const ControlEntry* other : placed)
                EXPECT_FALSE(Overlap(r, other->Rect))
                    << w.name << ": " << control.AccessibleName << " / " << other->AccessibleName;
            placed.push_back(&control);
        }
    }
}

TEST(ProfileLayout, ScreenIsTheDialogsSizeInPixels) {
    EXPECT_EQ(ProfileLayout::ScreenWidth(), 717);
    EXPECT_EQ(ProfileLayout::ScreenHeight(), 579);
    // Every control of the profile screen the explorer fills is there.
    for (int id :
         {1095, 1086, 1137, 1138, 1143, 1023, 1047, 1041, 1123, 1122, 1019, 1134, 1022, 1135, 1024,
          1136, 1020, 1139, 1021, 1140, 1142, 1129, 1130, 1133, 1131, 1132, 1028, 1027, 1040})
        EXPECT_NE(ProfileLayout::Find(ProfileLayout::Screen(), id), nullptr) << id;
    for (int id : {1114, 1111, 1113, 1108, 1117, 1118})
        EXPECT_NE(ProfileLayout::Find(ProfileLayout::Filter(), id), nullptr) << id;
}

// Each value passed to PieceOffsets is where a piece ends, and each following piece starts at the
// next stop past it.
TEST(ProfileLayout, ListPiecesStartAtTheTabStops) {
    const std::vector<int> stops = ProfileLayout::ListTabStops();
    ASSERT_EQ(stops, (std::vector<int>{113, 203}));
    // "  Name\t\t 0.25": the empty piece at the first stop, the number at the second.
    EXPECT_EQ(ProfileLayout::PieceOffsets({50, 0, 40}), (std::vector<int>{0, 113, 203}));
    // A long name passes the first stop: its single tab reaches the second.
    EXPECT_EQ(ProfileLayout::PieceOffsets({150, 40}), (std::vector<int>{0, 203}));
    // Beyond the last stop a piece follows with a little room.
    EXPECT_EQ(ProfileLayout::PieceOffsets({250, 40}), (std::vector<int>{0, 258}));
}
