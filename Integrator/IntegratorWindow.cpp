/*
 * Builds the main window: a menu and a button panel whose triggers and clicks are all forwarded to
 * ControlCenter, which calls back through the IntegratorView overrides. The window registers
 * itself with the center on construction and unregisters on destruction. It keeps at most one
 * about box alive.
 */
#include "Integrator/IntegratorWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>

#include "Integrator/AboutDialog.h"
#include "Integrator/ButtonPanel.h"
#include "Integrator/core/ControlCenter.h"
#include "classlib/gui/ButtonArt.h"

IntegratorWindow::IntegratorWindow(ControlCenter& center, QWidget* parent)
    : QMainWindow(parent), Center_(center) {
    setWindowTitle("KvMining Mining Central");
    setWindowIcon(ButtonArt::ProgramIcon());
    setObjectName("INTEGRATEMENU");

    QMenuBar* bar = menuBar();
    // Records each action under its command number for MenuAction and routes its trigger to
    // HandleCommand.
    auto add = [this](QAction* action, int command) {
        Actions_[command] = action;
        connect(action, &QAction::triggered, this,
                [this, command] { Center_.HandleCommand(command); });
    };
    QAction* exit = bar->addAction("Exit");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    add(exit, ControlCenter::COMMAND_EXIT);
    QMenu* help = bar->addMenu("Help");
    QAction* webHelp = help->addAction("Web Help");
    webHelp->setShortcut(QKeySequence(Qt::Key_F1));
    add(webHelp, ControlCenter::COMMAND_WEB_HELP);
    add(help->addAction("About Kolvane"), ControlCenter::COMMAND_ABOUT);

    Panel_ = new ButtonPanel([this](int id) { Center_.ButtonClicked(id); }, this);
    setCentralWidget(Panel_);
    resize(WIDTH, HEIGHT);
    // Registered last, once the menu and panel exist; the destructor clears it so the center never
    // calls a destroyed window.
    Center_.SetView(this);
}

IntegratorWindow::~IntegratorWindow() {
    Center_.SetView(nullptr);
}

QAction* IntegratorWindow::MenuAction(int command) const {
    auto it = Actions_.find(command);
    return it == Actions_.end() ? nullptr : it->second;
}

void IntegratorWindow::ShowAbout() {
    // About_ turns null once the dialog closes and deletes itself, so a fresh one is made; an open
    // one is only brought to the front.
    if (!About_) {
        About_ = new AboutDialog(this);
        About_->show();
    }
    About_->raise();
    About_->activateWindow();
}

void IntegratorWindow::closeEvent(QCloseEvent* e) {
    // The modeless about box would otherwise stay open after the main window closes.
    if (About_)
        About_->close();
    QMainWindow::closeEvent(e);
}
