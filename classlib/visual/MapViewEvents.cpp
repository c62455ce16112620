/*
 * Turns one window event and a snapshot of the view's state into a set of actions, without acting
 * on them itself. Pointer events are mapped to cells through MapGeometry::HitTest. Tracked and
 * Clicked events carry the column and row directly. The caller performs the returned actions.
 */
#include "classlib/visual/MapViewEvents.h"

#include "classlib/visual/MapGeometry.h"

int MapViewEvents::ReportedCell(const State& state, const Event& event) {
    // X is the column and Y the row. With side 10, X 3 and Y 2 give cell 23.
    const int cell = event.X + event.Y * state.Side;
    return cell >= 0 && cell < state.Side * state.Side ? cell : NONE;
}

MapViewEvents::Actions MapViewEvents::Decide(const State& state, const MapGeometry& geometry,
                                             const Event& event) {
    Actions a;
    switch (event.What) {
        case Kind::MouseMove: {
            // Every mouse move stores the pointer, even when it lies off the map.
            a.StoreMouse = true;
            a.MouseX = event.X;
            a.MouseY = event.Y;
            const int cell = geometry.HitTest(event.X, event.Y);
            if (cell < 0 || !state.LayerSet)
                break;
            a.SetSelected = true;
            // Moving over a cell clears the selection, and updates the weights view only when one
            // exists.
            a.Selected = NONE;
            if (state.HasWeights)
                a.WeightsCell = cell;
            break;
        }
        case Kind::LeftButtonDown: {
            a.StoreMouse = true;
            a.MouseX = event.X;
            a.MouseY = event.Y;
            const int cell = geometry.HitTest(event.X, event.Y);
            // For a boundary click, the boundary window and the division window each get the cell
            // if present. Otherwise an error message or a log line is produced.
            if (state.BoundaryChecked && cell >= 0) {
                if (state.HasBoundary)
                    a.BoundaryCell = cell;
                else
                    a.Messages.push_back(
                        {"SysError 33 - VisKoh::Msgproc() - NULL Boundaries Window", "Error!"});
                if (state.HasDivision)
                    a.ManualClick = cell;
                else
                    a.LogLines.emplace_back("VisKoh::Msgproc() - NULL DivisionWindow\n");
            }
            if (state.DistanceChecked) {
                if (!state.HasDistance)
                    a.Messages.push_back(
                        {"SysError 32 - VisKoh::MsgProc() ProdWindow is NULL", "Error!"});
                else if (cell >= 0)
                    a.DistanceCell = cell;
            }
            break;
        }
        case Kind::OtherButtonDown:
            break;
        case Kind::KeyDown:
            a.LogLines.emplace_back("Viskoh - keydown\n");
            break;
        case Kind::Tracked:
        case Kind::Clicked: {
            const int cell = ReportedCell(state, event);
            if (cell == NONE)
                break;
            a.SetSelected = true;
            a.Selected = cell;
            a.StoreMouse = true;
            // The pointer is forgotten as (-1, -1), so StrictlyInside finds it in no cell.
            a.MouseX = a.MouseY = -1;
            // A click only passes the cell to the division window. A tracked cell is sent to every
            // window present.
            if (event.What == Kind::Clicked) {
                if (state.HasDivision)
                    a.ManualClick = cell;
                break;
            }
            if (state.HasDivision)
                a.DivisionSelected = cell;
            if (state.HasBoundary)
                a.BoundaryCell = cell;
            if (state.HasWeights)
                a.WeightsCell = cell;
            if (state.HasDistance)
                a.DistanceCell = cell;
            a.TrackCell = cell;
            break;
        }
    }
    return a;
}
