/*
 * Sets up the shared plot definition window from a layout table, fills its list with the profile's
 * numeric variables and wires the list, Plot and Close to the derived class. Derived constructors
 * must call Connect after their own setup, since it routes the signals to the virtual Selected and
 * PlotPressed.
 */
#include "ClassProfile/PlotDefineWindow.h"

#include <QListWidget>
#include <QPushButton>

#include "ClassProfile/core/PlotDefinition.h"
#include "ClassProfile/core/PlotLayout.h"
#include "classlib/mining/Profile.h"

PlotDefineWindow::PlotDefineWindow(const std::vector<ControlEntry>& table, const char* name,
                                   int plotButton, const Profile& profile, std::string path,
                                   QWidget* owner)
    : ControlPane(table, PlotLayout::Width(), PlotLayout::Height(), owner),
      Profile_(profile),
      Path_(std::move(path)),
      PlotButton_(plotButton) {
    // Qt::Window makes the pane a top-level window despite having an owner, and WA_DeleteOnClose
    // below frees it, with the plot windows it owns, when it closes.
    setWindowFlags(Qt::Window);
    setWindowTitle("Select Plot Variable");
    setAccessibleName("Select Plot Variable");
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    for (int v : PlotDefinition::NumericVariables(Profile_))
        Variables()->addItem(QString::fromStdString(Profile_.GetName(v)));
}

void PlotDefineWindow::Connect() {
    connect(Variables(), &QListWidget::currentRowChanged, this, [this] { Selected(); });
    connect(ControlAs<QPushButton>(PlotButton_), &QPushButton::clicked, this,
            [this] { PlotPressed(); });
    connect(ControlAs<QPushButton>(PlotControls::CLOSE), &QPushButton::clicked, this,
            [this] { close(); });
}

QListWidget* PlotDefineWindow::Variables() const {
    return ControlAs<QListWidget>(PlotControls::VARIABLES);
}

std::optional<std::string> PlotDefineWindow::SelectedName() const {
    if (QListWidgetItem* item = Variables()->currentItem())
        return item->text().toStdString();
    return std::nullopt;
}
