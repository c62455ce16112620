#pragma once
#include <string>

struct VisFile;
class VisStudy;

// What the visualizer's logic needs of its window: the menu, the title, the start picture, the
// windows that show an open file (results grid, map view, clusters, error plot) and the two
// small dialogs. The window implements it with widgets; the tests with plain members. Nothing
// set through it calls back into the logic.
class VisView {
  public:
    virtual ~VisView() = default;

    // The commands that need an open file, greyed (false) or available.
    virtual void EnableFileCommands(bool enabled) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The "Open File" picture button of the empty window.
    virtual void ShowPicture(bool show) = 0;
    // The "Sorted by Differences" check mark.
    virtual void SetSortedCheck(bool checked) = 0;

    // Destroys every window that borrows the open file's objects, before they are released.
    virtual void ReleaseFile() = 0;
    // Builds the map view, the clusters window and the error plot of a file just read (hidden).
    virtual void FileRead(VisFile& file) = 0;
    // Replaces the results grid by one over study (borrowed until the next call or
    // ReleaseFile), sorted or not, sized to the client area; shows the map view and brings the
    // main window to the top.
    virtual void ShowStudy(VisStudy* study, bool sorted) = 0;
    virtual void SetStudySorted(bool sorted) = 0;
    virtual void ShowErrorPlot() = 0;

    // "Auto Segment..." (field preset to count) and "Save Segment..." (field preset to 1); one
    // of each at a time: a second request raises the one shown.
    virtual void ShowSegmentDialog(int count) = 0;
    virtual void ShowSegmentOutDialog() = 0;
    // The segment count suggestion: count into the "Auto Segment..." dialog's field, note in
    // the line below it (whether the dialog is shown or not).
    virtual void ShowSuggestion(int count, const std::string& note) = 0;
    // Closes the main window as "Exit" does (asking VisMain::MayClose again).
    virtual void CloseWindow() = 0;
};
