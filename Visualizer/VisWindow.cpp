/*
 * The visualizer's main window. It carries out the VisView calls of its core (Core_) and turns
 * menu items, the big picture button and posted CommandEvents into Core_.HandleCommand calls.
 * Reading a file creates the map view, cluster and error plot windows, and ReleaseFile deletes
 * them. ShowStudy replaces the results plot in the client area. An event filter on the client area
 * re-places the picture and resizes the results on each resize. The Window menu is rebuilt from
 * the cascade's open windows every time it opens.
 */
#include "Visualizer/VisWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include "Visualizer/NumberDialog.h"
#include "Visualizer/core/VisLayout.h"
#include "classlib/gui/AccessibleButton.h"
#include "classlib/gui/ButtonArt.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/PictureButton.h"
#include "classlib/gui/WindowCascade.h"
#include "classlib/gui/WindowScreenshot.h"
#include "classlib/gui/data/ClusterWindow.h"
#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/gui/data/MapViewWindow.h"
#include "classlib/gui/data/StudyWindow.h"
#include "classlib/visual/VisFile.h"

namespace {

// Greyed until a file is open.
constexpr int FILE_COMMANDS[] = {VisMain::CMD_SAVE,         VisMain::CMD_SAVE_AS,
                                 VisMain::CMD_AUTO_SEGMENT, VisMain::CMD_REDISPLAY,
                                 VisMain::CMD_SAVE_SEGMENT, VisMain::CMD_SORTED,
                                 VisMain::CMD_ERROR_PLOT,   VisMain::CMD_MANUAL_SEGMENT};

}  // namespace

VisWindow::VisWindow(Launcher& launcher, QWidget* parent)
    : QMainWindow(parent), Notify_(this), Core_(*this, launcher, &Notify_) {
    setObjectName("Visualizer");
    setWindowTitle(VisMain::TITLE);
    setWindowIcon(ButtonArt::ProgramIcon());
    BuildMenu();
    Client_ = new QWidget(this);
    Client_->setObjectName("VisualizerClient");
    Client_->setAutoFillBackground(true);
    QPalette palette = Client_->palette();
    palette.setColor(QPalette::Window, BACKGROUND);
    Client_->setPalette(palette);
    setCentralWidget(Client_);
    // The filter lets eventFilter react to every resize of the client area, not only of the main
    // window.
    Client_->installEventFilter(this);

    Picture_ = new PictureButton(0, ButtonArt::Picture("VISUALIZEUP"),
                                 ButtonArt::Picture("VISUALIZEDOWN"), Client_);
    Picture_->setObjectName("BigButton");
    Picture_->OnClick = [this](int) { Core_.HandleCommand(VisMain::CMD_OPEN); };
    Picture_->OnStrayRelease = [this] { Picture_->SetState(1); };
    ExposeAsButton(Picture_, VisLayout::PICTURE_LABEL,
                   [this] { Core_.HandleCommand(VisMain::CMD_OPEN); });
    PictureLabel_ = new QLabel(VisLayout::PICTURE_LABEL, Client_);
    PictureLabel_->setAccessibleName(VisLayout::PICTURE_LABEL);
    PictureLabel_->adjustSize();

    // Both dialogs pass the typed text to the core, whose answer decides whether they close. Only
    // the count dialog gets Suggest, which the core answers later through ShowSuggestion.
    SegmentDialog_ = new NumberDialog(
        "SEGDIALOG", "Number of segments:", NumberDialog::FIELD_SEGMENT_COUNT,
        [this](const std::string& field) { return Core_.SegmentCountEntered(field); }, this);
    SegmentDialog_->OfferSuggestion([this] { Core_.SuggestSegmentCount(); });
    SegmentOutDialog_ = new NumberDialog(
        "SEGOUT", "Segments ID to output:", NumberDialog::FIELD_SEGMENT_ID,
        [this](const std::string& field) { return Core_.SegmentIdEntered(field); }, this);

    resize(WIDTH, HEIGHT);
    // Moves the window to the top of the screen, keeping its horizontal position.
    move(x(), 0);
    PlacePicture();
    Cascade_ = new WindowCascade(this);
}

VisWindow::~VisWindow() {
    // The segmentation's end is posted to this window and works on the file's objects.
    Core_.StopJobs();
    // The child windows are deleted only after the jobs have stopped, so no later work reaches
    // deleted windows.
    ReleaseFile();
}

void VisWindow::BuildMenu() {
    struct Item {
        const char* menu;  // nullptr: the top level
        int command;       // 0: a separator
        const char* caption;
    };
    const Item items[] = {{"File", VisMain::CMD_OPEN, "Open..."},
                          {"File", VisMain::CMD_SAVE, "Save"},
                          {"File", VisMain::CMD_SAVE_AS, "Save As..."},
                          {"File", 0, nullptr},
                          {"File", VisMain::CMD_MANUAL_SEGMENT, "Manual Segment"},
                          {"File", VisMain::CMD_AUTO_SEGMENT, "Auto Segment..."},
                          {"File", VisMain::CMD_REDISPLAY, "Redisplay"},
                          {"File", VisMain::CMD_SAVE_SEGMENT, "Save Segment..."},
                          {"File", 0, nullptr},
                          {"File", VisMain::CMD_EXIT, "Exit"},
                          {"View", VisMain::CMD_SORTED, "Sorted by Differences"},
                          {"View", VisMain::CMD_ERROR_PLOT, "Error Plot"},
                          {"Window", 0, nullptr},
                          {nullptr, VisMain::CMD_HELP, "Help"}};
    QMenuBar* bar = menuBar();
    bar->setObjectName("VisMenu");
    // Menus are created in the order their names first appear, so the table's order sets the bar's
    // order: File, View, Window, then Help as a plain action.
    std::map<std::string, QMenu*> menus;
    for (const Item& item : items) {
        QMenu* menu = nullptr;
        if (item.menu) {
            QMenu*& slot = menus[item.menu];
            if (!slot) {
                slot = bar->addMenu(item.menu);
                slot->setAccessibleName(item.menu);
            }
            menu = slot;
        }
        if (item.command == 0) {
            // The separator entry under Window is only a marker. That menu gets no separator; it
            // is refilled from FillWindowMenu each time it is about to show.
            if (std::string(item.menu) == "Window") {
                WindowMenu_ = menu;
                connect(menu, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
                continue;
            }
            menu->addSeparator();
            continue;
        }
        // An entry without a menu becomes an action on the menu bar itself, as Help does.
        QAction* action = menu ? menu->addAction(item.caption) : bar->addAction(item.caption);
        const int command = item.command;
        // Keyed by command, so that EnableFileCommands, SetSortedCheck and MenuAction can find the
        // action later.
        Actions_[command] = action;
        if (command == VisMain::CMD_SORTED)
            action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, command, action] {
            // Qt has already toggled a checkable action when triggered fires. This puts the mark
            // back to the core's state before the command runs.
            if (command == VisMain::CMD_SORTED)  // the mark is the logic's to set
                action->setChecked(Core_.Sorted());
            Core_.HandleCommand(command);
        });
    }
}

void VisWindow::FillWindowMenu() {
    // Rebuilt on every opening, so the entries and their enabled state follow the windows that are
    // open at that moment.
    WindowMenu_->clear();
    const auto add = [this](const QString& caption, bool enabled, auto bring) {
        QAction* action = WindowMenu_->addAction(caption, this, bring);
        action->setEnabled(enabled);
        return action;
    };
    add("Selection Counts", MapView_ != nullptr, [this] {
        if (!MapView_)
            return;
        MapView_->ShowView(1);
        WindowCascade::BringForward(MapView_);
    });
    add("Display Clusters", Clusters_ != nullptr, [this] {
        if (Clusters_)
            WindowCascade::BringForward(Clusters_);
    });
    bool separated = false;
    // Other cascade windows follow after a single separator. The map view and the clusters are
    // skipped because they are already listed, and untitled windows are skipped too.
    for (QWidget* window : Cascade_->OpenWindows()) {
        if (window == MapView_ || window == Clusters_ || window->windowTitle().isEmpty())
            continue;
        if (!separated)
            WindowMenu_->addSeparator();
        separated = true;
        // The QPointer becomes null if the window is destroyed before the entry is chosen, so a
        // stale entry then does nothing.
        QPointer<QWidget> target(window);
        add(window->windowTitle(), true, [target] {
            if (target)
                WindowCascade::BringForward(target);
        });
    }
}

QAction* VisWindow::MenuAction(int command) const {
    auto it = Actions_.find(command);
    return it == Actions_.end() ? nullptr : it->second;
}

// ---- VisView ----

void VisWindow::EnableFileCommands(bool enabled) {
    // Every command in FILE_COMMANDS is in BuildMenu's table, so operator[] finds an existing
    // action instead of inserting a null one.
    for (int command : FILE_COMMANDS)
        Actions_[command]->setEnabled(enabled);
}

void VisWindow::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void VisWindow::ShowPicture(bool show) {
    Picture_->setVisible(show);
    PictureLabel_->setVisible(show);
    // Placed again on showing, because eventFilter does not move the picture while it is hidden.
    if (show)
        PlacePicture();
}

void VisWindow::SetSortedCheck(bool checked) {
    Actions_[VisMain::CMD_SORTED]->setChecked(checked);
}

void VisWindow::ReleaseFile() {
    // Each pointer is set to null after its delete, so FillWindowMenu, ShowStudy and ShowErrorPlot
    // see the file as closed, and a second call deletes nothing.
    delete Results_;
    Results_ = nullptr;
    delete MapView_;
    MapView_ = nullptr;
    delete Clusters_;
    Clusters_ = nullptr;
    delete ErrorPlot_;
    ErrorPlot_ = nullptr;
}

void VisWindow::FileRead(VisFile& file) {
    // The map view and the cluster window are both built on the file's cluster object, and the
    // error plot on its errors.
    MapView_ = new MapViewWindow(file.Clusters.get(), this);
    MapView_->SetMiningCount(int(file.MiningNames.size()));
    MapView_->SetLayer(file.Kohonen);
    for (std::size_t i = 0; i < file.MiningNames.size(); ++i)
        MapView_->SetMiningName(int(i), file.MiningNames[i]);
    MapView_->SetUp(file.Side, int(file.MiningNames.size()));
    MapView_->SetBoundaryTracking(1);
    Clusters_ = new ClusterWindow(*file.Clusters, this);
    ErrorPlot_ = new ErrorPlotWindow(file.Errors.get(), this);
}

void VisWindow::ShowStudy(VisStudy* study, bool sorted) {
    // The old results plot is deleted first. PlotAll may return null, and then no plot is shown or
    // sized.
    delete Results_;
    Results_ = StudyWindow::PlotAll(study, 2, Client_);
    if (Results_) {
        Results_->move(0, 0);
        if (sorted)
            Results_->SetSorted(1);
        SizeResults();
    }
    if (MapView_)
        MapView_->ShowView(1);
    // The main window comes forward with the new study, then the map and cluster windows are
    // raised above it if they are visible.
    raise();
    RaiseMapWindows();
    update();
}

void VisWindow::RaiseMapWindows() {
    for (QWidget* window : {static_cast<QWidget*>(MapView_), static_cast<QWidget*>(Clusters_)}) {
        if (window && window->isVisible())
            window->raise();
    }
}

void VisWindow::SetStudySorted(bool sorted) {
    if (Results_)
        Results_->SetSorted(sorted ? 1 : 0);
}

void VisWindow::ShowErrorPlot() {
    if (ErrorPlot_)
        ErrorPlot_->Show(1);
}

void VisWindow::ShowSegmentDialog(int count) {
    SegmentDialog_->Present(count);
}

void VisWindow::ShowSegmentOutDialog() {
    SegmentOutDialog_->Present(1);
}

void VisWindow::ShowSuggestion(int count, const std::string& note) {
    SegmentDialog_->ShowSuggestion(count, note);
}

void VisWindow::CloseWindow() {
    close();
}

// ---- Events ----

bool VisWindow::event(QEvent* e) {
    // CommandEvents posted to this window, such as the segmentation's end, reach the core here
    // with their parameter and are consumed.
    if (e->type() == CommandEvent::EventType()) {
        const auto* command = static_cast<CommandEvent*>(e);
        Core_.HandleCommand(command->Command(), command->Parameter());
        return true;
    }
    return QMainWindow::event(e);
}

void VisWindow::closeEvent(QCloseEvent* e) {
    if (!Core_.MayClose()) {
        e->ignore();
        return;
    }
    e->accept();
    // Every window the viewer opened goes with it (map, clusters, segments, variables): one left
    // open would keep the program, and so the start of its return program, waiting. Closing
    // one may destroy others.
    QList<QPointer<QWidget>> others;
    // The windows are collected before any is closed, and each QPointer is checked before use,
    // because a close can delete entries further down the list.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            others << w;
    }
    for (const QPointer<QWidget>& w : others) {
        if (w)
            w->close();
    }
}

bool VisWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Client_ && e->type() == QEvent::Resize) {
        if (!Picture_->isHidden())
            PlacePicture();
        // The results plot follows the client's size, as far as VisLayout allows.
        SizeResults();
    }
    return QMainWindow::eventFilter(watched, e);
}

void VisWindow::PlacePicture() {
    // The label's position depends on its own width, which is why the constructor calls adjustSize
    // on the label before the first PlacePicture.
    const VisLayout::Point at = VisLayout::PictureOrigin(Client_->width(), Client_->height());
    Picture_->move(at.X, at.Y);
    const VisLayout::Point label = VisLayout::LabelOrigin(at, PictureLabel_->width());
    PictureLabel_->move(label.X, label.Y);
}

void VisWindow::SizeResults() {
    // VisLayout::ResizesResults also takes the minimized state, and when it refuses, the plot
    // keeps its last size.
    if (!Results_ || !VisLayout::ResizesResults(Client_->width(), Client_->height(), isMinimized()))
        return;
    const VisLayout::Size size = VisLayout::ResultsSize(Client_->width(), Client_->height());
    Results_->SetSize(size.Width, size.Height);
}

bool VisWindow::ArmScreenshot() {
    return WindowScreenshot::Arm(this);
}
