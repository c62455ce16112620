/*
 * Runs the main map window: a canvas of side × side cells coloured by selection counts, with grid
 * lines, crosses on marked cells and a white frame on the tracked cell. A View menu opens the
 * weights, distance and boundary windows and switches neighbour counts. Every mouse, key, tracking
 * and click event, including those queued from the boundary window, becomes a
 * MapViewEvents::Event. Decide turns that event and the window's current state into actions, which
 * Handle applies. SetUp rebuilds the count array, geometry, menus and boundary window for a new
 * side, and closing only hides the window and its overlays.
 */
#include "classlib/gui/data/MapViewWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <mutex>

#include "classlib/base/ColorTables.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/UserMessages.h"
#include "classlib/gui/data/BoundaryWindow.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/DistanceWindow.h"
#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/gui/data/MapColor.h"
#include "classlib/gui/data/PictureSaver.h"
#include "classlib/gui/data/WeightsWindow.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/visual/DispClusters.h"
#include "classlib/visual/DispError.h"

MapViewWindow::MapViewWindow(DispClusters* division, QWidget* parent)
    : QMainWindow(parent), Division_(division) {
    // The hit colours for all SLOT_COUNT slots exist before any paint looks them up through
    // GetHitColor.
    CreateHitColors(MapGeometry::SLOT_COUNT);
    setWindowTitle("Selection Counts");
    setAccessibleName("Selection Counts");
    Canvas_ = new CanvasWidget("Selection Counts", this);
    CanvasWidget::SetBackground(*Canvas_, BACKGROUND);
    Canvas_->SetHandlers({
        .Paint = [this](QPainter& painter) { Paint(painter); },
        .Resized = [this](int w, int h) { Resized(w, h); },
        .MouseMoved =
            [this](int x, int y) {
                Handle({MapViewEvents::Kind::MouseMove, x, y});
            },
        .Pressed =
            [this](Qt::MouseButton b, int x, int y) {
                Handle({b == Qt::LeftButton ? MapViewEvents::Kind::LeftButtonDown
                                            : MapViewEvents::Kind::OtherButtonDown,
                        x, y});
            },
        .KeyPressed =
            [this](int) {
                // Returning false lets every key reach QWidget as well, after the event is
                // handled.
                Handle({MapViewEvents::Kind::KeyDown});
                return false;
            },
    });
    Canvas_->SetCells({
        .Count = [this] { return int(CountArray_.size()); },
        .Area = [this](int cell) { return FillArea(Geometry_.CellFill(cell)); },
        .Name = [this](int cell) { return CanvasWidget::NameOfCell(cell, Side_); },
        .Press =
            [this](int cell) {
                // An assistive press becomes a left-button event at the cell's centre, so it
                // follows the same path as a real click.
                const QPoint centre = FillArea(Geometry_.CellFill(cell)).center();
                Handle({MapViewEvents::Kind::LeftButtonDown, centre.x(), centre.y()});
            },
    });
    setCentralWidget(Canvas_);
    move(250, 0);
    resize(320, 400);
    // Its own error plot, empty and hidden; nothing in the viewing menus shows it.
    ErrorPlot_ = std::make_unique<DispError>();
    ErrorWindow_ = new ErrorPlotWindow(ErrorPlot_.get(), this);
}

MapViewWindow::~MapViewWindow() {
    // Deleted here because Qt deletes child widgets only in the QObject destructor, which runs
    // after ErrorPlot_ has already been destroyed.
    delete ErrorWindow_;  // before the history it draws
}

void MapViewWindow::SetMiningCount(int n) {
    // Every name starts unset; a negative count gives no names.
    Names_.assign(std::size_t(std::max(n, 0)), std::nullopt);
}

int MapViewWindow::SetMiningName(int i, const std::string& name) {
    if (i < 0 || i >= int(Names_.size())) {
        WriteLog("VisKoh::SetMiningName() - Error return\n");
        return -1;
    }
    Names_[std::size_t(i)] = name;
    return 0;
}

const std::string* MapViewWindow::GetMiningName(int i) const {
    // Out-of-range and unset names both return null and differ only in what the log shows.
    if (i < 0 || i >= int(Names_.size()) || !Names_[std::size_t(i)]) {
        LogF("VisKoh::GetMiningName() - Invalid Index (%d), MiningCount(%d).\n", i,
             int(Names_.size()));
        return nullptr;
    }
    return &*Names_[std::size_t(i)];
}

void MapViewWindow::SetUp(int side, int miningCount) {
    CountArray_.clear();
    Side_ = side;
    // With side 0 the count array stays empty, so Paint draws nothing, and the rest of the setup
    // is skipped.
    if (side == 0) {
        WriteLog("VisKoh(): NeuCount = 0\n");
        return;
    }
    BuildCountArray();
    MiningCount_ = miningCount;
    Geometry_ = MapGeometry(side);
    Geometry_.Resize(0, 0, Canvas_->width(), Canvas_->height());
    // An open weights window is rebuilt so its weight count and names follow the new mining count.
    if (Weights_) {
        Weights_.reset();
        OpenWeights();
    }
    // Menus are built only once; the boundary window is replaced on every setup so it matches the
    // new side.
    BuildMenus();
    CreateBoundary();
}

void MapViewWindow::BuildMenus() {
    // The action map also serves as the built-once flag.
    if (!Actions_.empty())
        return;
    QMenu* view = menuBar()->addMenu("View");
    const std::pair<int, const char*> items[] = {{COMMAND_WEIGHTS, "Weights"},
                                                 {COMMAND_DISTANCE_MAP, "Distance Map"},
                                                 {COMMAND_BOUNDARY_MAP, "Boundary Map"},
                                                 {COMMAND_NEIGHBOR_COUNTS, "Neighbor Counts"}};
    for (const auto& [command, caption] : items) {
        QAction* action = view->addAction(caption);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, command = command](bool checked) { Apply(command, checked); });
        Actions_[command] = action;
    }
    // setChecked emits toggled, not triggered, so this check does not run Apply.
    Actions_[COMMAND_NEIGHBOR_COUNTS]->setChecked(true);
    PictureSaver::AddMenu(*this);
}

QAction* MapViewWindow::MenuAction(int command) const {
    const auto it = Actions_.find(command);
    return it == Actions_.end() ? nullptr : it->second;
}

void MapViewWindow::Command(int command) {
    // trigger flips a checkable action's check and then emits triggered, so this acts like
    // choosing the menu item; an unknown command does nothing.
    if (QAction* action = MenuAction(command))
        action->trigger();
}

void MapViewWindow::BuildCountArray() {
    // Without a layer or a side, the array is still sized side × side (zero for a negative side)
    // and every slot is SLOT_EMPTY.
    if (!Layer_ || Side_ < 1) {
        CountArray_.assign(std::size_t(std::max(Side_, 0) * std::max(Side_, 0)),
                           MapGeometry::SLOT_EMPTY);
        return;
    }
    CountArray_ =
        MapGeometry::BuildCountArray(MapGeometry::CellCounts(*Layer_, Side_, NeighbourCounts_));
}

// The item's check has already changed when this runs: checked is its new state.
void MapViewWindow::Apply(int command, bool checked) {
    switch (command) {
        case COMMAND_WEIGHTS:
            if (!checked) {
                Weights_.reset();
            } else if (Side_ != 0 && MiningCount_ != 0 && !Weights_) {
                OpenWeights();
            } else {
                // Reached when there is no map or no mining count, or a window already exists; the
                // check is set back to match whether a weights window exists.
                MenuAction(command)->setChecked(Weights_ != nullptr);
            }
            break;
        case COMMAND_DISTANCE_MAP:
            if (checked) {
                // Created on first use and afterwards only hidden, so it keeps its remembered
                // cell.
                CreateDistance();
                Distance_->Show(1);
            } else if (Distance_) {
                Distance_->Show(0);
            }
            break;
        case COMMAND_BOUNDARY_MAP:
            if (checked) {
                // CreateBoundary runs here only when SetUp has not made a boundary window.
                if (!Boundary_)
                    CreateBoundary();
                Boundary_->Show(1);
            } else if (Boundary_) {
                Boundary_->Show(0);
            }
            break;
        case COMMAND_NEIGHBOR_COUNTS:
            // Changing the mode recounts every cell and repaints the map.
            NeighbourCounts_ = checked;
            BuildCountArray();
            Canvas_->update();
            break;
        default:
            break;
    }
}

void MapViewWindow::OpenWeights() {
    Weights_ = std::make_unique<WeightsWindow>();
    Weights_->SetWeightCount(MiningCount_);
    // With no names at all the loop below is skipped and no name is passed on.
    if (Names_.empty())
        WriteLog("Null mining names\n");
    for (int i = 0; i < MiningCount_ && !Names_.empty(); ++i) {
        const bool named = i < int(Names_.size()) && Names_[std::size_t(i)];
        if (!named)
            WriteLog("NULL NAME\n");
        // A missing name is logged and passed as an empty string.
        Weights_->SetName(i, named ? *Names_[std::size_t(i)] : std::string());
    }
    if (QAction* action = MenuAction(COMMAND_WEIGHTS))
        action->setChecked(true);
    Weights_->Show(1);
    if (Layer_)
        Weights_->ShowWeights(Layer_, 1, 0, 1);
}

void MapViewWindow::ShowCellWeights(int cell) {
    if (Weights_ && Side_ > 0)
        Weights_->ShowWeights(Layer_, cell, cell / Side_, cell % Side_);
}

void MapViewWindow::CreateDistance() {
    if (!Distance_)
        Distance_ = new DistanceWindow(Side_, this);
}

void MapViewWindow::CreateBoundary() {
    // Any earlier boundary window is destroyed first, and its connections go with it.
    delete Boundary_;
    Boundary_ = new BoundaryWindow(Side_, Layer_, this);
    // Queued, so the map view handles the boundary window's signals from its event loop after the
    // emitting code has finished.
    connect(
        Boundary_, &BoundaryWindow::Tracked, this,
        [this](int column, int row) { TrackedCell(column, row); }, Qt::QueuedConnection);
    connect(
        Boundary_, &BoundaryWindow::Clicked, this,
        [this](int column, int row) { ClickedCell(column, row); }, Qt::QueuedConnection);
}

void MapViewWindow::SetBoundaryTracking(int flag) {
    if (Boundary_)
        Boundary_->SetTracking(flag);
}

void MapViewWindow::ShowView(int flag) {
    // Any flag other than 1 hides the map and all its windows.
    if (flag != 1) {
        HideAll();
        return;
    }
    show();
    Canvas_->update();
    auto checked = [this](int command) {
        QAction* a = MenuAction(command);
        return a && a->isChecked();
    };
    // Showing the map brings back only the windows that exist and whose menu items are still
    // checked.
    if (Distance_ && checked(COMMAND_DISTANCE_MAP))
        Distance_->Show(1);
    if (Boundary_ && checked(COMMAND_BOUNDARY_MAP))
        Boundary_->Show(1);
    if (Weights_ && checked(COMMAND_WEIGHTS))
        Weights_->Show(1);
}

void MapViewWindow::TrackedCell(int column, int row) {
    Handle({MapViewEvents::Kind::Tracked, column, row});
}

void MapViewWindow::ClickedCell(int column, int row) {
    Handle({MapViewEvents::Kind::Clicked, column, row});
}

MapViewEvents::State MapViewWindow::CurrentState() const {
    auto checked = [this](int command) {
        QAction* a = MenuAction(command);
        return a && a->isChecked();
    };
    return {.Side = Side_,
            .LayerSet = Layer_ != nullptr,
            .BoundaryChecked = checked(COMMAND_BOUNDARY_MAP),
            .DistanceChecked = checked(COMMAND_DISTANCE_MAP),
            .HasBoundary = Boundary_ != nullptr,
            .HasDistance = Distance_ != nullptr,
            .HasWeights = Weights_ != nullptr,
            .HasDivision = Division_ != nullptr};
}

void MapViewWindow::Handle(const MapViewEvents::Event& event) {
    // Every decision comes from Decide; this method only applies the returned actions, in the
    // order below.
    const MapViewEvents::Actions a = MapViewEvents::Decide(CurrentState(), Geometry_, event);
    constexpr int NONE = MapViewEvents::NONE;
    if (a.StoreMouse)
        Mouse_ = QPoint(a.MouseX, a.MouseY);
    if (a.SetSelected)
        Selected_ = a.Selected;
    if (a.DivisionSelected != NONE)
        Division_->SetSelectedCell(a.DivisionSelected);
    if (a.BoundaryCell != NONE)
        Boundary_->ShowBoundary(a.BoundaryCell);
    if (a.WeightsCell != NONE)
        ShowCellWeights(a.WeightsCell);
    if (a.DistanceCell != NONE)
        Distance_->ShowProds(Layer_, a.DistanceCell);
    if (a.ManualClick != NONE)
        Division_->ClickCell(a.ManualClick);
    if (a.TrackCell != NONE)
        TrackMouse(a.TrackCell);
    for (const MapViewEvents::Message& m : a.Messages)
        Messages().ShowMessage(m.Text, m.Caption);
    for (const std::string& line : a.LogLines)
        WriteLog(line);
}

// Qt repaints the whole map, so the white frame follows the tracked cell on every paint and
// the old frame goes with the repaint.
void MapViewWindow::TrackMouse(int cell) {
    if (cell == Tracked_)
        return;
    // Any negative cell means no tracked cell and is stored as -1.
    Tracked_ = cell < 0 ? -1 : cell;
    Canvas_->update();
}

void MapViewWindow::Resized(int width, int height) {
    // Repaints only when the geometry reports that its layout changed.
    if (Geometry_.Resize(0, 0, width, height))
        Canvas_->update();
}

void MapViewWindow::Paint(QPainter& painter) {
    // Nothing is drawn until a layer, a side and a full count array exist; the background shows
    // instead.
    if (!Layer_ || Side_ < 1 || CountArray_.size() < std::size_t(Side_ * Side_))
        return;
    for (int r = 0; r < Side_; ++r) {
        for (int k = 0; k < Side_; ++k) {
            // Cells are looked up by row and column through the layer, and a missing cell is
            // fatal.
            const int n = Layer_->RCToInt(r, k);
            if (n < 0)
                Fatal(1, "VisKoh::WmPaint() - the map has no cell at row " + std::to_string(r) +
                             ", column " + std::to_string(k) + "\n");
            // The pointer resting in a cell brings its weights back after whatever showed
            // another cell meanwhile (the window just opened on cell 1, say).
            if (Weights_ && Geometry_.StrictlyInside(n, Mouse_.x(), Mouse_.y()))
                ShowCellWeights(n);
            const int slot = CountArray_[std::size_t(n)];
            const MapGeometry::Rect f = Geometry_.CellFill(n);
            // Empty slots draw black; any other slot takes its hit colour.
            painter.fillRect(FillArea(f), slot == MapGeometry::SLOT_EMPTY
                                              ? QColor(Qt::black)
                                              : MapColor(GetHitColor(slot)));
        }
    }
    const MapGeometry::Layout& l = Geometry_.GetLayout();
    painter.setPen(Qt::black);
    // Side + 1 lines each way close the grid: a side of 3 draws 4 horizontal and 4 vertical lines.
    for (int i = 0; i <= Side_; ++i) {
        painter.drawLine(l.Left, l.Top + i * l.CellHeight, l.Left + l.MapWidth,
                         l.Top + i * l.CellHeight);
        painter.drawLine(l.Left + i * l.CellWidth, l.Top, l.Left + i * l.CellWidth,
                         l.Top + l.MapHeight);
    }
    std::vector<int> centres;
    {
        // Marked cells are gathered under the shared state mutex and drawn after it is released,
        // so the lock is held only while markers are read.
        std::lock_guard lock(DispClusters::StateMutex());
        // Bounded by both the map's cell count and the layer's neuron count.
        for (int n = 0; n < Side_ * Side_ && n < Layer_->GetNeuronCount(); ++n) {
            if (Layer_->GetMarker(n) == 1)
                centres.push_back(n);
        }
    }
    for (int n : centres) {
        // Each marked cell gets a cross made of its vertical and horizontal lines.
        for (const MapGeometry::Line& line :
             {Geometry_.CrossVertical(n), Geometry_.CrossHorizontal(n)})
            painter.drawLine(line.X1, line.Y1, line.X2, line.Y2);
    }
    if (Tracked_ >= 0) {
        const MapGeometry::Rect r = Geometry_.CellFrame(Tracked_);
        painter.setPen(Qt::white);
        // The frame is drawn last, over the grid and the crosses.
        painter.drawRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    }
}

// Closing only hides: the overlays and the error plot stay alive until the next file.
void MapViewWindow::closeEvent(QCloseEvent* event) {
    HideAll();
    // Ignoring the event keeps the window open; HideAll has already hidden it and its overlays.
    event->ignore();
}

void MapViewWindow::HideAll() {
    if (Weights_)
        Weights_->Show(0);
    if (Boundary_)
        Boundary_->Show(0);
    if (Distance_)
        Distance_->Show(0);
    // The error window always exists from the constructor, so it is hidden without a check.
    ErrorWindow_->Show(0);
    hide();
}
