/*
 * Draws one variable of one segment against segment 0 of the same study. paintEvent picks a bar
 * plot with axes and statistics for integer and real variables, or nested pies with a legend for
 * character variables, by the variable's type. DoCreateWindow sets the title and shows the window
 * only once; later calls repaint it. Closing reports the variable index through the callback given
 * at construction, so the owner can drop the window.
 */
#include "classlib/gui/data/VariableWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SavePictureAction.h"
#include "classlib/visual/BarPlot.h"
#include "classlib/visual/PiePlot.h"
#include "classlib/visual/VisStudy.h"

namespace {

constexpr int FONT_HEIGHT = 14;
constexpr int PLOT_WIDTH = 360;  // (int)(0.6 * 600)
// For example, a height of 470 gives 0.7 x 470 = 329 pixels of plot.
constexpr double PLOT_HEIGHT_SHARE = 0.7;
// The gap in pixels between the bottom of the plot area and the first line of statistics.
constexpr int STATISTICS_BELOW = 60;
constexpr PlotRect PIE_AREA{10, 10, 270, 216};  // (int)(0.9 * 300) x (int)(0.9 * 240)

// Mean, minimum and maximum of a record no non-empty cell was merged into were never
// computed; they show as 0.
StatisticsValues ValuesOf(const VisStudy::VarStats& s) {
    // When MinMaxSet is false, the maximum and minimum both go in as 0.
    return {s.StdDev, s.Mean, s.MinMaxSet ? s.Max : 0.0, s.MinMaxSet ? s.Min : 0.0};
}

}  // namespace

// The window has no parent, so it is a top-level window of its own.
VariableWindow::VariableWindow(VisStudy* study, int segment, int variable,
                               std::function<void(int)> closed)
    : QWidget(nullptr, Qt::Window),
      Study_(study),
      Segment_(segment),
      Variable_(variable),
      Closed_(std::move(closed)) {
    setObjectName("DispVariable");
    setFont(CreateNamedFont("Arial", FONT_HEIGHT));
    // Character variables get the shorter window: 380 pixels instead of 470.
    const bool categorical = Study_->Variables[std::size_t(variable)].Type == VS_TYPE_CHARACTER;
    resize(WIDTH, categorical ? CATEGORICAL_HEIGHT : HEIGHT);
    SavePictureAction::AddTo(this);
}

void VariableWindow::DoCreateWindow(const QString& title) {
    setWindowTitle(title);
    setAccessibleName(title);
    // A repeated call only retitles and repaints; show() is never called twice.
    if (Created_) {
        WriteLog("Class already active, invalidating\n");
        update();
        return;
    }
    Created_ = true;
    show();
}

void VariableWindow::closeEvent(QCloseEvent* e) {
    // The close is accepted first, then the owner is told which variable closed, so it can delete
    // this window.
    e->accept();
    if (Closed_)
        Closed_(Variable_);
}

std::pair<double, double> VariableWindow::BinRange(const VisStudy& study, int variable) {
    const VisStudy::Variable& v = study.Variables[std::size_t(variable)];
    // The counts were cut over this range, which the adjustments of the mining file may have
    // narrowed from the population's extremes: labelled with those, every bar would sit under
    // the wrong values.
    if (v.RangeHigh > v.RangeLow)
        return {v.RangeLow, v.RangeHigh};
    // This is the fallback when no range is held. For example, a low and high of 0 with a segment
    // 0 minimum of 2 and maximum of 9 gives {2, 9}. With no minimum and maximum set, it gives {0,
    // 0}.
    const VisStudy::VarStats& base = study.Segments[0].Stats[std::size_t(variable)];
    return base.MinMaxSet ? std::pair{base.Min, base.Max} : std::pair{0.0, 0.0};
}

void VariableWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), PlotPainter::Color(PLOT_BACKGROUND));
    const std::int32_t type = Study_->Variables[std::size_t(Variable_)].Type;
    if (type == VS_TYPE_INTEGER || type == VS_TYPE_REAL)
        PaintNumeric(p);
    else if (type == VS_TYPE_CHARACTER)
        PaintCategorical(p);
    else
        LogF("DispVariable::WmPaint() - Unknown Type: %d\n", type);
}

void VariableWindow::PaintNumeric(QPainter& p) {
    const VisStudy::VarStats& seg =
        Study_->Segments[std::size_t(Segment_)].Stats[std::size_t(Variable_)];
    const VisStudy::VarStats& base = Study_->Segments[0].Stats[std::size_t(Variable_)];
    BarPlot plot;
    // The plot height follows the window height, while the width is fixed.
    plot.SetSize(PLOT_WIDTH, static_cast<int>(PLOT_HEIGHT_SHARE * height()));
    const auto [low, high] = BinRange(*Study_, Variable_);
    plot.SetXRange(low, high);
    // The segment's counts are drawn first, against its own ValueCount, so the bars show shares of
    // the segment.
    plot.SetData(seg.Groups[0].Counts);
    plot.SetYLabel("Percent");
    plot.SetTitle(Study_->Variables[std::size_t(Variable_)].Name.value_or(""));
    plot.SetYRange(0.0, seg.ValueCount);
    plot.DoPlot(0.0, 0.0, 1.0, 1.0);
    const PlotRect area = plot.Area();
    // The bar area is painted white before the frame and the bars, so it stays white under them.
    p.fillRect(PlotPainter::Rect(BarPlot::BarFrame(area)), Qt::white);
    PlotPainter::Frame(p, BarPlot::BarFrame(area));
    PlotPainter::Boxes(p, plot.Bars(area, true));

    const QFontMetrics metrics(font());
    // The axis texts are spaced from the window font's line height and digit width.
    const BarPlot::Axes axes = plot.ComputeAxes(metrics.height(), metrics.horizontalAdvance('0'));
    PlotPainter::Texts(p, axes.Texts);
    PlotPainter::Boxes(p, axes.Squares);
    for (const PlotLine& line : axes.Lines)
        PlotPainter::Line(p, line);

    // The same plot, with the same x range and area, is reused for segment 0's counts against its
    // own total. It is drawn over the segment's bars with the Bars flag false.
    plot.SetData(base.Groups[0].Counts);
    plot.SetYRange(0.0, base.ValueCount);
    PlotPainter::Boxes(p, plot.Bars(area, false));

    // save() and restore() keep Courier New on the statistics only. Being fixed-pitch, it keeps
    // the two columns lined up by character.
    p.save();
    p.setFont(CreateNamedFont("Courier New", FONT_HEIGHT));
    const int line = QFontMetrics(p.font()).height();
    // The first line of statistics sits 60 pixels below the plot area, and the lines are spaced by
    // Courier's height.
    PlotPainter::Texts(p, StatisticsTexts(ValuesOf(seg), ValuesOf(base),
                                          area.Y + area.Height + STATISTICS_BELOW, line));
    p.restore();
}

void VariableWindow::PaintCategorical(QPainter& p) {
    const VisStudy::VarStats& seg =
        Study_->Segments[std::size_t(Segment_)].Stats[std::size_t(Variable_)];
    const VisStudy::VarStats& base = Study_->Segments[0].Stats[std::size_t(Variable_)];
    // The category count comes from segment 0's names and is used for both pies.
    const int n = static_cast<int>(base.CategoryNames.size());
    PiePlot pie;
    pie.SetData(n, base.Groups[0].Counts, Study_->PieTotal(0, Variable_));
    // Segment 0's pie is drawn at full scale first. The segment's pie is drawn over it at 0.7 in
    // the same area, so it sits inside and stays visible.
    PlotPainter::Pie(p, pie.Draw(PIE_AREA, 1.0));
    pie.SetData(n, seg.Groups[0].Counts, Study_->PieTotal(Segment_, Variable_));
    PlotPainter::Pie(p, pie.Draw(PIE_AREA, 0.7));
    // The names are set only after both pies are drawn, since only the legend uses them.
    for (int i = 0; i < n; ++i)
        pie.SetName(i, base.CategoryNames[std::size_t(i)]);
    pie.SetTitle(Study_->Variables[std::size_t(Variable_)].Name.value_or(""));
    const PiePlot::Legend legend = pie.DrawLegend(QFontMetrics(font()).height());
    PlotPainter::Boxes(p, legend.Squares);
    PlotPainter::Text(p, legend.Title);
    p.save();
    p.setFont(CreateNamedFont("Courier New", FONT_HEIGHT));
    PlotPainter::Texts(p, legend.Texts);
    p.restore();
}
