#pragma once
#include <string>

#include "ClassProfile/PlotDefineWindow.h"

class ScatterPlotWindow;

// "Select Plot Variable" (PLOTVARSPROC): the list's selection goes into the X-Axis or the
// Y-Axis box, whichever check box is on; every "Plot" opens a new scatter window it owns, so
// closing it closes them all.
class ScatterDefineWindow : public PlotDefineWindow {
    Q_OBJECT

  public:
    ScatterDefineWindow(const Profile& profile, std::string path, QWidget* owner);

    // "Plot": the plot window opened, or null when a message was shown instead.
    ScatterPlotWindow* Plot();

  protected:
    void PlotPressed() override { Plot(); }
    void Selected() override;

  private:
    void CheckAxis(int check);
};
