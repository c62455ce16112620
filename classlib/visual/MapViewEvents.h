#pragma once
#include <string>
#include <vector>

class MapGeometry;

// The event table of the "Selection Counts" map view: what a mouse move, a button, a key or a
// report of the boundary map does, given what the view holds at that moment. The window hands
// its events here and carries out the actions returned, in the order of the fields below.
class MapViewEvents {
  public:
    // Report numbers of the boundary map: a cell tracked under the pointer, a cell clicked.
    static constexpr int MSG_BOUNDARY_TRACKED = 1028;
    static constexpr int MSG_BOUNDARY_CLICKED = 1029;
    static constexpr int NONE = -1;

    enum class Kind { MouseMove, LeftButtonDown, OtherButtonDown, KeyDown, Tracked, Clicked };

    // X and Y are the pointer's position; for Tracked and Clicked they are the column and row
    // the boundary map reports.
    struct Event {
        Kind What = Kind::MouseMove;
        int X = 0, Y = 0;
    };

    // What the view holds when the event arrives.
    struct State {
        int Side = 0;
        bool LayerSet = false;
        bool BoundaryChecked = false;  // "Boundary Map" in the View menu
        bool DistanceChecked = false;  // "Distance Map"
        bool HasBoundary = false;      // the overlay windows that exist
        bool HasDistance = false;
        bool HasWeights = false;
        bool HasDivision = false;  // the "Display Clusters" segmentation
    };

    struct Message {
        std::string Text, Caption;
        bool operator==(const Message&) const = default;
    };

    // NONE in a cell field: that step is not taken.
    struct Actions {
        bool StoreMouse = false;  // the last mouse position becomes (MouseX, MouseY)
        int MouseX = 0, MouseY = 0;
        bool SetSelected = false;  // the selected cell becomes Selected
        int Selected = NONE;
        int DivisionSelected = NONE;  // the segmentation's SetSelectedCell
        int BoundaryCell = NONE;      // the boundary map raises the walls around this cell
        int WeightsCell = NONE;       // the weights window shows this cell
        int DistanceCell = NONE;      // the distance map colours from this cell
        int ManualClick = NONE;       // the segmentation gets this cell as a manual click
        int TrackCell = NONE;         // the white frame moves to this cell
        std::vector<Message> Messages;
        std::vector<std::string> LogLines;
        bool operator==(const Actions&) const = default;
    };

    static Actions Decide(const State& state, const MapGeometry& geometry, const Event& event);

  private:
    // The cell a boundary-map report names: column + row x side, NONE off the map.
    static int ReportedCell(const State& state, const Event& event);
};
