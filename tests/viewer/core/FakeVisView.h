/*
 * Stands in for the visualizer's window so its logic can be tested without one. Each override that
 * receives a value keeps the last value it was given, and each override that only acts adds one to
 * a counter. Tests then read these fields. Initial values differ from what a call would set, for
 * example CommandsEnabled starts true, so a test can tell whether the logic made the call.
 */
#pragma once
// The visualizer's view as plain members, for the logic's tests.
#include <string>

#include "Visualizer/core/VisView.h"

struct FakeVisView : VisView {
    void EnableFileCommands(bool enabled) override { CommandsEnabled = enabled; }
    void SetTitle(const std::string& title) override { Title = title; }
    void ShowPicture(bool show) override { PictureShown = show; }
    void SetSortedCheck(bool checked) override { SortedCheck = checked; }
    void ReleaseFile() override { ++Releases; }
    void FileRead(VisFile&) override { ++FilesRead; }
    void ShowStudy(VisStudy* study, bool sorted) override {
        Study = study;
        StudySorted = sorted;
        ++StudiesShown;
    }
    void SetStudySorted(bool sorted) override { StudySorted = sorted; }
    void ShowErrorPlot() override { ++ErrorPlots; }
    void ShowSegmentDialog(int count) override { SegmentDialogCount = count; }
    void ShowSegmentOutDialog() override { ++SegmentOutDialogs; }
    void ShowSuggestion(int count, const std::string& note) override {
        SuggestedCount = count;
        SuggestionNote = note;
    }
    void CloseWindow() override { ++Closes; }

    bool CommandsEnabled = true;
    std::string Title;
    bool PictureShown = false;
    bool SortedCheck = false;
    bool StudySorted = false;
    VisStudy* Study = nullptr;
    int Releases = 0, FilesRead = 0, StudiesShown = 0, ErrorPlots = 0, Closes = 0;
    // -1 means the segment dialog was never shown, because showing it always stores a count. Tests
    // compare against -1 to prove the dialog stayed closed.
    int SegmentDialogCount = -1, SegmentOutDialogs = 0;
    int SuggestedCount = 0;
    std::string SuggestionNote;
};
