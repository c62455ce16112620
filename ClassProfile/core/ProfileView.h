#pragma once
#include <string>
#include <vector>

// What the explorer's logic needs of its window: the boxes of the profile screen by control
// number, the variable list, the Mining Variable list, the "Variable Filter" and "Character
// Strings" windows, and the commands greyed while a scan runs. The window implements it with
// widgets; the tests with plain members. Nothing set through it calls back into the logic.
class ProfileView {
  public:
    virtual ~ProfileView() = default;

    // Text boxes and labels of the profile screen and the filter window.
    virtual void SetText(int control, const std::string& text) = 0;
    virtual std::string GetText(int control) const = 0;
    // Check boxes and radio buttons of the filter window.
    virtual void SetCheck(int control, bool on) = 0;
    virtual bool GetCheck(int control) const = 0;

    // The variable list: every item rewritten, the selection kept where it was.
    virtual void SetVariableItems(const std::vector<std::string>& items) = 0;
    virtual void SelectVariable(int index) = 0;  // -1: no selection
    virtual int SelectedVariable() const = 0;    // -1 when none
    virtual std::vector<std::string> VariableItems() const = 0;

    // The Mining Variable drop-down.
    virtual void SetMiningChoices(const std::vector<std::string>& choices, int selected) = 0;
    virtual void SelectMiningChoice(int index) = 0;
    virtual int MiningChoice() const = 0;

    // The two windows beside the main window; at most one is shown.
    virtual void ShowFilterWindow(bool show) = 0;
    virtual void ShowStringsWindow(bool show) = 0;
    // The "Character Strings" window's count text and its values, in list order.
    virtual void SetStrings(const std::string& count, const std::vector<std::string>& values) = 0;

    // Open, Update File, Rescan and the profile screen are greyed while a scan runs.
    virtual void SetScanRunning(bool running) = 0;
    // Queues the once-per-file hint; the window calls ProView::ShowHint when it arrives.
    virtual void PostHint() = 0;
    // Closes the main window as "Exit" does (asking ProView::MayClose again).
    virtual void CloseWindow() = 0;
    // Closes the plot windows, which read the file being put aside.
    virtual void ClosePlots() {}
};
