#pragma once
#include <string>

#include "ClassProfile/ControlPane.h"

class Profile;
class QListWidget;

// "Select Plot Variable" (PLOTPROC): picks a numeric variable, its plotted range and the bin
// count; every "Plot" opens a new plot window it owns, so closing it closes them all. It reads
// the profile it was given while it lives; counted plots open their own reader of the file.
class FrequencyDefineWindow : public ControlPane {
    Q_OBJECT

  public:
    FrequencyDefineWindow(const Profile& profile, std::string path, QWidget* owner);

    QListWidget* Variables() const;
    // "Plot": the plot window opened, or null when a message was shown instead.
    QWidget* Plot();
    void StepBins(int delta);

  private:
    void Selected();

    const Profile& Profile_;
    std::string Path_;
};
