#pragma once
#include <string>

#include "ClassProfile/PlotWindow.h"
#include "ClassProfile/core/FrequencyPlot.h"

// "PlotView": the bar chart of one variable, drawn from the bins computed when it was opened.
class FrequencyPlotWindow : public PlotWindow {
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
