#pragma once
#include <string>

#include "classlib/base/Progress.h"

// A progress display that shows nothing and never cancels: for jobs run without one (a
// builder job given no sink, the benchmarks).
class SilentProgress : public Progress {
  public:
    int SetTitle(const std::string&) override { return 0; }
    int SetItemLabel(const std::string&) override { return 0; }
    int SetItemText(const std::string&) override { return 0; }
    void MakeVisible(int) override {}
};
