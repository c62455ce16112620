/*
 * Shows a study's segmentation results as a scrollable grid and opens a window per segment on
 * demand. PlotAll first takes a slot in the process's StudyTable and only then builds the widget;
 * the destructor gives the slot back. Every change of size, scroll position or sort flag goes
 * through Refresh, which recomputes Picture_ from the study and the client size, shows the scroll
 * buttons the picture asks for and rebuilds the row hotspots. paintEvent only draws what Refresh
 * stored. Buttons, arrow keys and clicks lead to Scroll or OpenSegment, and the opened segment
 * windows stay in Segments_ until they report their closing.
 */
#include "classlib/gui/data/StudyWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SavePictureAction.h"
#include "classlib/gui/data/SegmentWindow.h"
#include "classlib/gui/data/WindowPicture.h"
#include "classlib/visual/PlotShapes.h"
#include "classlib/visual/StudyTable.h"
#include "classlib/visual/VisStudy.h"

namespace {
constexpr int FONT_HEIGHT = 14;
// Kept in the order of the Button enum, so index b gives both the caption and the Buttons_ slot.
constexpr const char* BUTTON_CAPTIONS[] = {"Up", "Down", "Left", "Right"};
}  // namespace

StudyWindow* StudyWindow::PlotAll(VisStudy* study, int windowMode, QWidget* parent) {
    if (!study || study->SegCount() == 0)
        return nullptr;
    // A negative slot means the table has no room, and no window is built. The destructor releases
    // the slot taken here.
    const int slot = StudyTable::Process().Enter(study);
    if (slot < 0)
        return nullptr;
    auto* window = new StudyWindow(study, windowMode, slot, parent);
    window->show();
    return window;
}

// A windowMode of 1 makes a top-level window; any other value makes a plain child widget of
// parent.
StudyWindow::StudyWindow(VisStudy* study, int windowMode, int slot, QWidget* parent)
    : QWidget(parent, windowMode == 1 ? Qt::Window : Qt::Widget), Study_(study), Slot_(slot) {
    setWindowTitle("Segmentation Results");
    setAccessibleName("Segmentation Results");
    setObjectName("SegmentationResults");
    setFont(CreateNamedFont("Arial", FONT_HEIGHT));
    setFocusPolicy(Qt::StrongFocus);
    if (Study_)
        Study_->WindowMode = windowMode;
    for (int b = 0; b < 4; ++b) {
        auto* button = new QPushButton(BUTTON_CAPTIONS[b], this);
        button->setAccessibleName(BUTTON_CAPTIONS[b]);
        // NoFocus keeps the keyboard focus on the window, so the arrow keys still reach
        // keyPressEvent after a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        // Each button stays hidden until Refresh shows the ones the grid needs.
        button->hide();
        Buttons_[std::size_t(b)] = button;
    }
    connect(Buttons_[UP], &QPushButton::clicked, this, [this] { Scroll(GridScroll::Up); });
    connect(Buttons_[DOWN], &QPushButton::clicked, this, [this] { Scroll(GridScroll::Down); });
    connect(Buttons_[LEFT], &QPushButton::clicked, this, [this] { Scroll(GridScroll::Left); });
    connect(Buttons_[RIGHT], &QPushButton::clicked, this, [this] { Scroll(GridScroll::Right); });
    SavePictureAction::AddTo(this);
    // The size is set before PlaceButtons and Refresh so both work from the starting size, and
    // Picture_ is filled before the first paint.
    resize(WIDTH, HEIGHT);
    PlaceButtons();
    Refresh();
}

StudyWindow::~StudyWindow() {
    // The segment windows still listed are destroyed along with this window. SegmentClosed erases
    // a closed window from the map, so none is deleted twice.
    for (auto& [segment, window] : Segments_)
        delete window;
    StudyTable::Process().Leave(Slot_);
}

void StudyWindow::SetSorted(int sorted) {
    if (!Study_)
        return;
    Study_->Sorted = sorted;
    Refresh();
}

SegmentWindow* StudyWindow::SegmentWindowOf(int segment) const {
    const auto it = Segments_.find(segment);
    // nullptr when no window was opened for the segment, or when it has closed since.
    return it == Segments_.end() ? nullptr : it->second;
}

void StudyWindow::PlaceButtons() {
    for (int b = 0; b < 4; ++b) {
        // The positions depend on the current width and height, so this runs again after every
        // resize that is acted on.
        Buttons_[std::size_t(b)]->setGeometry(
            StudyLayout::ButtonX(b, width()), StudyLayout::ButtonY(height()),
            StudyLayout::BUTTON_WIDTH, StudyLayout::BUTTON_HEIGHT);
    }
}

void StudyWindow::Refresh() {
    if (!Study_)
        return;
    // The scroll state lives in the study, so the whole picture is rebuilt from it and the current
    // size.
    Picture_ = StudyGridPicture::Compute(*Study_, width(), height());
    // A grid without visible rows leaves the buttons as they were, as it paints nothing.
    if (!Picture_.NoFile && Picture_.Layout.VisibleRows > 0) {
        Buttons_[UP]->setVisible(Picture_.ShowUp);
        Buttons_[DOWN]->setVisible(Picture_.ShowDown);
        Buttons_[LEFT]->setVisible(Picture_.ShowLeft);
        Buttons_[RIGHT]->setVisible(Picture_.ShowRight);
    }
    // Only the rows in Picture_.Rows get a hotspot, so rows scrolled out of view have none. Each
    // one captures its segment index by value.
    std::vector<PlotHotspots::Spot> spots;
    for (const StudyGridPicture::Row& row : Picture_.Rows) {
        const int segment = row.Segment;
        spots.push_back({PlotPainter::Rect(row.Extent),
                         QString("ID# %1").arg(Study_->Segments[std::size_t(segment)].Id),
                         [this, segment] { OpenSegment(segment); }});
    }
    Hotspots_.Set(spots);
    update();
}

void StudyWindow::Scroll(GridScroll action) {
    // The picture is rebuilt only when ScrollStudyGrid returns true.
    if (Study_ && ScrollStudyGrid(*Study_, Picture_.Layout, action))
        Refresh();
}

void StudyWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Tiny sizes and minimising are ignored, so the layout and the scroll position survive these.
    if (width() < MIN_LAYOUT_SIZE || height() < MIN_LAYOUT_SIZE || isMinimized())
        return;
    // A resize made by WindowPicture for a picture keeps the view. Any other resize scrolls back
    // to the first column and row.
    if (Study_ && !WindowPicture::Rendering(*this)) {
        Study_->FirstColumn = 0;
        Study_->RowScroll = 0;
    }
    PlaceButtons();
    Refresh();
}

void StudyWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
            Scroll(GridScroll::Up);
            break;
        case Qt::Key_Down:
            Scroll(GridScroll::Down);
            break;
        case Qt::Key_Right:
            Scroll(GridScroll::Right);
            break;
        case Qt::Key_Left:
            Scroll(GridScroll::Left);
            break;
        default:
            QWidget::keyPressEvent(e);
    }
}

void StudyWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Only a positive result from SegmentAt opens a window.
    const int segment = Picture_.SegmentAt(e->pos().x(), e->pos().y());
    if (segment > 0)
        OpenSegment(segment);
}

void StudyWindow::OpenSegment(int segment) {
    if (!Study_ || segment < 0 || segment >= Study_->SegCount())
        return;
    // operator[] inserts a null entry for a new segment, and the reference fills it in place. An
    // existing window is reused and only gets the new title.
    SegmentWindow*& window = Segments_[segment];
    if (!window)
        window = new SegmentWindow(Study_, segment, [this](int s) { SegmentClosed(s); });
    const VisStudy::Segment& s = Study_->Segments[std::size_t(segment)];
    // For example, Id 7 with 123 selected gives "Segment: 7   Selected: 123". The cast matches
    // %ld.
    window->DoCreateWindow(QString::fromStdString(
        FormatText("Segment: %d   Selected: %ld", s.Id, static_cast<long>(s.SelectedTotals[0]))));
}

void StudyWindow::SegmentClosed(int segment) {
    const auto it = Segments_.find(segment);
    if (it == Segments_.end() || !it->second) {
        WriteLog("ERROR: SummaryWindow is NULL\n");
        return;
    }
    // deleteLater defers the destruction to the event loop, so a segment window that reports its
    // own closing is not destroyed while that call is still running in it.
    it->second->deleteLater();
    Segments_.erase(it);
}

void StudyWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), PlotPainter::Color(PLOT_BACKGROUND));
    if (Picture_.NoFile || !Study_) {
        p.drawText(rect(), Qt::AlignCenter, "No File Open");
        return;
    }
    // Zero visible rows draw only the background.
    if (Picture_.Layout.VisibleRows < 1)
        return;
    PlotPainter::Texts(p, Picture_.Texts);
    for (const StudyGridPicture::Row& row : Picture_.Rows) {
        for (const StudyGridPicture::Cell& cell : row.Cells) {
            // Each cell is filled first, then its bars are drawn, then its frame, so the frame is
            // never covered by a bar.
            p.fillRect(PlotPainter::Rect(cell.Frame), PlotPainter::Color(PLOT_CELL_BRUSH));
            PlotPainter::Boxes(p, cell.Bars);
            PlotPainter::Frame(p, cell.Frame);
        }
    }
    PlotPainter::Boxes(p, Picture_.SummaryBands);
    // The summary frame is drawn only when there are no bands.
    if (Picture_.SummaryBands.empty())
        PlotPainter::Frame(p, Picture_.SummaryFrame);
}
