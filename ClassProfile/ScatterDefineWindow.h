#pragma once
#include <string>

#include "ClassProfile/ControlPane.h"

class Profile;
class QListWidget;
class ScatterPlotWindow;

// "Select Plot Variable" (PLOTVARSPROC): the list's selection goes into the X-Axis or the
// Y-Axis box, whichever check box is on; every "Plot" opens a new scatter window it owns, so
// closing it closes them all.
class ScatterDefineWindow : public ControlPane {
    Q_OBJECT

  public:
    ScatterDefineWindow(const Profile& profile, std::string path, QWidget* owner);

    QListWidget* Variables() const;
    // "Plot": the plot window opened, or null when a message was shown instead.
    ScatterPlotWindow* Plot();

  private:
    void CheckAxis(int check);
    void Selected();

    const Profile& Profile_;
    std::string Path_;
};
