/*
 * Scatter plot definition: two check boxes act as a pair with at most one on, choosing which axis
 * box the list's selection fills. Plot asks PlotDefinition::CheckAxes for both variable indexes or
 * a message, then opens a scatter window owned by this one and plots them.
 */
#include "ClassProfile/ScatterDefineWindow.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "ClassProfile/ScatterPlotWindow.h"
#include "ClassProfile/core/PlotDefinition.h"
#include "ClassProfile/core/PlotLayout.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/Profile.h"

using namespace PlotControls;

ScatterDefineWindow::ScatterDefineWindow(const Profile& profile, std::string path, QWidget* owner)
    : PlotDefineWindow(PlotLayout::ScatterDefinition(), "PlotVarsDef", PLOT_VARS, profile,
                       std::move(path), owner) {
    // X starts as the target axis; a click on either box makes it the only one on, and a click on
    // a box that was already on leaves it on.
    CheckAxis(X_AXIS_CHECK);
    for (int check : {X_AXIS_CHECK, Y_AXIS_CHECK})
        connect(ControlAs<QCheckBox>(check), &QCheckBox::clicked, this,
                [this, check] { CheckAxis(check); });
    Connect();
}

void ScatterDefineWindow::CheckAxis(int check) {
    SetCheck(X_AXIS_CHECK, check == X_AXIS_CHECK);
    SetCheck(Y_AXIS_CHECK, check == Y_AXIS_CHECK);
}

void ScatterDefineWindow::Selected() {
    // With no current item neither axis box changes.
    if (const std::optional<std::string> name = SelectedName())
        SetText(GetCheck(X_AXIS_CHECK) ? X_AXIS : Y_AXIS, *name);
}

ScatterPlotWindow* ScatterDefineWindow::Plot() {
    int x = -1, y = -1;
    // The indexes start at -1 and are set by CheckAxes; they are used only when no message comes
    // back.
    const std::string message =
        PlotDefinition::CheckAxes(Profile_, GetText(X_AXIS), GetText(Y_AXIS), x, y);
    if (!message.empty()) {
        Messages().ShowMessage(message, PlotDefinition::MESSAGE_TITLE);
        return nullptr;
    }
    // As a child of this window, the scatter window is closed and deleted along with it.
    auto* window = new ScatterPlotWindow(Profile_, Path_, this);
    window->DoPlot(x, y);
    window->show();
    return window;
}
