// The map view's event table, without a window.
#include "classlib/visual/MapViewEvents.h"

#include <gtest/gtest.h>

#include "classlib/visual/MapGeometry.h"

namespace {

using Kind = MapViewEvents::Kind;
using Actions = MapViewEvents::Actions;
using State = MapViewEvents::State;
// The selection a move over the map expects.
constexpr int NONE = MapViewEvents::NONE;

// A 4 x 4 map in 108 x 120: cells 20 x 25 from (14, 10). (59, 40) is in cell 6 (row 1,
// column 2); (2, 2) is off the map.
MapGeometry Geometry() {
    MapGeometry g(4);
    // The 4 x 20 = 80 wide grid from x 14 leaves 14 on the right, and 4 x 25 = 100 from y 10
    // leaves 10 below. For (59, 40): (59 - 14) / 20 = 2 and (40 - 10) / 25 = 1, so the cell is 1 x
    // 4 + 2 = 6.
    g.Resize(0, 0, 108, 120);
    return g;
}

// Compared exactly against the text Decide produces.
const std::string BOUNDARY_ERROR = "SysError 33 - VisKoh::Msgproc() - NULL Boundaries Window";
const std::string DISTANCE_ERROR = "SysError 32 - VisKoh::MsgProc() ProdWindow is NULL";

// Every window and the layer are present; only the two menu checks vary. Fields not named keep
// their defaults.
State Windows(bool boundaryChecked, bool distanceChecked) {
    return {.Side = 4,
            .LayerSet = true,
            .BoundaryChecked = boundaryChecked,
            .DistanceChecked = distanceChecked,
            .HasBoundary = true,
            .HasDistance = true,
            .HasWeights = true,
            .HasDivision = true};
}

// The pointer to member lets one helper clear any flag. Since s is taken by value, calls can be
// nested to clear two flags.
State Without(State s, bool State::*window) {
    s.*window = false;
    return s;
}

// Every mouse event stores the pointer position, so each expectation starts from this.
Actions Mouse(int x, int y) {
    Actions a;
    a.StoreMouse = true;
    a.MouseX = x;
    a.MouseY = y;
    return a;
}

Actions Selected(Actions a, int cell) {
    a.SetSelected = true;
    a.Selected = cell;
    return a;
}

struct Case {
    const char* What;
    State Given;
    MapViewEvents::Event Event;
    Actions Expected;
};

TEST(MapViewEvents, TheEventTable) {
    const MapGeometry g = Geometry();
    const State all = Windows(false, false);
    std::vector<Case> cases;
    {
        // A move over a cell clears the selection to NONE and sends cell 6 to the weights window.
        Actions a = Selected(Mouse(59, 40), NONE);
        a.WeightsCell = 6;
        cases.push_back({"move over a cell", all, {Kind::MouseMove, 59, 40}, a});
    }
    // Without a weights window, or before the layer is set, no cell is sent. Before the layer is
    // set the selection is untouched as well.
    cases.push_back({"move without weights window",
                     Without(all, &State::HasWeights),
                     {Kind::MouseMove, 59, 40},
                     Selected(Mouse(59, 40), NONE)});
    cases.push_back({"move before the layer is set",
                     Without(all, &State::LayerSet),
                     {Kind::MouseMove, 59, 40},
                     Mouse(59, 40)});
    cases.push_back({"move off the map", all, {Kind::MouseMove, 2, 2}, Mouse(2, 2)});
    cases.push_back(
        {"click with no overlay checked", all, {Kind::LeftButtonDown, 59, 40}, Mouse(59, 40)});
    {
        // push_back copies a, so the DistanceCell added below changes only the second case.
        Actions a = Mouse(59, 40);
        a.BoundaryCell = 6;
        a.ManualClick = 6;
        cases.push_back({"click, boundary map checked",
                         Windows(true, false),
                         {Kind::LeftButtonDown, 59, 40},
                         a});
        a.DistanceCell = 6;
        cases.push_back(
            {"click, both checked", Windows(true, true), {Kind::LeftButtonDown, 59, 40}, a});
    }
    cases.push_back({"click off the map, boundary map checked",
                     Windows(true, false),
                     {Kind::LeftButtonDown, 2, 2},
                     Mouse(2, 2)});
    {
        // A checked boundary map with no window gives an error message instead of BoundaryCell,
        // but the manual click still happens.
        Actions a = Mouse(59, 40);
        a.ManualClick = 6;
        a.Messages.push_back({BOUNDARY_ERROR, "Error!"});
        cases.push_back({"click, boundary map checked without its window",
                         Without(Windows(true, false), &State::HasBoundary),
                         {Kind::LeftButtonDown, 59, 40},
                         a});
    }
    {
        // Without the segmentation the boundary map still gets the cell, but a log line replaces
        // the manual click.
        Actions a = Mouse(59, 40);
        a.BoundaryCell = 6;
        a.LogLines.push_back("VisKoh::Msgproc() - NULL DivisionWindow\n");
        cases.push_back({"click without the segmentation",
                         Without(Windows(true, false), &State::HasDivision),
                         {Kind::LeftButtonDown, 59, 40},
                         a});
    }
    {
        // The distance map's box comes even off the map; the boundary map's only on a cell.
        Actions a = Mouse(2, 2);
        a.Messages.push_back({DISTANCE_ERROR, "Error!"});
        cases.push_back({"click off the map, distance map checked without its window",
                         Without(Windows(true, true), &State::HasDistance),
                         {Kind::LeftButtonDown, 2, 2},
                         a});
    }
    {
        State none =
            Without(Without(Windows(true, true), &State::HasDistance), &State::HasBoundary);
        Actions a = Mouse(59, 40);
        a.ManualClick = 6;
        // Both errors are expected, the boundary one first.
        a.Messages = {{BOUNDARY_ERROR, "Error!"}, {DISTANCE_ERROR, "Error!"}};
        cases.push_back(
            {"click, both checked, neither window", none, {Kind::LeftButtonDown, 59, 40}, a});
    }
    // The other button does nothing even with both maps checked; {} is the empty Actions.
    cases.push_back({"right button", Windows(true, true), {Kind::OtherButtonDown, 59, 40}, {}});
    {
        Actions a;
        a.LogLines.push_back("Viskoh - keydown\n");
        cases.push_back({"key", all, {Kind::KeyDown}, a});
    }
    {
        // A tracked event carries column then row and stores -1, -1 as the mouse position.
        Actions a = Selected(Mouse(-1, -1), 6);
        a.TrackCell = 6;
        cases.push_back({"tracked (column 2, row 1), no windows",
                         {.Side = 4, .LayerSet = true},
                         {Kind::Tracked, 2, 1},
                         a});
        a.DivisionSelected = a.BoundaryCell = a.WeightsCell = a.DistanceCell = 6;
        cases.push_back({"tracked, every window", all, {Kind::Tracked, 2, 1}, a});
    }
    {
        // column + row x side: a column past the side still names a cell of the map.
        Actions a = Selected(Mouse(-1, -1), 5);
        a.TrackCell = 5;
        cases.push_back({"tracked (5, 0)", {.Side = 4}, {Kind::Tracked, 5, 0}, a});
    }
    // Row 4 gives 0 + 4 x 4 = 16, one past the last cell 15. Column -1 falls before cell 0. Both
    // yield no actions at all.
    cases.push_back({"tracked past the last cell", all, {Kind::Tracked, 0, 4}, {}});
    cases.push_back({"tracked before the first cell", all, {Kind::Tracked, -1, 0}, {}});
    {
        // A click with no segmentation only selects the cell; with it, a manual click follows.
        Actions a = Selected(Mouse(-1, -1), 6);
        cases.push_back({"clicked without the segmentation",
                         Without(all, &State::HasDivision),
                         {Kind::Clicked, 2, 1},
                         a});
        a.ManualClick = 6;
        cases.push_back({"clicked", all, {Kind::Clicked, 2, 1}, a});
    }
    // Row 4 gives 3 + 4 x 4 = 19, which is off the map.
    cases.push_back({"clicked off the map", all, {Kind::Clicked, 3, 3 + 1}, {}});

    // Decide is given only the state, the geometry and the event, so each case stands alone. The
    // whole Actions value must match.
    for (const Case& c : cases)
        EXPECT_EQ(MapViewEvents::Decide(c.Given, g, c.Event), c.Expected) << c.What;
}

}  // namespace
