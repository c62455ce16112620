#pragma once
#include <QMainWindow>
#include <map>
#include <memory>

#include "Visualizer/core/VisMain.h"
#include "Visualizer/core/VisView.h"
#include "classlib/gui/QtCommandTarget.h"

class ClusterWindow;
class ErrorPlotWindow;
class Launcher;
class MapViewWindow;
class NumberDialog;
class PictureButton;
class QAction;
class QLabel;
class QMenu;
class WindowCascade;
class StudyWindow;

// The "Visualize Network" main window: the menu, the "Open File" picture of the empty window,
// and, once a file is open, the results grid filling the client area with the map view, the
// clusters window and the error plot beside it. The logic is VisMain's; this only draws and
// routes events.
class VisWindow : public QMainWindow, public VisView {
  public:
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 650;
    static constexpr QColor BACKGROUND = QColor(190, 190, 190);

    explicit VisWindow(Launcher& launcher, QWidget* parent = nullptr);
    ~VisWindow() override;

    VisMain& Core() { return Core_; }
    QAction* MenuAction(int command) const;
    PictureButton* Picture() const { return Picture_; }
    StudyWindow* Results() const { return Results_; }
    MapViewWindow* MapView() const { return MapView_; }
    ClusterWindow* Clusters() const { return Clusters_; }
    ErrorPlotWindow* ErrorPlot() const { return ErrorPlot_; }
    NumberDialog* SegmentDialog() const { return SegmentDialog_; }
    NumberDialog* SegmentOutDialog() const { return SegmentOutDialog_; }
    // The "Window" menu, filled when it opens: the map view, "Display Clusters" (reopened when
    // closed) and every other open window, each brought forward when chosen.
    QMenu* WindowMenu() const { return WindowMenu_; }
    void FillWindowMenu();
    WindowCascade* Cascade() const { return Cascade_; }
    // KOLVANE_SCREENSHOT: whether a screenshot is pending.
    bool ArmScreenshot();

    // VisView
    void EnableFileCommands(bool enabled) override;
    void SetTitle(const std::string& title) override;
    void ShowPicture(bool show) override;
    void SetSortedCheck(bool checked) override;
    void ReleaseFile() override;
    void FileRead(VisFile& file) override;
    void ShowStudy(VisStudy* study, bool sorted) override;
    void SetStudySorted(bool sorted) override;
    void ShowErrorPlot() override;
    void ShowSegmentDialog(int count) override;
    void ShowSuggestion(int count, const std::string& note) override;
    void ShowSegmentOutDialog() override;
    void CloseWindow() override;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The client area's size changes: the picture and the results grid follow it.
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void BuildMenu();
    void PlacePicture();
    void SizeResults();
    // The windows a redisplay changed come before the main window.
    void RaiseMapWindows();

    QtCommandTarget Notify_;
    VisMain Core_;
    std::map<int, QAction*> Actions_;
    QWidget* Client_ = nullptr;
    PictureButton* Picture_ = nullptr;
    QLabel* PictureLabel_ = nullptr;
    StudyWindow* Results_ = nullptr;
    MapViewWindow* MapView_ = nullptr;
    ClusterWindow* Clusters_ = nullptr;
    ErrorPlotWindow* ErrorPlot_ = nullptr;
    NumberDialog* SegmentDialog_ = nullptr;
    NumberDialog* SegmentOutDialog_ = nullptr;
    QMenu* WindowMenu_ = nullptr;
    WindowCascade* Cascade_ = nullptr;
};
