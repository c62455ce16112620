#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>

#include "ClassProfile/ScatterDefineWindow.h"
#include "ClassProfile/ScatterPlotWindow.h"
#include "ClassProfile/core/PlotLayout.h"
#include "ClassProfile/core/ScatterPlot.h"
#include "tests/profile/PlotWindowFixture.h"

using namespace PlotControls;

namespace {

class ScatterPlotWindowTest : public PlotWindowTest {
  protected:
    ScatterDefineWindow* OpenDefinition() {
        Window.MenuAction(ProfileControls::SCATTER_PLOT)->trigger();
        return Window.ScatterDefine();
    }
    // The plot of x against y through the definition window, shown; null when refused.
    ScatterPlotWindow* PlotOf(const char* x, const char* y) {
        ScatterDefineWindow* d = OpenDefinition();
        if (!d)
            return nullptr;
        d->SetText(X_AXIS, x);
        d->SetText(Y_AXIS, y);
        ScatterPlotWindow* plot = d->Plot();
        if (plot) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
        }
        return plot;
    }
};

}  // namespace

TEST_F(ScatterPlotWindowTest, AxisBoxesFollowTheCheckedBoxAndUnlistedNamesAreRefused) {
    ScatterDefineWindow* d = OpenDefinition();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(OpenDefinition(), d);
    EXPECT_EQ(d->windowTitle(), "Select Plot Variable");
    EXPECT_TRUE(d->GetCheck(X_AXIS_CHECK));
    EXPECT_FALSE(d->GetCheck(Y_AXIS_CHECK));
    Select(d, "Age");
    d->ControlAs<QCheckBox>(Y_AXIS_CHECK)->click();
    EXPECT_FALSE(d->GetCheck(X_AXIS_CHECK));
    Select(d, "Spend");
    EXPECT_EQ(d->GetText(X_AXIS), "Age");
    EXPECT_EQ(d->GetText(Y_AXIS), "Spend");
    // Clicking a checked box keeps it checked: the pair always has one on.
    d->ControlAs<QCheckBox>(Y_AXIS_CHECK)->click();
    EXPECT_TRUE(d->GetCheck(Y_AXIS_CHECK));

    d->SetText(Y_AXIS, "Region");
    d->ControlAs<QPushButton>(PLOT_VARS)->click();
    EXPECT_TRUE(d->findChildren<ScatterPlotWindow*>().isEmpty());
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown.back(),
              std::make_pair(std::string("System error 25"), std::string("Note")));
}

TEST_F(ScatterPlotWindowTest, CrossesLieWhereTheMappingPutsThem) {
    ScatterPlotWindow* plot = PlotOf("Age", "Spend");
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->size(), QSize(600, 320));
    // The title names both variables.
    EXPECT_EQ(plot->windowTitle(), "PlotVars   Age - Spend");
    ASSERT_NE(plot->findChild<QAction*>("SavePicture"), nullptr);
    // The specified crosses by default; transparency is the user's choice.
    QAction* transparent = plot->findChild<QAction*>("TransparentPoints");
    ASSERT_NE(transparent, nullptr);
    EXPECT_FALSE(transparent->isChecked());
    EXPECT_FALSE(plot->Transparent());
    const QImage image = plot->grab().toImage();

    const Profile& profile = *Window.Core().GetProfile();
    const ScatterPlot::Ranges ranges = ScatterPlot::RangesOf(profile, 3, 4);
    const PlotRect area = {65, 30, 515, 230};
    const ScatterPlot::Mapper mapper(ranges, area);
    // Record 10: Age 30, Spend 3. Its cross's centre and arms are black, a pixel off its
    // diagonal is white.
    int cx = 0, cy = 0;
    mapper.Map(30, 3, cx, cy);
    for (const QPoint& at : {QPoint(cx, cy), QPoint(cx - 1, cy), QPoint(cx + 1, cy),
                             QPoint(cx, cy - 1), QPoint(cx, cy + 1)})
        EXPECT_EQ(image.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixelColor(cx + 1, cy + 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(190, 190, 190));
}

// With "Transparent Points" on, crosses drawn over each other darken a pixel step by step; off
// (the default), every cross is solid black however many records share it. 4,000 records on a
// 200-pixel window are more than its plot can show apart, so the crosses fade.
TEST_F(ScatterPlotWindowTest, TransparentCrossesDarkenWhereTheyPileUp) {
    // One record at (3, 3), two at (5, 5), three at (7, 7); the rest at the two corners.
    const std::string path = Box.Work().File("piles.ydf");
    const auto row = [](int r) -> std::vector<Value> {
        const double v = r == 0 ? 3 : r <= 2 ? 5 : r <= 5 ? 7 : (r % 2) * 10.0;
        return {Value(v), Value(v)};
    };
    ASSERT_EQ(WriteMiningFile(path, {{"X", 'R'}, {"Y", 'R'}}, 4000, row, nullptr, Options()), 0);
    ASSERT_EQ(BaseScan(path), 0);
    Chooser.Answers = {path};
    Window.MenuAction(ProfileControls::OPEN_FILE)->trigger();
    ScatterPlotWindow* plot = PlotOf("X", "Y");
    ASSERT_NE(plot, nullptr);
    plot->resize(200, 200);

    const ScatterPlot::Axes axes = ScatterPlot::Compute(
        ScatterPlot::RangesOf(*Window.Core().GetProfile(), 0, 1), "X", "Y", 200, 200);
    const ScatterPlot::Mapper mapper(ScatterPlot::RangesOf(*Window.Core().GetProfile(), 0, 1),
                                     axes.Plot);
    // The left arm of each pile's cross: only that cross's across line covers it.
    const auto arms = [&](const QImage& image) {
        std::vector<int> grey;
        for (double v : {3.0, 5.0, 7.0}) {
            int cx = 0, cy = 0;
            mapper.Map(v, v, cx, cy);
            grey.push_back(image.pixelColor(cx - 1, cy).red());
        }
        return grey;
    };
    EXPECT_EQ(arms(plot->grab().toImage()), std::vector<int>({0, 0, 0}));

    plot->findChild<QAction*>("TransparentPoints")->setChecked(true);
    EXPECT_TRUE(plot->Transparent());
    const int alpha = ScatterPlot::PointAlpha(4000, axes.Plot);
    ASSERT_GT(alpha, ScatterPlot::MIN_ALPHA);
    ASSERT_LT(alpha, 255);
    const std::vector<int> grey = arms(plot->grab().toImage());
    // Each cross lets (255 - alpha) / 255 of the white below through.
    double expected = 255;
    for (std::size_t n = 0; n < grey.size(); ++n) {
        expected *= (255.0 - alpha) / 255.0;
        EXPECT_NEAR(grey[n], expected, 3) << n + 1 << " crosses";
    }
    EXPECT_GT(grey[0], grey[1]);
    EXPECT_GT(grey[1], grey[2]);
}
