#pragma once
#include <string>

// What the builder's window hears of the layout session. Every call comes on the thread that
// drives the Builder (the window thread); the defaults do nothing, so a view overrides only
// what it shows.
class BuilderView {
  public:
    virtual ~BuilderView() = default;
    // A raw file was chosen: the settings are back at fixed mode, no names line, comma.
    virtual void FileOpened(const std::string& path) { (void)path; }
    // A new sample is in LineArray. lastLineLength is the length of the last sample line as
    // read; the horizontal scroll range follows from it and the display's width.
    virtual void SampleChanged(int lastLineLength) { (void)lastLineLength; }
    // CurrentVariable is index, or its fields changed: the dialog shows it.
    virtual void ShowVariable(int index) { (void)index; }
    // Boundaries changed: the display redraws.
    virtual void LayoutChanged() {}
};
