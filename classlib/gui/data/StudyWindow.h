#pragma once
#include <QWidget>
#include <array>
#include <map>

#include "classlib/gui/data/PlotHotspot.h"
#include "classlib/visual/StudyGridPicture.h"

class QPushButton;
class SegmentWindow;
class VisStudy;

// The "Segmentation Results" window of a cluster study: one row per segment, one small
// histogram per mining variable, the summary bar of segment sizes, the scroll buttons and the
// arrow keys. A click on a row opens (or refreshes) that segment's window.
//
// The study is borrowed and must outlive the window. It is the cluster study, which the
// window thread builds and only the window thread reads; the segmentation worker never
// touches it, so painting needs no lock.
class StudyWindow : public QWidget {
  public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 580;
    // Smaller resizes (and minimising) leave the layout as it was.
    static constexpr int MIN_LAYOUT_SIZE = 100;
    enum Button { UP, DOWN, LEFT, RIGHT };

    // Creates and shows the window of a study: windowMode 1 a top-level window, 2 a child
    // window of parent (which owns it then). nullptr for a study without segments, and when
    // the process has MAX_STUDY_PTR study windows already (logged; the study and the rest of
    // the program go on without it).
    static StudyWindow* PlotAll(VisStudy* study, int windowMode, QWidget* parent = nullptr);
    ~StudyWindow() override;

    // Stores the flag, lays the grid out again and redraws it.
    void SetSorted(int sorted);
    // Resizes without moving.
    void SetSize(int width, int height) { resize(width, height); }

    QPushButton* ScrollButton(Button b) const { return Buttons_[std::size_t(b)]; }
    SegmentWindow* SegmentWindowOf(int segment) const;
    const StudyGridPicture& Picture() const { return Picture_; }
    // The drawn rows as assistive tools see them ("ID# %d", pressing opens the segment).
    const std::vector<PlotHotspot*>& RowHotspots() const { return Hotspots_.Shown(); }

    // Opens or refreshes the window of a segment (what a click on its row does).
    void OpenSegment(int segment);
    // A segment window's close message: destroys it; logs when there is none.
    void SegmentClosed(int segment);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    StudyWindow(VisStudy* study, int windowMode, int slot, QWidget* parent);
    void Refresh();
    void Scroll(GridScroll action);
    void PlaceButtons();

    VisStudy* Study_;
    int Slot_;  // in the process's StudyTable
    StudyGridPicture Picture_;
    std::array<QPushButton*, 4> Buttons_{};
    std::map<int, SegmentWindow*> Segments_;
    PlotHotspots Hotspots_{this};
};
