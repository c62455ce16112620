#pragma once
#include <QWidget>
#include <string>

#include "ClassProfile/core/FrequencyPlot.h"

// "PlotView": the bar chart of one variable, drawn from the bins computed when it was opened.
// Never lower than 200 pixels; "Save Picture..." on its context menu.
class FrequencyPlotWindow : public QWidget {
    Q_OBJECT

  public:
    FrequencyPlotWindow(FrequencyPlot::Bins bins, std::string name, QWidget* owner);

    const FrequencyPlot::Bins& Bins() const { return Bins_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    FrequencyPlot::Bins Bins_;
    std::string Name_;
};
