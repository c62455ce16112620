/*
 * Main window that turns ProView's computed state into widgets and routes the widgets' events back
 * into ProView calls. The constructor builds the menu, the profile screen as the central widget
 * and two hidden tool windows for the filter and the character strings, then wires them.
 * ProfileView calls from ProView are sent to whichever pane holds the control number. Scans report
 * through a CommandEvent posted to this window and hints through a private event type; event()
 * handles both. The plot definition windows are held in QPointer, so one that closed and was
 * deleted reads as null and can be opened again.
 */
#include "ClassProfile/ProfileWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "ClassProfile/ControlPane.h"
#include "ClassProfile/FrequencyDefineWindow.h"
#include "ClassProfile/LimitValidator.h"
#include "ClassProfile/ScatterDefineWindow.h"
#include "ClassProfile/VariableListDelegate.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/CommandScript.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/WindowScreenshot.h"

using namespace ProfileControls;

namespace {
// The dialog font the layout's dialog units are measured in.
constexpr int DIALOG_FONT_HEIGHT = 12;
}  // namespace

ProfileWindow::ProfileWindow(Launcher& launcher, QWidget* parent)
    : QMainWindow(parent), Notify_(this), Core_(*this, launcher, &Notify_) {
    setWindowTitle(" Kolvane Explore Data");
    setObjectName("ProView");
    setFont(CreateNamedFont("Arial", DIALOG_FONT_HEIGHT));
    BuildMenu();
    Screen_ = new ControlPane(ProfileLayout::Screen(), ProfileLayout::ScreenWidth(),
                              ProfileLayout::ScreenHeight(), this);
    Screen_->setObjectName("PROFILECTL");
    setCentralWidget(Screen_);
    Filter_ = MakeSideWindow(ProfileLayout::Filter(), ProfileLayout::FILTER_WIDTH,
                             ProfileLayout::FILTER_HEIGHT, "Variable Filter", "FILTER");
    Strings_ = MakeSideWindow(ProfileLayout::Strings(), ProfileLayout::STRINGS_WIDTH,
                              ProfileLayout::STRINGS_HEIGHT, "Character Strings", "CHARSTRINGS");
    ConnectScreen();
    move(ProfileLayout::MAIN_X, ProfileLayout::MAIN_Y);
    // adjustSize followed by setFixedSize pins the window at the size its menu and screen need, so
    // the user cannot resize it.
    adjustSize();
    setFixedSize(size());
}

ProfileWindow::~ProfileWindow() {
    // The scan's completion command is posted to this window: let it end first.
    Core_.WaitForScan();
}

void ProfileWindow::BuildMenu() {
    const struct {
        int command;
        const char* caption;
        QKeySequence keys;
    } items[] = {{OPEN_FILE, "Open File...", QKeySequence::Open},
                 {UPDATE_FILE, "Update File", QKeySequence::Save},
                 {EXIT, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                 {RESCAN_FILE, "Rescan File", {}},
                 {SCATTER_PLOT, "Scatter Plot", {}},
                 {FREQUENCY_PLOT, "Frequency Plot", {}},
                 {HELP, "Help", QKeySequence(Qt::Key_F1)}};
    QMenuBar* bar = menuBar();
    bar->setObjectName("PROFILE_MENU");
    for (const auto& item : items) {
        QAction* action = bar->addAction(item.caption);
        action->setShortcut(item.keys);
        // The command is copied out so the lambda holds an int rather than a reference into the
        // items array, which ends with this function.
        const int command = item.command;
        Actions_[command] = action;
        connect(action, &QAction::triggered, this, [this, command] {
            // Exit and the two plots are handled by the window itself; every other menu command is
            // passed to ProView unchanged.
            if (command == EXIT)
                close();
            else if (command == FREQUENCY_PLOT)
                OpenFrequencyPlot();
            else if (command == SCATTER_PLOT)
                OpenScatterPlot();
            else
                Core_.HandleCommand(command);
        });
    }
}

void ProfileWindow::OpenFrequencyPlot() {
    // A second request while the definition window is open, or with no profile loaded, does
    // nothing; once that window is deleted the QPointer reads null and a new one may open.
    if (FrequencyDefine_ || !Core_.HasProfile())
        return;
    // The path parameter is a std::string taken by value, so the window keeps the name of the file
    // that was current when it opened.
    FrequencyDefine_ = new FrequencyDefineWindow(*Core_.GetProfile(), Core_.CurrentFile(), this);
    FrequencyDefine_->show();
}

void ProfileWindow::OpenScatterPlot() {
    if (ScatterDefine_ || !Core_.HasProfile())
        return;
    ScatterDefine_ = new ScatterDefineWindow(*Core_.GetProfile(), Core_.CurrentFile(), this);
    ScatterDefine_->show();
}

void ProfileWindow::ClosePlots() {
    // Deleted at once, with their plots: the profile they read goes with the file.
    delete FrequencyDefine_.data();
    // Deleting through a null pointer does nothing, so either window may already be closed.
    delete ScatterDefine_.data();
}

ControlPane* ProfileWindow::MakeSideWindow(const std::vector<ControlEntry>& table, int width,
                                           int height, const char* title, const char* name) {
    // Own windows, but children of the main window: they stay above it and go with it.
    auto* window = new ControlPane(table, width, height, this);
    // Qt::Tool gives the pane a frame of its own; it stays hidden until ShowSide shows it.
    window->setWindowFlags(Qt::Tool);
    window->setWindowTitle(title);
    window->setObjectName(name);
    // Qt does not pass a parent's font on to top-level windows, so the dialog font is set on the
    // pane explicitly.
    window->setFont(font());
    return window;
}

void ProfileWindow::ConnectScreen() {
    connect(Screen_->ControlAs<QPushButton>(NEXT), &QPushButton::clicked, this,
            [this] { Core_.Next(); });
    connect(Screen_->ControlAs<QPushButton>(PREVIOUS), &QPushButton::clicked, this,
            [this] { Core_.Previous(); });
    connect(Screen_->ControlAs<QPushButton>(RESCAN), &QPushButton::clicked, this,
            [this] { Core_.HandleCommand(RESCAN); });
    QListWidget* list = VariableList();
    list->setFont(CreateNamedFont(ProfileLayout::LIST_FONT, ProfileLayout::LIST_FONT_HEIGHT));
    list->setItemDelegate(new VariableListDelegate(list));
    connect(list, &QListWidget::currentRowChanged, this, [this] { Core_.ListSelectionChanged(); });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, list](QListWidgetItem* item) { Core_.ListDoubleClicked(list->row(item)); });
    connect(MiningList(), &QComboBox::activated, this, [this] { Core_.MiningChoiceChanged(); });
    // Both limit boxes of the filter accept only what LimitValidator allows; each validator is
    // owned by the filter pane.
    for (int id : {ABOVE_LIMIT, BELOW_LIMIT})
        Filter_->ControlAs<QLineEdit>(id)->setValidator(new LimitValidator(Filter_));
}

QListWidget* ProfileWindow::VariableList() const {
    return Screen_->ControlAs<QListWidget>(VARIABLE_LIST);
}

QComboBox* ProfileWindow::MiningList() const {
    return Screen_->ControlAs<QComboBox>(MINING_VARIABLE);
}

QAction* ProfileWindow::MenuAction(int command) const {
    auto it = Actions_.find(command);
    // find is used rather than operator[], so an unknown command gives null instead of adding an
    // entry.
    return it == Actions_.end() ? nullptr : it->second;
}

QEvent::Type ProfileWindow::HintEventType() {
    // The function-local static registers the type once, on the first call, and returns the same
    // number on every later call.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool ProfileWindow::event(QEvent* e) {
    // A scan's completion arrives as a command with a parameter and goes to ProView's
    // HandleCommand; returning true keeps it from reaching QMainWindow.
    if (e->type() == CommandEvent::EventType()) {
        const auto* command = static_cast<CommandEvent*>(e);
        Core_.HandleCommand(command->Command(), command->Parameter());
        return true;
    }
    if (e->type() == HintEventType()) {
        Core_.ShowHint();
        return true;
    }
    return QMainWindow::event(e);
}

void ProfileWindow::closeEvent(QCloseEvent* e) {
    // ProView may refuse to close, and the event is then ignored; otherwise the tool windows are
    // hidden first, since they are windows of their own.
    if (!Core_.MayClose()) {
        e->ignore();
        return;
    }
    Filter_->hide();
    Strings_->hide();
    e->accept();
}

// ---- ProfileView ----

ControlPane* ProfileWindow::PaneOf(int control) const {
    // The strings window's count box shares its number with a box of the profile screen;
    // SetStrings alone writes it.
    if (Filter_->Control(control))
        return Filter_;
    return Screen_;
}

void ProfileWindow::SetText(int control, const std::string& text) {
    PaneOf(control)->SetText(control, text);
}

std::string ProfileWindow::GetText(int control) const {
    return PaneOf(control)->GetText(control);
}

void ProfileWindow::SetCheck(int control, bool on) {
    PaneOf(control)->SetCheck(control, on);
}

bool ProfileWindow::GetCheck(int control) const {
    return PaneOf(control)->GetCheck(control);
}

void ProfileWindow::SetVariableItems(const std::vector<std::string>& items) {
    QListWidget* list = VariableList();
    // Blocking signals keeps the refill from reporting a selection change to ProView as if the
    // user had made it.
    const QSignalBlocker block(list);
    const int row = list->currentRow();
    // A list of the same length is relabelled in place; a different length is rebuilt. For
    // example, going from 10 items to 12 clears the list and adds 12, then row 3, if it was
    // current, is selected again.
    if (list->count() != int(items.size())) {
        list->clear();
        for (const auto& item : items)
            list->addItem(QString::fromStdString(item));
    } else {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(QString::fromStdString(items[std::size_t(i)]));
    }
    // Only a row that still lies inside the list is restored.
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

void ProfileWindow::SelectVariable(int index) {
    QListWidget* list = VariableList();
    // A selection made from code stays silent, so ProView is not called back about a choice it
    // made itself.
    const QSignalBlocker block(list);
    list->setCurrentRow(index);
}

int ProfileWindow::SelectedVariable() const {
    return VariableList()->currentRow();
}

std::vector<std::string> ProfileWindow::VariableItems() const {
    std::vector<std::string> items;
    QListWidget* list = VariableList();
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->item(i)->text().toStdString());
    return items;
}

void ProfileWindow::SetMiningChoices(const std::vector<std::string>& choices, int selected) {
    QComboBox* combo = MiningList();
    // Signals are blocked while clearing and refilling, so ProView sees no change of choice from
    // its own call.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& choice : choices)
        combo->addItem(QString::fromStdString(choice));
    combo->setCurrentIndex(selected);
}

void ProfileWindow::SelectMiningChoice(int index) {
    QComboBox* combo = MiningList();
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

int ProfileWindow::MiningChoice() const {
    return MiningList()->currentIndex();
}

void ProfileWindow::ShowSide(ControlPane* window, bool show) {
    if (!show) {
        window->hide();
        return;
    }
    const QRect frame = frameGeometry();
    // frameGeometry's right() is the frame's last pixel column, hence the +1 before the gap: a
    // frame ending at x 499 with a gap of 8 puts the side window at x 508, level with the frame's
    // top.
    window->move(frame.right() + 1 + ProfileLayout::SIDE_GAP, frame.top());
    window->show();
}

void ProfileWindow::ShowFilterWindow(bool show) {
    ShowSide(Filter_, show);
}

void ProfileWindow::ShowStringsWindow(bool show) {
    ShowSide(Strings_, show);
}

void ProfileWindow::SetStrings(const std::string& count, const std::vector<std::string>& values) {
    Strings_->SetText(VARIATIONS, count);
    auto* list = Strings_->ControlAs<QListWidget>(STRINGS_LIST);
    list->clear();
    for (const auto& value : values)
        list->addItem(QString::fromStdString(value));
}

void ProfileWindow::SetScanRunning(bool running) {
    // Each command that opens, rewrites, rescans or plots the file is disabled while a scan runs;
    // Exit and Help stay enabled.
    for (int command : {OPEN_FILE, UPDATE_FILE, RESCAN_FILE, FREQUENCY_PLOT, SCATTER_PLOT})
        Actions_[command]->setEnabled(!running);
    // A plot would read the file the scan is rewriting.
    for (QWidget* w :
         {static_cast<QWidget*>(FrequencyDefine_), static_cast<QWidget*>(ScatterDefine_)})
        if (w)
            w->setEnabled(!running);
    Screen_->setEnabled(!running);
    Filter_->setEnabled(!running);
}

void ProfileWindow::PostHint() {
    // The hint is posted rather than shown at once, so it is handled after the events already
    // queued, once control returns to the event loop.
    QCoreApplication::postEvent(this, new QEvent(HintEventType()));
}

QImage ProfileWindow::Picture() {
    const QImage main = grab().toImage();
    ControlPane* side =
        Filter_->isVisible() ? Filter_ : (Strings_->isVisible() ? Strings_ : nullptr);
    if (!side)
        return main;
    const QImage extra = side->grab().toImage();
    const int gap = ProfileLayout::SIDE_GAP;
    // The picture is as wide as both grabs plus the gap and as tall as the taller of them: a 400
    // by 300 main window and a 200 by 350 side window with a gap of 8 give 608 by 350, with the
    // unused area white.
    QImage picture(main.width() + gap + extra.width(), std::max(main.height(), extra.height()),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, main);
    painter.drawImage(main.width() + gap, 0, extra);
    return picture;
}

bool ProfileWindow::ArmScreenshot() {
    const QString path = qEnvironmentVariable(WindowScreenshot::VARIABLE);
    // Without the variable nothing is armed and the program runs as usual.
    if (path.isEmpty())
        return false;
    // A steady caret, so the picture does not depend on the moment it is taken.
    QApplication::setCursorFlashTime(0);
    // The side windows stand beside the main window, outside its picture: they are drawn
    // into a wider one.
    CommandScript::WhenDone(this, [this, path] {
        const bool saved = Picture().save(path, "PNG");
        if (!saved)
            LogF("ProfileWindow - unable to save %s\n", path.toLocal8Bit().constData());
        // The exit code is 0 only when the PNG was written.
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return true;
}
