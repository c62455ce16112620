#pragma once
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

#include "ClassProfile/FrequencyDefineWindow.h"
#include "ClassProfile/ScatterDefineWindow.h"
#include "ClassProfile/core/ProView.h"
#include "ClassProfile/core/ProfileLayout.h"
#include "ClassProfile/core/ProfileView.h"
#include "classlib/gui/QtCommandTarget.h"

class ControlPane;
class Launcher;
class QAction;
class QComboBox;
class QListWidget;

// " Kolvane Explore Data": the menu PROFILE_MENU, the profile screen PROFILECTL filling the
// client area, and the "Variable Filter" and "Character Strings" windows beside it. The
// widgets show what ProView computes and route the user's events and the scans' completion
// commands to it.
class ProfileWindow : public QMainWindow, public ProfileView {
  public:
    explicit ProfileWindow(Launcher& launcher, QWidget* parent = nullptr);
    ~ProfileWindow() override;

    ProView& Core() { return Core_; }
    ControlPane* Screen() const { return Screen_; }
    ControlPane* FilterWindow() const { return Filter_; }
    ControlPane* StringsWindow() const { return Strings_; }
    QListWidget* VariableList() const;
    QComboBox* MiningList() const;
    QAction* MenuAction(int command) const;
    // The plots' definition windows while they are open.
    FrequencyDefineWindow* FrequencyDefine() const { return FrequencyDefine_; }
    ScatterDefineWindow* ScatterDefine() const { return ScatterDefine_; }

    // The main window with the side window that is shown, as the screen would show them.
    QImage Picture();
    // KOLVANE_SCREENSHOT=<file.png>: once the events queued at start are handled, Picture() is
    // saved to that file and the program exits 0 (1, with a log line, when it cannot be
    // written). Returns whether a picture is pending.
    bool ArmScreenshot();

    // The hint's own event type: it never meets the scans' command numbers.
    static QEvent::Type HintEventType();

    // ProfileView.
    void SetText(int control, const std::string& text) override;
    std::string GetText(int control) const override;
    void SetCheck(int control, bool on) override;
    bool GetCheck(int control) const override;
    void SetVariableItems(const std::vector<std::string>& items) override;
    void SelectVariable(int index) override;
    int SelectedVariable() const override;
    std::vector<std::string> VariableItems() const override;
    void SetMiningChoices(const std::vector<std::string>& choices, int selected) override;
    void SelectMiningChoice(int index) override;
    int MiningChoice() const override;
    void ShowFilterWindow(bool show) override;
    void ShowStringsWindow(bool show) override;
    void SetStrings(const std::string& count, const std::vector<std::string>& values) override;
    void SetScanRunning(bool running) override;
    void PostHint() override;
    void CloseWindow() override { close(); }
    void ClosePlots() override;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void BuildMenu();
    void OpenFrequencyPlot();
    void OpenScatterPlot();
    void ConnectScreen();
    ControlPane* MakeSideWindow(const std::vector<ControlEntry>& table, int width, int height,
                                const char* title, const char* name);
    void ShowSide(ControlPane* window, bool show);
    ControlPane* PaneOf(int control) const;

    QtCommandTarget Notify_;
    ProView Core_;
    ControlPane* Screen_ = nullptr;
    ControlPane* Filter_ = nullptr;
    ControlPane* Strings_ = nullptr;
    std::map<int, QAction*> Actions_;
    QPointer<FrequencyDefineWindow> FrequencyDefine_;
    QPointer<ScatterDefineWindow> ScatterDefine_;
};
