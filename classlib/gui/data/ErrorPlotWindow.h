#pragma once
#include <QWidget>

class DispError;
class QScrollBar;

// The "Error Plot" window: the training-error history of a DispError as a line over a labelled
// grid, scrolled sideways when the history is longer than the plot is wide. Created hidden;
// closing it only hides it, so showing it again finds the same history at the same position.
class ErrorPlotWindow : public QWidget {
  public:
    static constexpr int LEFT = 250;
    static constexpr int TOP = 100;

    // The history is borrowed and must outlive the window (or be replaced by SetHistory).
    explicit ErrorPlotWindow(DispError* history, QWidget* parent = nullptr);

    void SetHistory(DispError* history);
    // 1 shows the window and redraws it, 0 hides it.
    void Show(int show);

    QScrollBar* ScrollBar() const { return Scroll_; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void PlaceScrollBar();
    void Scrolled(int position);

    DispError* History_;
    QScrollBar* Scroll_;
};
