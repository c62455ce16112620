#pragma once
#include <QMainWindow>
#include <QPoint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classlib/visual/MapGeometry.h"
#include "classlib/visual/MapViewEvents.h"

class BoundaryWindow;
class CanvasWidget;
class DispClusters;
class DispError;
class DistanceWindow;
class ErrorPlotWindow;
class Layer;
class QAction;
class QPainter;
class WeightsWindow;

// The "Selection Counts" map view: the Kohonen map, each cell coloured by how many records it
// attracted (NeighborhoodCount, or HitCount with "Neighbor Counts" unchecked) in 40 slots,
// the segment centres crossed. Its "View" menu opens the overlays (weights, distance map,
// boundary map); moving over a cell shows its weights, and a click feeds the boundary map, the
// distance map and the manual segmentation.
class MapViewWindow : public QMainWindow {
  public:
    static constexpr int COMMAND_WEIGHTS = 1008;
    static constexpr int COMMAND_DISTANCE_MAP = 1009;
    static constexpr int COMMAND_BOUNDARY_MAP = 1010;
    static constexpr int COMMAND_NEIGHBOR_COUNTS = 1014;
    static constexpr QColor BACKGROUND = QColor(190, 190, 190);

    // Hidden at (250, 0), 320 x 400. division is the "Display Clusters" logic clicks go to.
    explicit MapViewWindow(DispClusters* division, QWidget* parent = nullptr);
    ~MapViewWindow() override;

    void SetMiningCount(int n);
    // 0, or -1 (logged) for an index past the mining count.
    int SetMiningName(int i, const std::string& name);
    // nullptr (logged) for an index outside 0..n-1.
    const std::string* GetMiningName(int i) const;
    int GetMiningCount() const { return MiningCount_; }
    void SetLayer(Layer* layer) { Layer_ = layer; }
    // Builds the map of side x side cells: slots, layout, menu and boundary window.
    void SetUp(int side, int miningCount);
    void SetBoundaryTracking(int flag);
    // 1 shows the map view and the overlays checked in "View"; 0 hides them all.
    void ShowView(int flag);

    // A "View" command as the menu gives it (the item's check state changes).
    void Command(int command);
    // What the boundary map reports: a tracked cell (1028) and a clicked cell (1029).
    void TrackedCell(int column, int row);
    void ClickedCell(int column, int row);

    QAction* MenuAction(int command) const;
    const std::vector<int>& CountArray() const { return CountArray_; }
    const MapGeometry& Geometry() const { return Geometry_; }
    int TrackedCellIndex() const { return Tracked_; }
    int SelectedCell() const { return Selected_; }
    CanvasWidget* Canvas() const { return Canvas_; }
    WeightsWindow* Weights() const { return Weights_.get(); }
    DistanceWindow* Distance() const { return Distance_; }
    BoundaryWindow* Boundary() const { return Boundary_; }
    const DispError* ErrorPlot() const { return ErrorPlot_.get(); }
    // The window of that error plot: hidden, and hidden again with the map view.
    ErrorPlotWindow* ErrorWindow() const { return ErrorWindow_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void BuildCountArray();
    void Apply(int command, bool checked);
    void OpenWeights();
    void ShowCellWeights(int cell);
    void CreateDistance();
    void CreateBoundary();
    void TrackMouse(int cell);
    void HideAll();
    void Paint(QPainter& painter);
    void Resized(int width, int height);
    // Every mouse, key and boundary-map event: the table decides, this carries it out.
    void Handle(const MapViewEvents::Event& event);
    MapViewEvents::State CurrentState() const;

    DispClusters* Division_ = nullptr;
    CanvasWidget* Canvas_ = nullptr;
    Layer* Layer_ = nullptr;
    int MiningCount_ = 0;
    int Side_ = 0;
    std::vector<std::optional<std::string>> Names_;
    std::vector<int> CountArray_;
    MapGeometry Geometry_{0};
    int Tracked_ = -1;
    int Selected_ = -1;
    bool NeighbourCounts_ = true;
    QPoint Mouse_{-1, -1};
    std::map<int, QAction*> Actions_;
    std::unique_ptr<WeightsWindow> Weights_;
    DistanceWindow* Distance_ = nullptr;
    BoundaryWindow* Boundary_ = nullptr;
    std::unique_ptr<DispError> ErrorPlot_;
    ErrorPlotWindow* ErrorWindow_ = nullptr;
};
