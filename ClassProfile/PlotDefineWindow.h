#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ClassProfile/ControlPane.h"

class Profile;
class QListWidget;

// What both plot definition windows share: "Select Plot Variable" as a window of its own over
// the explorer, its list of numeric variables, its "Plot" and "Close" buttons, and the profile
// and file path it plots from (the profile is borrowed: the explorer closes this window before
// the profile goes).
class PlotDefineWindow : public ControlPane {
    Q_OBJECT

  public:
    PlotDefineWindow(const std::vector<ControlEntry>& table, const char* name, int plotButton,
                     const Profile& profile, std::string path, QWidget* owner);

    QListWidget* Variables() const;

  protected:
    // "Plot" and a change of the list's selection.
    virtual void PlotPressed() = 0;
    virtual void Selected() = 0;
    // Wires the list and the buttons; called by the derived constructor once it can take them.
    void Connect();
    // The selected item's text, or none.
    std::optional<std::string> SelectedName() const;

    const Profile& Profile_;
    const std::string Path_;

  private:
    int PlotButton_;
};
