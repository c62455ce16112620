/*
 * Hosts the builder dialog under a menu bar and acts as the controller's view. Menu actions,
 * posted CommandEvents, the arrow and Escape keys and close requests all go to BuilderController.
 * The view setters look a control up by id in the dialog and change it only when it is the widget
 * kind they expect. The constructor builds the dialog before registering with SetView and
 * SetGeometry; the destructor shuts the controller down and then unregisters.
 */
#include "ClassBuilder/BuilderWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>

#include "ClassBuilder/BuilderDialog.h"
#include "ClassBuilder/core/BuilderController.h"
#include "ClassBuilder/core/DialogLayout.h"
#include "classlib/gui/CommandEvent.h"

BuilderWindow::BuilderWindow(BuilderController& controller, QWidget* parent)
    : QMainWindow(parent), Controller_(controller) {
    setObjectName("Import");
    setWindowTitle("Create Mining File");
    setFocusPolicy(Qt::StrongFocus);
    resize(INITIAL_WIDTH, INITIAL_HEIGHT);

    QMenuBar* bar = menuBar();
    bar->setObjectName("BUILD_MENU");
    const struct {
        int command;
        const char* caption;
        QKeySequence keys;
    } items[] = {
        {COMMAND_OPEN_INPUT, "Open Input Data File", QKeySequence::Open},
        {COMMAND_CREATE_MINING_FILE, "Create Mining File", {}},
        {COMMAND_SAVE_DESCRIPTION, "Save Data Description", QKeySequence::Save},
        {COMMAND_LOAD_DESCRIPTION, "Load Data Description", {}},
        {COMMAND_BUILDER_EXIT, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {COMMAND_BUILDER_HELP, "Help", QKeySequence(Qt::Key_F1)},
    };
    // Each action is kept under its command number for MenuAction; an empty key sequence leaves
    // the item with no shortcut.
    for (const auto& [command, caption, keys] : items) {
        QAction* action = bar->addAction(caption);
        action->setShortcut(keys);
        Actions_[command] = action;
        const int c = command;
        connect(action, &QAction::triggered, this, [this, c] { Controller_.HandleCommand(c); });
    }

    Dialog_ = new BuilderDialog(controller, this);
    setCentralWidget(Dialog_);
    // The client area takes the dialog's size.
    resize(Dialog_->width(), Dialog_->height() + bar->sizeHint().height());
    Controller_.SetView(this);
    Controller_.SetGeometry(Dialog_->width(), Dialog_->height(), Dialog_->CharWidth(),
                            Dialog_->LineHeight());
}

BuilderWindow::~BuilderWindow() {
    // The job posts to this window: it ends before the window does.
    Controller_.Shutdown();
    // Clearing the view after Shutdown leaves the controller no pointer to this window once it is
    // destroyed.
    Controller_.SetView(nullptr);
}

QAction* BuilderWindow::MenuAction(int command) const {
    auto it = Actions_.find(command);
    return it == Actions_.end() ? nullptr : it->second;
}

void BuilderWindow::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

// An unknown id, or a widget that is neither an edit nor a label, is ignored. The edit's cursor
// goes back to 0 so a long text shows from its start.
void BuilderWindow::SetText(int id, const std::string& text) {
    QWidget* w = Dialog_->Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(QString::fromStdString(text));
        edit->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(QString::fromStdString(text));
    }
}

std::string BuilderWindow::Text(int id) const {
    QWidget* w = Dialog_->Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().toStdString();
    return {};
}

void BuilderWindow::SetTypeSelection(int type) {
    if (auto* list = qobject_cast<QComboBox*>(Dialog_->Control(ID_TYPE)))
        list->setCurrentIndex(type >= 0 && type < list->count() ? type : -1);
}

int BuilderWindow::TypeSelection() const {
    auto* list = qobject_cast<QComboBox*>(Dialog_->Control(ID_TYPE));
    return list ? list->currentIndex() : -1;
}

void BuilderWindow::SetChecked(int id, bool checked) {
    if (auto* box = qobject_cast<QCheckBox*>(Dialog_->Control(id)))
        box->setChecked(checked);
}

void BuilderWindow::SetEnabled(int id, bool enabled) {
    if (QWidget* w = Dialog_->Control(id))
        w->setEnabled(enabled);
}

void BuilderWindow::SetScrollBar(int maximum, int page, int position) {
    QScrollBar* bar = Dialog_->ScrollBar();
    // The blocker keeps these programmatic changes from emitting valueChanged. The dialog would
    // pass that signal to Controller_.ScrollTo and call back into the controller while it updates
    // the view.
    const QSignalBlocker block(bar);
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setValue(position);
}

void BuilderWindow::Redraw() {
    Dialog_->update();
}

void BuilderWindow::SetCrossCursor(bool cross) {
    Dialog_->setCursor(cross ? Qt::CrossCursor : Qt::ArrowCursor);
}

void BuilderWindow::FocusMain() {
    setFocus();
}

void BuilderWindow::Quit(int code) {
    // QuitCode_ is stored before close(), so it is set even if closeEvent refuses the close; exit
    // then ends the event loop with the same code.
    QuitCode_ = code;
    close();
    QCoreApplication::exit(code);
}

bool BuilderWindow::event(QEvent* e) {
    // Commands posted as a CommandEvent are handled here in event order, just as menu commands
    // are.
    if (e->type() == CommandEvent::EventType()) {
        Controller_.HandleCommand(static_cast<CommandEvent*>(e)->Command());
        return true;
    }
    return QMainWindow::event(e);
}

void BuilderWindow::keyPressEvent(QKeyEvent* e) {
    // Only Right, Left and Escape go to the controller; every other key keeps Qt's default
    // handling.
    switch (e->key()) {
        case Qt::Key_Right:
            Controller_.KeyPress(BuilderController::Key::Right);
            break;
        case Qt::Key_Left:
            Controller_.KeyPress(BuilderController::Key::Left);
            break;
        case Qt::Key_Escape:
            Controller_.KeyPress(BuilderController::Key::Escape);
            break;
        default:
            QMainWindow::keyPressEvent(e);
    }
}

void BuilderWindow::closeEvent(QCloseEvent* e) {
    // A running creation job is stopped first; the window closes when it has reported back.
    if (!Controller_.MayClose()) {
        e->ignore();
        return;
    }
    // Closing runs only after MayClose agrees, and before the base class accepts the event.
    Controller_.Closing();
    QMainWindow::closeEvent(e);
}
