#include "Integrator/IntegratorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

#include "Integrator/AboutDialog.h"
#include "Integrator/ButtonArt.h"
#include "Integrator/ButtonPanel.h"
#include "Integrator/ControlCenter.h"

IntegratorWindow::IntegratorWindow(ControlCenter& center, QWidget* parent)
    : QMainWindow(parent), Center_(center) {
    setWindowTitle("KvMining Mining Central");
    setWindowIcon(ButtonArt::ProgramIcon());
    setObjectName("INTEGRATEMENU");

    QMenuBar* bar = menuBar();
    auto add = [this](QAction* action, int command) {
        Actions_[command] = action;
        connect(action, &QAction::triggered, this, [this, command] { HandleCommand(command); });
    };
    add(bar->addAction("Exit"), COMMAND_EXIT);
    QMenu* help = bar->addMenu("Help");
    add(help->addAction("Web Help"), COMMAND_WEB_HELP);
    add(help->addAction("About Kolvane"), COMMAND_ABOUT);

    Panel_ = new ButtonPanel([this](int id) { ButtonClicked(id); }, this);
    setCentralWidget(Panel_);
    resize(WIDTH, HEIGHT);
}

QAction* IntegratorWindow::MenuAction(int command) const {
    auto it = Actions_.find(command);
    return it == Actions_.end() ? nullptr : it->second;
}

void IntegratorWindow::HandleCommand(int command) {
    switch (command) {
        case COMMAND_EXIT:
            close();
            break;
        case COMMAND_WEB_HELP:
            Center_.WebHelp();
            break;
        case COMMAND_ABOUT:
            ShowAbout();
            break;
        default:
            break;
    }
}

void IntegratorWindow::ButtonClicked(int id) {
    switch (id) {
        case 1:
            Center_.LoadData();
            break;
        case 2:
            Center_.Explore();
            break;
        case 3:
            Center_.Cluster();
            break;
        case 5:
            Center_.Visualize();
            break;
        default:
            break;
    }
}

void IntegratorWindow::ShowAbout() {
    if (!About_) {
        About_ = new AboutDialog(this);
        About_->show();
    }
    About_->raise();
    About_->activateWindow();
}

void IntegratorWindow::closeEvent(QCloseEvent* e) {
    if (About_)
        About_->close();
    QMainWindow::closeEvent(e);
}
