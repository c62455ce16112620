#pragma once
#include <string>

#include "ClassProfile/PlotWindow.h"

class Profile;

// "PlotVars": every record of the file as a cross at its two values, the file read again
// through the window's own reader on every paint.
class ScatterPlotWindow : public PlotWindow {
    Q_OBJECT

  public:
    // The profile is borrowed: its owner closes this window before the profile goes.
    ScatterPlotWindow(const Profile& profile, std::string path, QWidget* owner);

    // Stores both variables and draws; an empty range is logged once here.
    void DoPlot(int x, int y);
    // Crosses drawn see-through when more records than the plot can show apart (off at start;
    // "Transparent Points" on the context menu).
    void SetTransparent(bool on);
    bool Transparent() const { return Transparent_; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    const Profile& Profile_;
    std::string Path_;
    int X_ = -1, Y_ = -1;
    bool Transparent_ = false;
};
