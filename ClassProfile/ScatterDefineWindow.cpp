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
    : ControlPane(PlotLayout::ScatterDefinition(), PlotLayout::Width(), PlotLayout::Height(),
                  owner),
      Profile_(profile),
      Path_(std::move(path)) {
    setWindowFlags(Qt::Window);
    setWindowTitle("Select Plot Variable");
    setAccessibleName("Select Plot Variable");
    setObjectName("PlotVarsDef");
    setAttribute(Qt::WA_DeleteOnClose);
    for (int v : PlotDefinition::NumericVariables(Profile_))
        Variables()->addItem(QString::fromStdString(Profile_.GetName(v)));
    CheckAxis(X_AXIS_CHECK);
    for (int check : {X_AXIS_CHECK, Y_AXIS_CHECK})
        connect(ControlAs<QCheckBox>(check), &QCheckBox::clicked, this,
                [this, check] { CheckAxis(check); });
    connect(Variables(), &QListWidget::currentRowChanged, this, [this] { Selected(); });
    connect(ControlAs<QPushButton>(PLOT_VARS), &QPushButton::clicked, this, [this] { Plot(); });
    connect(ControlAs<QPushButton>(CLOSE), &QPushButton::clicked, this, [this] { close(); });
}

QListWidget* ScatterDefineWindow::Variables() const {
    return ControlAs<QListWidget>(VARIABLES);
}

void ScatterDefineWindow::CheckAxis(int check) {
    SetCheck(X_AXIS_CHECK, check == X_AXIS_CHECK);
    SetCheck(Y_AXIS_CHECK, check == Y_AXIS_CHECK);
}

void ScatterDefineWindow::Selected() {
    if (QListWidgetItem* item = Variables()->currentItem())
        SetText(GetCheck(X_AXIS_CHECK) ? X_AXIS : Y_AXIS, item->text().toStdString());
}

ScatterPlotWindow* ScatterDefineWindow::Plot() {
    int x = -1, y = -1;
    const std::string message =
        PlotDefinition::CheckAxes(Profile_, GetText(X_AXIS), GetText(Y_AXIS), x, y);
    if (!message.empty()) {
        Messages().ShowMessage(message, PlotDefinition::MESSAGE_TITLE);
        return nullptr;
    }
    auto* window = new ScatterPlotWindow(Profile_, Path_, this);
    window->DoPlot(x, y);
    window->show();
    return window;
}
