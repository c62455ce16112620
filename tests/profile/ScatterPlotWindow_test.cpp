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
    ScatterDefineWindow* d = OpenDefinition();
    ASSERT_NE(d, nullptr);
    d->SetText(X_AXIS, "Age");
    d->SetText(Y_AXIS, "Spend");
    ScatterPlotWindow* plot = d->Plot();
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    EXPECT_EQ(plot->size(), QSize(600, 320));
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
