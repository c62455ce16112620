#pragma once
#include <string>

#include "ClassProfile/PlotDefineWindow.h"

// "Select Plot Variable" (PLOTPROC): picks a numeric variable, its plotted range and the bin
// count; every "Plot" opens a new plot window it owns, so closing it closes them all. Counted
// plots open their own reader of the file.
class FrequencyDefineWindow : public PlotDefineWindow {
    Q_OBJECT

  public:
    FrequencyDefineWindow(const Profile& profile, std::string path, QWidget* owner);

    // "Plot": the plot window opened, or null when a message was shown instead.
    QWidget* Plot();
    void StepBins(int delta);

  protected:
    void PlotPressed() override { Plot(); }
    void Selected() override;
};
