/*
 * Shows one segment against the population as a page of per-variable cells, laid out by
 * SegmentPage for the current first column and window size. Refresh recomputes that page, updates
 * the ">" button and the accessibility hotspots, and repaints; paging, resizing and DoCreateWindow
 * all go through it. Variable windows are created on demand, kept by variable index, and destroyed
 * through VariableClosed, closeEvent or the destructor.
 */
#include "classlib/gui/data/SegmentWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SavePictureAction.h"
#include "classlib/gui/data/VariableWindow.h"
#include "classlib/visual/BarPlot.h"
#include "classlib/visual/VisStudy.h"

namespace {
constexpr int FONT_HEIGHT = 14;
constexpr int BUTTON_RIGHT = 25;
constexpr int NEXT_Y = 15;
constexpr int PREVIOUS_Y = 50;
}  // namespace

SegmentWindow::SegmentWindow(VisStudy* study, int segment, std::function<void(int)> closed)
    : QWidget(nullptr, Qt::Window),
      Study_(study),
      Segment_(segment),
      Closed_(std::move(closed)),
      Next_(new QPushButton(">", this)),
      Previous_(new QPushButton("<", this)) {
    setObjectName("DispSeg");
    setFont(CreateNamedFont("Arial", FONT_HEIGHT));
    setFocusPolicy(Qt::StrongFocus);
    Next_->setAccessibleName(">");
    Previous_->setAccessibleName("<");
    for (QPushButton* b : {Next_, Previous_}) {
        // Buttons never take focus, so the arrow keys keep reaching the window's keyPressEvent.
        b->setFocusPolicy(Qt::NoFocus);
        b->resize(PAGE_BUTTON_SIZE, PAGE_BUTTON_SIZE);
        b->hide();
    }
    connect(Next_, &QPushButton::clicked, this, [this] { PageRight(); });
    connect(Previous_, &QPushButton::clicked, this, [this] { PageLeft(); });
    SavePictureAction::AddTo(this);
}

SegmentWindow::~SegmentWindow() {
    // Variable windows still listed are deleted here; closeEvent empties the list first, so none
    // is deleted twice.
    for (auto& [variable, window] : Variables_)
        delete window;
}

void SegmentWindow::DoCreateWindow(const QString& title) {
    setWindowTitle(title);
    setAccessibleName(title);
    if (!Created_) {
        // Set before the resizes, so that resizeEvent recomputes the page from now on.
        Created_ = true;
        resize(SegmentPage::WINDOW_WIDTH, SegmentPage::WINDOW_HEIGHT);
        Refresh();
        resize(SegmentPage::WINDOW_WIDTH, SegmentPage::InitialHeight(Study_->VarCount()));
        show();
    }
    Refresh();
}

VariableWindow* SegmentWindow::VariableWindowOf(int variable) const {
    const auto it = Variables_.find(variable);
    return it == Variables_.end() ? nullptr : it->second;
}

void SegmentWindow::Refresh() {
    Page_ = SegmentPage::Compute(*Study_, Segment_, FirstColumn_, width(), height());
    for (const std::string& line : Page_.Skipped)
        WriteLog(line);
    // Only on the first column does the page decide whether ">" shows; further along, PageRight
    // and PageLeft set it.
    if (FirstColumn_ == 0)
        Next_->setVisible(Page_.MoreThanShown());
    std::vector<PlotHotspots::Spot> spots;
    for (const SegmentPage::Cell& cell : Page_.Cells) {
        const int variable = cell.Variable;
        // Each drawn cell becomes a hotspot named after its variable (empty when unnamed), and
        // pressing it opens the variable as a click would.
        spots.push_back(
            {PlotPainter::Rect(cell.Rect),
             QString::fromStdString(Study_->Variables[std::size_t(variable)].Name.value_or("")),
             [this, variable] { OpenVariable(variable); }});
    }
    Hotspots_.Set(spots);
    update();
}

void SegmentWindow::PageRight() {
    // Moves right only when the page allows it, then shows each button only where paging that way
    // is still possible.
    if (Page_.CanPageRight(FirstColumn_))
        ++FirstColumn_;
    Next_->setVisible(Page_.CanPageRight(FirstColumn_));
    Previous_->setVisible(SegmentPage::CanPageLeft(FirstColumn_));
    Refresh();
}

void SegmentWindow::PageLeft() {
    if (SegmentPage::CanPageLeft(FirstColumn_)) {
        // Stepping back always leaves a column to the right, so ">" shows; "<" hides once the
        // first column is reached.
        Next_->show();
        --FirstColumn_;
        if (FirstColumn_ == 0)
            Previous_->hide();
    }
    Refresh();
}

void SegmentWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Buttons are pinned 25 px in from the right edge: a 400 px wide window puts both at x 375,
    // with ">" at y 15 and "<" at y 50.
    Next_->move(width() - BUTTON_RIGHT, NEXT_Y);
    Previous_->move(width() - BUTTON_RIGHT, PREVIOUS_Y);
    if (Created_)
        Refresh();
}

void SegmentWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Right)
        PageRight();
    else if (e->key() == Qt::Key_Left)
        PageLeft();
    else
        QWidget::keyPressEvent(e);
}

void SegmentWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int variable = SegmentCellAt(*Study_, Segment_, e->pos().x(), e->pos().y());
    // A negative index means no cell was hit.
    if (variable >= 0)
        OpenVariable(variable);
}

void SegmentWindow::OpenVariable(int variable) {
    // operator[] inserts a null entry for a new variable, and the reference lets the new window be
    // stored straight into that entry.
    VariableWindow*& window = Variables_[variable];
    if (window) {
        window->raise();
        window->activateWindow();
        return;
    }
    window = new VariableWindow(Study_, Segment_, variable, [this](int v) { VariableClosed(v); });
    window->DoCreateWindow(QString::fromStdString(
        FormatText("Segment: %d   ", Study_->Segments[std::size_t(Segment_)].Id)));
}

void SegmentWindow::VariableClosed(int variable) {
    const auto it = Variables_.find(variable);
    if (it == Variables_.end() || !it->second) {
        WriteLog("ERROR: PlotObject is NULL\n");
        return;
    }
    // deleteLater defers destruction to the event loop, so the close message may come from inside
    // the window's own handler.
    it->second->deleteLater();
    Variables_.erase(it);
}

void SegmentWindow::closeEvent(QCloseEvent* e) {
    for (auto& [variable, window] : Variables_)
        window->deleteLater();
    Variables_.clear();
    e->accept();
    if (Closed_)
        Closed_(Segment_);
}

void SegmentWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), PlotPainter::Color(PLOT_BACKGROUND));
    for (const SegmentPage::Cell& cell : Page_.Cells) {
        p.fillRect(PlotPainter::Rect(cell.Rect), PlotPainter::Color(PLOT_CELL_BRUSH));
        if (cell.Categorical) {
            // Categorical cells draw the population pie and then the segment pie; other cells draw
            // a bar frame, then the segment bars with the base bars over them.
            PlotPainter::Pie(p, cell.BasePie);
            PlotPainter::Pie(p, cell.SegmentPie);
        } else {
            PlotPainter::Frame(p, BarPlot::BarFrame(cell.Rect));
            PlotPainter::Boxes(p, cell.SegmentBars);
            PlotPainter::Boxes(p, cell.BaseBars);
        }
        PlotPainter::Text(p, cell.Name);
    }
}
