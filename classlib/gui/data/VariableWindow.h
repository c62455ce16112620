#pragma once
#include <QWidget>
#include <functional>
#include <utility>

class VisStudy;

// A variable's window: for a numeric variable the segment's histogram over the population's
// outline with axes, legend and the two columns of statistics; for a categorical one the
// population's pie with the segment's inside it and the legend.
class VariableWindow : public QWidget {
  public:
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 470;
    static constexpr int CATEGORICAL_HEIGHT = 380;

    // The study is borrowed and must outlive the window; closed(variable) is the close message.
    VariableWindow(VisStudy* study, int segment, int variable, std::function<void(int)> closed);

    // Shows the window the first time; later calls log "Class already active, invalidating"
    // and redraw it.
    void DoCreateWindow(const QString& title);

    // The value range the histogram's axis shows for variable: the range its bins were cut
    // over (the study's range of the variable), or the population's extremes when the study
    // holds no range. low > high never.
    static std::pair<double, double> BinRange(const VisStudy& study, int variable);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void PaintNumeric(class QPainter& p);
    void PaintCategorical(class QPainter& p);

    VisStudy* Study_;
    int Segment_;
    int Variable_;
    std::function<void(int)> Closed_;
    bool Created_ = false;
};
