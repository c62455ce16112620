#pragma once
#include <QWidget>
#include <functional>
#include <map>

#include "classlib/gui/data/PlotHotspot.h"
#include "classlib/visual/SegmentPage.h"

class QPushButton;
class VariableWindow;
class VisStudy;

// A segment's window: a page of small cells, one per displayable variable, comparing the
// segment with the population; ">" and "<" (or the arrow keys) page one column at a time, a
// click on a cell opens that variable's window. Closing it tells its study window, which
// destroys it, and closes its variable windows.
class SegmentWindow : public QWidget {
  public:
    static constexpr int PAGE_BUTTON_SIZE = 20;

    // The study is borrowed and must outlive the window; closed(segment) is the close message.
    SegmentWindow(VisStudy* study, int segment, std::function<void(int)> closed);
    ~SegmentWindow() override;

    // Shows the window the first time (sized for the study's variables), else redraws it.
    void DoCreateWindow(const QString& title);

    QPushButton* NextButton() const { return Next_; }
    QPushButton* PreviousButton() const { return Previous_; }
    int FirstColumn() const { return FirstColumn_; }
    const SegmentPage& Page() const { return Page_; }
    VariableWindow* VariableWindowOf(int variable) const;
    // The drawn cells as assistive tools see them (the variable's name; pressing opens it).
    const std::vector<PlotHotspot*>& CellHotspots() const { return Hotspots_.Shown(); }

    void PageRight();
    void PageLeft();
    // Opens the window of a variable, or focuses it when it is open.
    void OpenVariable(int variable);
    // A variable window's close message: destroys it; logs when there is none.
    void VariableClosed(int variable);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void Refresh();

    VisStudy* Study_;
    int Segment_;
    std::function<void(int)> Closed_;
    SegmentPage Page_;
    int FirstColumn_ = 0;
    bool Created_ = false;
    QPushButton* Next_;
    QPushButton* Previous_;
    std::map<int, VariableWindow*> Variables_;
    PlotHotspots Hotspots_{this};
};
