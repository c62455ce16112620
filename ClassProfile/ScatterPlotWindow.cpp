/*
 * Scatter plot window: DoPlot records the two variable indexes, and each repaint reads the file at
 * Path_ again, mapping every point to a cross inside the plot. The axis ranges come from the
 * profile, not from the points. The checkable Transparent Points action, added to the window's
 * actions, switches to a pen whose alpha ScatterPlot::PointAlpha derives from the profile's line
 * count and the plot's size.
 */
#include "ClassProfile/ScatterPlotWindow.h"

#include <QAction>
#include <QLine>
#include <QPainter>
#include <vector>

#include "ClassProfile/core/ScatterPlot.h"
#include "classlib/mining/Profile.h"

namespace {
// Crosses are handed to the painter in batches: one call per cross would dominate a repaint.
constexpr std::size_t BATCH = 8192;
}  // namespace

ScatterPlotWindow::ScatterPlotWindow(const Profile& profile, std::string path, QWidget* owner)
    : PlotWindow("PlotVars   ", "PlotVars", owner), Profile_(profile), Path_(std::move(path)) {
    auto* action = new QAction("Transparent Points", this);
    action->setObjectName("TransparentPoints");
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, [this](bool on) { SetTransparent(on); });
    addAction(action);
}

void ScatterPlotWindow::SetTransparent(bool on) {
    Transparent_ = on;
    update();
}

void ScatterPlotWindow::DoPlot(int x, int y) {
    X_ = x;
    Y_ = y;
    // The title names both variables, so that several scatter windows can be told apart.
    setWindowTitle(
        QString::fromStdString("PlotVars   " + Profile_.GetName(x) + " - " + Profile_.GetName(y)));
    // Ranges that turn out empty are logged once here, rather than on every repaint.
    ScatterPlot::LogEmptyRanges(ScatterPlot::RangesOf(Profile_, x, y), Profile_.GetName(x),
                                Profile_.GetName(y));
    update();
}

void ScatterPlotWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Until DoPlot sets both indexes, only the background is drawn: the empty plot rectangle makes
    // PaintFrame stop there.
    if (X_ < 0 || Y_ < 0) {
        PaintFrame(p, rect(), {}, {}, {});
        return;
    }
    const ScatterPlot::Ranges ranges = ScatterPlot::RangesOf(Profile_, X_, Y_);
    const ScatterPlot::Axes axes =
        ScatterPlot::Compute(ranges, Profile_.GetName(X_), Profile_.GetName(Y_), width(), height());
    if (!PaintFrame(p, rect(), axes.Plot, axes.Texts, axes.Ticks))
        return;

    if (Transparent_)
        p.setPen(QColor(0, 0, 0, ScatterPlot::PointAlpha(Profile_.GetLineCount(), axes.Plot)));
    std::vector<QLine> lines;
    lines.reserve(BATCH);
    PlotLine across, down;
    ScatterPlot::ReadPoints(Path_, X_, Y_, ScatterPlot::Mapper(ranges, axes.Plot),
                            [&](int cx, int cy) {
                                ScatterPlot::Cross(cx, cy, across, down);
                                lines.emplace_back(across.X1, across.Y1, across.X2, across.Y2);
                                lines.emplace_back(down.X1, down.Y1, down.X2, down.Y2);
                                // Each point adds two lines, so the batch is drawn at BATCH lines,
                                // every 4096 points, and the lines left over are drawn after
                                // reading ends.
                                if (lines.size() >= BATCH) {
                                    p.drawLines(lines.data(), int(lines.size()));
                                    lines.clear();
                                }
                            });
    if (!lines.empty())
        p.drawLines(lines.data(), int(lines.size()));
}
