/*
 * Implements ProfileView's overrides with maps and plain fields, so the core can be driven without
 * widgets and its effects read back from the public members. Setters store what they are given,
 * getters return it, and the window actions only set flags or count calls.
 */
#pragma once
// The profile screen as plain members, for driving ProView without widgets.
#include <map>
#include <string>
#include <vector>

#include "ClassProfile/core/ProfileView.h"

class FakeProfileView : public ProfileView {
  public:
    void SetText(int control, const std::string& text) override { Texts[control] = text; }
    // A control never written reads as an empty string, just as an unset check reads as false.
    std::string GetText(int control) const override {
        auto it = Texts.find(control);
        return it == Texts.end() ? std::string() : it->second;
    }
    void SetCheck(int control, bool on) override { Checks[control] = on; }
    bool GetCheck(int control) const override {
        auto it = Checks.find(control);
        return it != Checks.end() && it->second;
    }
    // Replacing the items drops a selection that no longer indexes an item; a selection still in
    // range is kept even if a different item now sits there.
    void SetVariableItems(const std::vector<std::string>& items) override {
        Items = items;
        if (Selected >= int(items.size()))
            Selected = -1;
    }
    void SelectVariable(int index) override { Selected = index; }
    int SelectedVariable() const override { return Selected; }
    std::vector<std::string> VariableItems() const override { return Items; }
    // The selected index is stored as given, with no check against the number of choices.
    void SetMiningChoices(const std::vector<std::string>& choices, int selected) override {
        Choices = choices;
        Choice = selected;
    }
    void SelectMiningChoice(int index) override { Choice = index; }
    int MiningChoice() const override { return Choice; }
    void ShowFilterWindow(bool show) override { FilterShown = show; }
    void ShowStringsWindow(bool show) override { StringsShown = show; }
    void SetStrings(const std::string& count, const std::vector<std::string>& values) override {
        StringsCount = count;
        Strings = values;
    }
    void SetScanRunning(bool running) override { ScanRunning = running; }
    // Hint and close requests are only counted, so a caller can assert how many the core made.
    void PostHint() override { ++HintsPosted; }
    void CloseWindow() override { ++CloseRequests; }

    std::map<int, std::string> Texts;
    std::map<int, bool> Checks;
    std::vector<std::string> Items;
    // -1 means no variable selected, which is also what a shrinking item list leaves.
    int Selected = -1;
    std::vector<std::string> Choices;
    int Choice = -1;
    bool FilterShown = false;
    bool StringsShown = false;
    std::string StringsCount;
    std::vector<std::string> Strings;
    bool ScanRunning = false;
    int HintsPosted = 0;
    int CloseRequests = 0;
};
