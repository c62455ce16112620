#include "classlib/gui/data/ClusterWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>

#include "classlib/base/ColorTables.h"
#include "classlib/base/JobRunner.h"
#include "classlib/gui/data/PictureSaver.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/visual/SegmentationJob.h"
#include "tests/mapwindows/MapWindowFixture.h"

using namespace mapwindows;

namespace {

// The demo file with its "Display Clusters" window shown at the size it is created with.
struct Fixture {
    Fixture() {
        EXPECT_EQ(File.Read(DemoFile()), 0);
        CreateClusterColors(2);
        Window = std::make_unique<ClusterWindow>(*File.Clusters);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    Layer& Map() { return *File.Kohonen; }
    int Side() const { return File.Side; }
    QPoint CellCentre(int cell) const {
        const DispClusters::CellRect r = File.Clusters->GetCellRect(cell);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // A point in a cell off its centre, clear of the centre marker.
    QPoint CellCorner(int cell) const {
        const DispClusters::CellRect r = File.Clusters->GetCellRect(cell);
        return {r.Left + 1, r.Top + 1};
    }
    std::vector<int> Gids() {
        std::vector<int> gids;
        for (int n = 0; n < Side() * Side(); ++n)
            gids.push_back(Map().GetNeuron(n)->GetGID());
        return gids;
    }
    // The segments a manual click on cell gives with radius: 1 strictly inside, else 2.
    std::vector<int> Region(int cell, double radius) {
        std::vector<int> gids;
        for (int n = 0; n < Side() * Side(); ++n)
            gids.push_back(Map().GetEuclideanDistance(cell, n) < radius ? 1 : 2);
        return gids;
    }

    Sandbox Box;
    VisFile File;
    std::unique_ptr<ClusterWindow> Window;
};

}  // namespace

TEST(ClusterWindow, CreatedHiddenWithItsTitleAndSize) {
    Sandbox box;
    VisFile file;
    ASSERT_EQ(file.Read(DemoFile()), 0);
    ClusterWindow w(*file.Clusters);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Display Clusters");
    // The map keeps its 320 x 400 below the menu bar.
    EXPECT_EQ(w.size(), QSize(320, 400 + w.MenuBar()->sizeHint().height()));
    EXPECT_EQ(w.pos(), QPoint(250, 100));
}

// "Save Picture..." in the window's own "Window" menu, as the other map windows have it; the
// map lies below the menu bar.
TEST(ClusterWindow, SavePictureFromItsWindowMenu) {
    Fixture f;
    RecordingMessages messages;
    ScriptedChooser chooser;
    TempDir dir;
    QAction* save = f.Window->MenuBar()->findChild<QAction*>("SavePicture");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), PictureSaver::ITEM);
    ASSERT_EQ(f.Window->MenuBar()->actions().size(), 1);
    EXPECT_EQ(f.Window->MenuBar()->actions()[0]->text(), PictureSaver::MENU);
    const int bar = f.Window->MenuBar()->height();
    EXPECT_GT(f.File.Clusters->GetCellRect(0).Top, bar);
    chooser.Answers.push_back(dir.File("clusters.png"));
    save->trigger();
    const QImage saved(QString::fromStdString(dir.File("clusters.png")));
    ASSERT_EQ(saved.size(), f.Window->size());
    const QPoint corner = f.CellCorner(0);
    EXPECT_EQ(saved.pixelColor(corner), f.Window->grab().toImage().pixelColor(corner));
    EXPECT_TRUE(messages.Shown.empty());
}

// Clicks on the map make the region, the arrow keys grow and shrink it, and a save keeps the
// cells' segments as the clicks left them.
TEST(ClusterWindow, ManualSegmentationByClicksIsSaved) {
    TempDir dir;
    std::vector<int> expected;
    {
        Fixture f;
        CreateClusterColors(40);  // the table an automatic run of 40 segments left
        f.File.Clusters->ManualSegInit();
        const int side = f.Side();
        const int clicked = 2 * side + 3;
        QTest::mouseClick(f.Window.get(), Qt::LeftButton, {}, f.CellCentre(clicked));
        EXPECT_EQ(f.File.Clusters->GetLastCenter(), clicked);
        EXPECT_EQ(f.Gids(), f.Region(clicked, 0.4));

        QTest::keyClick(f.Window.get(), Qt::Key_Up);
        EXPECT_DOUBLE_EQ(f.File.Clusters->GetRadius(), 0.5);
        EXPECT_EQ(f.Gids(), f.Region(clicked, 0.5));
        QTest::keyClick(f.Window.get(), Qt::Key_Down);
        QTest::keyClick(f.Window.get(), Qt::Key_Down);
        EXPECT_NEAR(f.File.Clusters->GetRadius(), 0.3, 1e-12);

        // A second click moves the region; the title counts its cells.
        const int second = side * side - 2;
        QTest::mouseClick(f.Window.get(), Qt::RightButton, {}, f.CellCentre(second));
        expected = f.Region(second, f.File.Clusters->GetRadius());
        EXPECT_EQ(f.Gids(), expected);
        const int inside = int(std::count(expected.begin(), expected.end(), 1));
        EXPECT_TRUE(f.Window->windowTitle().startsWith(QString("Cells: %1, Samples: ").arg(inside)))
            << f.Window->windowTitle().toStdString();

        // Inside the region cluster colour 0, outside colour 1, the clicked cell marked.
        const QImage picture = Picture(*f.Window, "display-clusters-manual");
        int outside = 0;
        while (outside < int(expected.size()) && expected[std::size_t(outside)] != 2)
            ++outside;
        ASSERT_LT(outside, int(expected.size()));
        const QPoint in = f.CellCorner(second);
        const QPoint out = f.CellCorner(outside);
        const QPoint centre = f.CellCentre(second);
        EXPECT_EQ(At(picture, in.x(), in.y()), MapColor(GetClusterColor(0)));
        EXPECT_EQ(At(picture, out.x(), out.y()), MapColor(GetClusterColor(1)));
        EXPECT_EQ(At(picture, centre.x(), centre.y()), ClusterWindow::MARKER_COLOR);
        // Inside and outside are told apart at a glance.
        const QColor a = At(picture, in.x(), in.y()), b = At(picture, out.x(), out.y());
        EXPECT_GT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                      std::abs(a.blue() - b.blue()),
                  200);

        ASSERT_EQ(f.File.Write(dir.File("manual.bvf")), 0);
    }
    VisFile reread;
    ASSERT_EQ(reread.Read(dir.File("manual.bvf")), 0);
    EXPECT_EQ(reread.Clusters->GetSegmentCount(), 2);
    std::vector<int> gids;
    for (int n = 0; n < reread.Side * reread.Side; ++n)
        gids.push_back(reread.Kohonen->GetNeuron(n)->GetGID());
    EXPECT_EQ(gids, expected);
}

TEST(ClusterWindow, ClicksOutsideManualModeChangeNothing) {
    Fixture f;
    const std::vector<int> before = f.Gids();
    QTest::mouseClick(f.Window.get(), Qt::LeftButton, {}, f.CellCentre(5));
    QTest::mouseClick(f.Window.get(), Qt::RightButton, {}, f.CellCentre(5));
    QTest::keyClick(f.Window.get(), Qt::Key_Up);
    EXPECT_EQ(f.Gids(), before);
    EXPECT_DOUBLE_EQ(f.File.Clusters->GetRadius(), 0.4);
    // Outside manual mode the pointer names the cell's segment and strongest variables.
    QTest::mouseMove(f.Window.get(), f.CellCentre(5));
    EXPECT_TRUE(f.Window->windowTitle().startsWith(
        QString("Segment # %1 - ").arg(f.Map().GetNeuron(5)->GetGID())))
        << f.Window->windowTitle().toStdString();
}

TEST(ClusterWindow, SelectedCellIsWhiteUntilTheNextRepaint) {
    Fixture f;
    f.File.Clusters->ManualSegInit();
    f.File.Clusters->SetSelectedCell(7);
    QImage picture = Picture(*f.Window, "display-clusters-selected");
    QPoint p = f.CellCorner(7);
    EXPECT_EQ(At(picture, p.x(), p.y()), QColor(Qt::white));
    EXPECT_TRUE(f.Window->windowTitle().startsWith("Cell (0, 7), Segment # 2 - "))
        << f.Window->windowTitle().toStdString();
    f.File.Clusters->SetSelectedCell(8);
    picture = f.Window->grab().toImage();
    EXPECT_EQ(At(picture, p.x(), p.y()), MapColor(GetClusterColor(1)));
}

// The window keeps painting while the worker segments; once done it shows each cell in its
// segment's colour and a magenta square on every centre.
TEST(ClusterWindow, PaintsWhileTheWorkerSegments) {
    Fixture f;
    JobRunner runner;
    ASSERT_TRUE(
        SegmentationJob::Start(runner, *f.File.Clusters, f.File.Kohonen, 4, nullptr, nullptr));
    while (runner.IsBusy()) {
        f.Window->repaint();
        QCoreApplication::processEvents();
    }
    runner.Wait();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Window->isVisible());
    const std::vector<int> screen = f.File.Clusters->ScreenSnapshot();
    const QImage picture = Picture(*f.Window, "display-clusters-auto");
    int centres = 0;
    for (int n = 0; n < int(screen.size()); ++n) {
        ASSERT_GE(screen[std::size_t(n)], 0);
        const QPoint corner = f.CellCorner(n);
        EXPECT_EQ(At(picture, corner.x(), corner.y()),
                  MapColor(GetClusterColor(screen[std::size_t(n)])))
            << n;
        if (f.Map().GetMarker(n) == 1) {
            ++centres;
            const QPoint c = f.CellCentre(n);
            EXPECT_EQ(At(picture, c.x(), c.y()), ClusterWindow::MARKER_COLOR) << n;
        }
    }
    EXPECT_EQ(centres, 4);
}

// Assistive tools see each cell as a button; pressing one is a click on it (manual mode).
TEST(ClusterWindow, CellsArePressableButtons) {
    Fixture f;
    f.File.Clusters->ManualSegInit();
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(f.Window.get());
    ASSERT_NE(map, nullptr);
    // The menu bar first, then the cells.
    ASSERT_EQ(map->childCount(), 1 + f.Side() * f.Side());
    EXPECT_EQ(map->child(0)->role(), QAccessible::MenuBar);
    const int cell = 3 * f.Side() + 1;
    QAccessibleInterface* c = map->child(1 + cell);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text(QAccessible::Name), QString("Cell %1 (row 3, column 1)").arg(cell));
    EXPECT_EQ(map->indexOfChild(c), 1 + cell);
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.File.Clusters->GetLastCenter(), cell);
    EXPECT_EQ(f.Gids(), f.Region(cell, 0.4));
}
