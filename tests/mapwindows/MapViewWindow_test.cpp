#include "classlib/gui/data/MapViewWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "classlib/base/ColorTables.h"
#include "classlib/gui/data/BoundaryWindow.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/DistanceWindow.h"
#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/gui/data/PictureSaver.h"
#include "classlib/gui/data/WeightsWindow.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/visual/DistanceColors.h"
#include "classlib/visual/ErrorPlotPicture.h"
#include "classlib/visual/WeightBars.h"
#include "tests/mapwindows/MapWindowFixture.h"
#include "tests/support/ScriptedPictureSize.h"

using namespace mapwindows;

namespace {

// The demo file's map view as the viewer sets it up, shown.
struct Fixture {
    Fixture() : View(nullptr) {
        EXPECT_EQ(File.Read(DemoFile()), 0);
        View = std::make_unique<MapViewWindow>(File.Clusters.get());
        const int n = int(File.MiningNames.size());
        View->SetMiningCount(n);
        View->SetLayer(File.Kohonen);
        for (int i = 0; i < n; ++i)
            View->SetMiningName(i, File.MiningNames[std::size_t(i)]);
        View->SetUp(File.Side, n);
        View->SetBoundaryTracking(1);
        View->ShowView(1);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    }
    CanvasWidget& Canvas() { return *View->Canvas(); }
    QPoint CellCentre(int cell) const {
        const MapGeometry::Rect r = View->Geometry().CellFrame(cell);
        return {(r.Left + r.Right) / 2 + 2, (r.Top + r.Bottom) / 2 + 2};
    }
    std::vector<int> Gids() {
        std::vector<int> gids;
        for (int n = 0; n < File.Side * File.Side; ++n)
            gids.push_back(File.Kohonen->GetNeuron(n)->GetGID());
        return gids;
    }

    Sandbox Box;
    RecordingMessages Messages;
    VisFile File;
    std::unique_ptr<MapViewWindow> View;
};

}  // namespace

TEST(MapViewWindow, SetUpBuildsTheMapTheMenuAndTheBoundaryWindow) {
    Sandbox box;
    VisFile file;
    ASSERT_EQ(file.Read(DemoFile()), 0);
    MapViewWindow view(file.Clusters.get());
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), "Selection Counts");
    EXPECT_EQ(view.pos(), QPoint(250, 0));
    EXPECT_EQ(view.size(), QSize(320, 400));
    ASSERT_NE(view.ErrorPlot(), nullptr);
    view.SetLayer(file.Kohonen);
    view.SetUp(file.Side, 3);
    EXPECT_EQ(view.CountArray(), MapGeometry::BuildCountArray(
                                     MapGeometry::CellCounts(*file.Kohonen, file.Side, true)));
    QStringList bar;
    for (QAction* a : view.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"View", PictureSaver::MENU}));
    const std::pair<int, QString> items[] = {
        {MapViewWindow::COMMAND_WEIGHTS, "Weights"},
        {MapViewWindow::COMMAND_DISTANCE_MAP, "Distance Map"},
        {MapViewWindow::COMMAND_BOUNDARY_MAP, "Boundary Map"},
        {MapViewWindow::COMMAND_NEIGHBOR_COUNTS, "Neighbor Counts"}};
    for (const auto& [command, caption] : items) {
        ASSERT_NE(view.MenuAction(command), nullptr);
        EXPECT_EQ(view.MenuAction(command)->text(), caption);
        EXPECT_EQ(view.MenuAction(command)->isChecked(),
                  command == MapViewWindow::COMMAND_NEIGHBOR_COUNTS);
    }
    ASSERT_NE(view.Boundary(), nullptr);
    EXPECT_FALSE(view.Boundary()->isVisible());
    EXPECT_EQ(view.Distance(), nullptr);
    EXPECT_EQ(view.Weights(), nullptr);
    // Names: slot i holds a copy; one past the count is refused.
    view.SetMiningCount(2);
    EXPECT_EQ(view.SetMiningName(1, "Age"), 0);
    EXPECT_EQ(view.SetMiningName(2, "Sex"), -1);
    ASSERT_NE(view.GetMiningName(1), nullptr);
    EXPECT_EQ(*view.GetMiningName(1), "Age");
    EXPECT_EQ(view.GetMiningName(2), nullptr);
    EXPECT_NE(box.LogText().find("VisKoh::SetMiningName() - Error return\n"), std::string::npos);
}

// The picture: each cell in its slot's hit colour (black below 2 counts), a black cross through
// a centre cell, the white frame around the tracked cell.
TEST(MapViewWindow, PaintsSlotsCrossesAndTheTrackedFrame) {
    Fixture f;
    const int side = f.File.Side;
    const int centre = side + 2;
    {
        std::lock_guard lock(DispClusters::StateMutex());
        for (int n = 0; n < side * side; ++n)
            f.File.Kohonen->SetMarker(n, n == centre ? 1 : 0);
    }
    f.View->TrackedCell(4, 3);
    const int tracked = 3 * side + 4;
    EXPECT_EQ(f.View->TrackedCellIndex(), tracked);
    const QImage picture = Picture(f.Canvas(), "selection-counts");
    const MapGeometry& g = f.View->Geometry();
    for (int cell : {0, side * side - 1, tracked, centre}) {
        const MapGeometry::Rect r = g.CellFill(cell);
        const int slot = f.View->CountArray()[std::size_t(cell)];
        const QColor expected = slot < 0 ? QColor(Qt::black) : MapColor(GetHitColor(slot));
        EXPECT_EQ(At(picture, r.Left + 1, r.Top + 1), expected) << cell;
    }
    const MapGeometry::Line v = g.CrossVertical(centre);
    const MapGeometry::Line h = g.CrossHorizontal(centre);
    EXPECT_EQ(At(picture, v.X1, (v.Y1 + v.Y2) / 2 + 3), QColor(Qt::black));
    EXPECT_EQ(At(picture, (h.X1 + h.X2) / 2 + 3, h.Y1), QColor(Qt::black));
    const MapGeometry::Rect frame = g.CellFrame(tracked);
    EXPECT_EQ(At(picture, frame.Left, frame.Top + 3), QColor(Qt::white));
    EXPECT_EQ(At(picture, frame.Right, frame.Bottom - 3), QColor(Qt::white));
    // Another cell's outline stays the black grid.
    const MapGeometry::Rect other = g.CellFrame(0);
    EXPECT_EQ(At(picture, other.Left, other.Top + 3), QColor(Qt::black));
}

TEST(MapViewWindow, NeighborCountsSwitchesToHitCounts) {
    Fixture f;
    f.View->Command(MapViewWindow::COMMAND_NEIGHBOR_COUNTS);
    EXPECT_FALSE(f.View->MenuAction(MapViewWindow::COMMAND_NEIGHBOR_COUNTS)->isChecked());
    EXPECT_EQ(f.View->CountArray(), MapGeometry::BuildCountArray(MapGeometry::CellCounts(
                                        *f.File.Kohonen, f.File.Side, false)));
    f.View->Command(MapViewWindow::COMMAND_NEIGHBOR_COUNTS);
    EXPECT_EQ(f.View->CountArray(), MapGeometry::BuildCountArray(MapGeometry::CellCounts(
                                        *f.File.Kohonen, f.File.Side, true)));
}

// Moving shows the cell's weights; a click with "Boundary Map" and "Distance Map" checked
// raises the boundary around it, colours the distances from it and, in manual mode, makes the
// region around it.
TEST(MapViewWindow, MouseReportsTheCellUnderIt) {
    Fixture f;
    const int side = f.File.Side;
    f.View->Command(MapViewWindow::COMMAND_WEIGHTS);
    ASSERT_NE(f.View->Weights(), nullptr);
    EXPECT_TRUE(f.View->MenuAction(MapViewWindow::COMMAND_WEIGHTS)->isChecked());
    EXPECT_EQ(f.View->Weights()->ShownCell(), 1);
    const int moved = 2 * side + 5;
    QTest::mouseMove(&f.Canvas(), f.CellCentre(moved));
    EXPECT_EQ(f.View->Weights()->ShownCell(), moved);

    f.View->Command(MapViewWindow::COMMAND_BOUNDARY_MAP);
    f.View->Command(MapViewWindow::COMMAND_DISTANCE_MAP);
    ASSERT_NE(f.View->Distance(), nullptr);
    EXPECT_TRUE(f.View->Boundary()->isVisible());
    EXPECT_TRUE(f.View->Distance()->isVisible());
    f.File.Clusters->ManualSegInit();
    const int clicked = 4 * side + 1;
    QTest::mouseClick(&f.Canvas(), Qt::LeftButton, {}, f.CellCentre(clicked));
    EXPECT_EQ(f.View->Boundary()->SelectedCell(), clicked);
    EXPECT_EQ(f.View->Distance()->RememberedCell(), clicked);
    EXPECT_EQ(f.View->Distance()->Indexes()[std::size_t(clicked)], DistanceColors::CHOSEN);
    EXPECT_EQ(f.File.Clusters->GetLastCenter(), clicked);
    EXPECT_EQ(f.File.Kohonen->GetNeuron(clicked)->GetGID(), 1);
    Picture(*f.View->Weights(), "demo-weights");
    Picture(*f.View->Distance(), "demo-distance");
    Picture(*f.View->Boundary(), "demo-boundary");

    // Outside the map nothing happens.
    QTest::mouseClick(&f.Canvas(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(f.View->Boundary()->SelectedCell(), clicked);
    EXPECT_EQ(f.File.Clusters->GetLastCenter(), clicked);

    // Unchecking hides the overlays; "Weights" destroys its window.
    f.View->Command(MapViewWindow::COMMAND_WEIGHTS);
    f.View->Command(MapViewWindow::COMMAND_DISTANCE_MAP);
    EXPECT_EQ(f.View->Weights(), nullptr);
    EXPECT_FALSE(f.View->Distance()->isVisible());
    EXPECT_TRUE(f.Messages.Shown.empty());
}

// The pointer resting in a cell: each repaint of the map shows that cell's weights again, so
// the weights window, opened on cell 1, turns to the cell under the pointer; after a selection
// through the boundary map the pointer is forgotten and the selected cell stays shown.
TEST(MapViewWindow, RepaintShowsTheWeightsOfTheCellUnderThePointer) {
    Fixture f;
    const int side = f.File.Side;
    const Layer& map = *f.File.Kohonen;
    auto length = [&](int cell, int i) {
        return WeightBars::BarLength(map.GetNeuron(cell)->GetWeight(i), 1.0);
    };
    // A cell and a variable whose bar is partly filled and differs from cell 1's.
    int pointed = -1, variable = -1;
    for (int cell = side; cell < side * side && pointed < 0; ++cell) {
        for (int i = 0; i < f.View->GetMiningCount() && pointed < 0; ++i) {
            const int l = length(cell, i);
            if (l > 0 && l < WeightBars::BAR_WIDTH && l != length(1, i)) {
                pointed = cell;
                variable = i;
            }
        }
    }
    ASSERT_GE(pointed, 0);
    QTest::mouseMove(&f.Canvas(), f.CellCentre(pointed));
    f.View->Command(MapViewWindow::COMMAND_WEIGHTS);
    ASSERT_NE(f.View->Weights(), nullptr);
    EXPECT_EQ(f.View->Weights()->ShownCell(), 1);

    Picture(f.Canvas(), "map-under-pointer");
    EXPECT_EQ(f.View->Weights()->ShownCell(), pointed);
    const QImage bars = Picture(*f.View->Weights()->Canvas(), "weights-under-pointer");
    const int y = WeightBars::BARS_TOP + WeightBars::ROW_HEIGHT * variable + 7;
    const int l = length(pointed, variable);
    EXPECT_EQ(At(bars, WeightBars::BAR_LEFT + l - 1, y), MapColor(WeightBars::BarColor(variable)));
    EXPECT_EQ(At(bars, WeightBars::BAR_LEFT + l, y), WeightsWindow::BACKGROUND);

    const int selected = 1;
    f.View->TrackedCell(selected % side, selected / side);
    EXPECT_EQ(f.View->Weights()->ShownCell(), selected);
    Picture(f.Canvas(), "map-after-selection");
    EXPECT_EQ(f.View->Weights()->ShownCell(), selected);
}

// The boundary map reports the cell under the pointer and a click back to the map view, which
// frames it and passes the click to the manual segmentation.
TEST(MapViewWindow, BoundaryMapTracksAndClicksCells) {
    Fixture f;
    const int side = f.File.Side;
    f.View->Command(MapViewWindow::COMMAND_BOUNDARY_MAP);
    BoundaryWindow& b = *f.View->Boundary();
    b.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    const BoundaryGeometry::Layout& l = b.Geometry().GetLayout();
    const int row = 3, column = 2;
    const QPoint p(l.Left + BoundaryGeometry::SKEW * row + column * (l.CellWidth - 3) + 4,
                   l.Top + l.CellHeight / 2 + row * l.CellHeight + 2);
    int c = -1, r = -1;
    ASSERT_TRUE(b.Geometry().MapPoint(p.x(), p.y(), c, r));
    // Through its own window: the widget form of mouseMove does not reach a second top-level
    // window offscreen.
    QTest::mouseMove(b.windowHandle(), b.Canvas()->mapTo(&b, p));
    const int cell = r * side + c;
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.View->TrackedCellIndex() == cell; }, 2000));
    EXPECT_EQ(f.View->SelectedCell(), cell);
    EXPECT_EQ(b.SelectedCell(), cell);
    EXPECT_EQ(f.File.Clusters->GetSelectedCell(), cell);

    f.File.Clusters->ManualSegInit();
    QTest::mouseClick(b.Canvas(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.File.Clusters->GetLastCenter() == cell; }, 2000));
    EXPECT_EQ(f.File.Kohonen->GetNeuron(cell)->GetGID(), 1);
}

TEST(MapViewWindow, NarrowResizeKeepsTheLayout) {
    Fixture f;
    const MapGeometry::Layout before = f.View->Geometry().GetLayout();
    f.View->resize(90, 400);
    QTest::qWait(0);
    EXPECT_EQ(f.View->Geometry().GetLayout().CellWidth, before.CellWidth);
    f.View->resize(600, 500);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f.View->Geometry().GetLayout().CellWidth > before.CellWidth; }, 2000));
}

TEST(MapViewWindow, CloseHidesEverythingAndShowBringsTheCheckedOverlaysBack) {
    Fixture f;
    f.View->Command(MapViewWindow::COMMAND_BOUNDARY_MAP);
    f.View->close();
    EXPECT_FALSE(f.View->isVisible());
    EXPECT_FALSE(f.View->Boundary()->isVisible());
    f.View->ShowView(1);
    EXPECT_TRUE(f.View->isVisible());
    EXPECT_TRUE(f.View->Boundary()->isVisible());
    f.View->ShowView(0);
    EXPECT_FALSE(f.View->Boundary()->isVisible());
}

// "Save Picture..." in the window menu writes the window as drawn, as PNG.
TEST(MapViewWindow, SavePictureWritesThePng) {
    Fixture f;
    ScriptedChooser chooser;
    TempDir dir;
    chooser.Answers.push_back(dir.File("map.png"));
    QAction* save = f.View->menuBar()->findChild<QAction*>("SavePicture");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), PictureSaver::ITEM);
    save->trigger();
    ASSERT_EQ(chooser.Calls.size(), 1u);
    EXPECT_EQ(chooser.Calls[0].Pattern, "*.png *.svg");
    QImage saved(QString::fromStdString(dir.File("map.png")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), f.View->size());
    // At twice the size the map is laid out again, not stretched: its one-pixel cell frames
    // grow twice as long but stay one pixel wide (twice the black pixels, where a stretched
    // picture has four times); the window keeps its size.
    const QSize own = f.View->size();
    {
        ScriptedPictureSize twice;
        twice.Answer = own * 2;
        chooser.Answers.push_back(dir.File("map2.png"));
        save->trigger();
    }
    const QImage large(QString::fromStdString(dir.File("map2.png")));
    EXPECT_EQ(large.size(), own * 2);
    const auto black = [](const QImage& image) {
        long n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(Qt::black);
        return n;
    };
    const long small = black(saved);
    EXPECT_GT(small, 0);
    EXPECT_GT(black(large), small);
    EXPECT_LT(black(large), 3 * small);
    EXPECT_EQ(f.View->size(), own);
    // A cancel writes nothing; a path that cannot be written is told.
    chooser.Answers.push_back("");
    save->trigger();
    chooser.Answers.push_back(dir.File("missing/map.png"));
    save->trigger();
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].second, "Error!");
}

// Assistive tools see each cell of the map and of the boundary map as a button; pressing one
// does what a click on it does.
TEST(MapViewWindow, CellsArePressableButtons) {
    Fixture f;
    const int side = f.File.Side;
    f.View->Command(MapViewWindow::COMMAND_BOUNDARY_MAP);
    f.File.Clusters->ManualSegInit();
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(&f.Canvas());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->childCount(), side * side);
    const int cell = 2 * side + 3;
    QAccessibleInterface* c = map->child(cell);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::Button);
    EXPECT_EQ(c->text(QAccessible::Name), QString("Cell %1 (row 2, column 3)").arg(cell));
    EXPECT_EQ(map->childAt(c->rect().center().x(), c->rect().center().y()), c);
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.View->Boundary()->SelectedCell(), cell);
    EXPECT_EQ(f.File.Clusters->GetLastCenter(), cell);

    // The boundary map's cells report back to the map view as its clicks do.
    QAccessibleInterface* boundary =
        QAccessible::queryAccessibleInterface(f.View->Boundary()->Canvas());
    ASSERT_EQ(boundary->childCount(), side * side);
    const int other = side * side - side - 2;
    boundary->child(other)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.File.Clusters->GetLastCenter() == other; }, 2000));
    EXPECT_EQ(f.View->SelectedCell(), other);
}

// The map view's own error plot: created hidden and empty, hidden with the map view, shown by
// nothing in the menus. Shown by hand it draws the empty history as a flat line at zero.
TEST(MapViewWindow, OwnErrorPlotStaysHiddenAndEmpty) {
    Fixture f;
    ErrorPlotWindow* plot = f.View->ErrorWindow();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->windowTitle(), "Error Plot");
    EXPECT_FALSE(plot->isVisible());
    EXPECT_EQ(f.View->ErrorPlot()->StorageSize, DispError::DEFAULT_STORAGE);
    EXPECT_EQ(f.View->ErrorPlot()->FileCounter, 0);
    for (QAction* menu : f.View->menuBar()->actions()) {
        for (QAction* item : menu->menu()->actions())
            EXPECT_NE(item->text(), "Error Plot");
    }

    plot->Show(1);
    const ErrorPlotPicture p =
        ErrorPlotPicture::Compute(*f.View->ErrorPlot(), plot->width(), plot->height());
    ASSERT_FALSE(p.PointsY.empty());
    const int zero = p.Layout.PlotBottom() - p.Grid.DivisionHeight;
    EXPECT_EQ(std::count(p.PointsY.begin(), p.PointsY.end(), zero), int(p.PointsY.size()));
    EXPECT_EQ(p.Position.Text, "Position: 0");
    const QImage image = Picture(*plot, "map-view-error-plot");
    EXPECT_EQ(At(image, p.PointsX[10], zero), QColor(Qt::black));
    EXPECT_EQ(At(image, p.PointsX[10], zero - 5), QColor(Qt::white));

    f.View->close();
    EXPECT_FALSE(plot->isVisible());
    plot->Show(1);
    f.View->ShowView(0);
    EXPECT_FALSE(plot->isVisible());
    f.View->ShowView(1);
    EXPECT_FALSE(plot->isVisible());
}
