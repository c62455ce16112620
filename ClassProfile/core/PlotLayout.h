#pragma once
#include <vector>

#include "ClassProfile/core/ProfileLayout.h"

namespace PlotControls {
// "PLOTPROC", the frequency plot's definition window.
constexpr int X_MIN = 1049;
constexpr int X_MAX = 1044;
constexpr int BIN_COUNT = 1045;
constexpr int BIN_STEPPER = 1048;
constexpr int VARIABLES = 1040;
constexpr int PLOT = 1046;
constexpr int CLOSE = 1029;

// "PLOTVARSPROC", the scatter plot's definition window (the list and "Close" as above).
constexpr int X_AXIS_CHECK = 1148;
constexpr int X_AXIS = 1147;
constexpr int Y_AXIS_CHECK = 1149;
constexpr int Y_AXIS = 1150;
constexpr int PLOT_VARS = 1151;
}  // namespace PlotControls

// Where the controls of the plot definition windows lie, in pixels converted from the dialog
// units of their dialogs.
class PlotLayout {
  public:
    // "PLOTPROC" is 365 x 219 dialog units.
    static constexpr int DIALOG_WIDTH_UNITS = 365;
    static constexpr int DIALOG_HEIGHT_UNITS = 219;
    static int Width() { return ProfileLayout::UnitsToX(DIALOG_WIDTH_UNITS); }
    static int Height() { return ProfileLayout::UnitsToY(DIALOG_HEIGHT_UNITS); }

    static const std::vector<ControlEntry>& FrequencyDefinition();
    static const std::vector<ControlEntry>& ScatterDefinition();
    // The up-down control beside the bin count box (its two halves step up and down).
    static ControlRect BinStepper();
};
