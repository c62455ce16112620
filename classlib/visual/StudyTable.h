#pragma once
#include <array>

#include "classlib/visual/VisStudy.h"

// The studies of the process that have a "Segmentation Results" window, MAX_STUDY_PTR at most.
// A study enters when its window is made and leaves when the window goes; only the window
// thread uses the table.
class StudyTable {
  public:
    // The one table of the process.
    static StudyTable& Process();

    // The study's slot, or -1 with the log line "VisStudy::SegCreateWindow() - MAX_STUDY_PTR
    // exceeded.\n" when every slot is taken.
    int Enter(const VisStudy* study);
    // Frees one slot (nothing for -1 or a slot already free). Only that study leaves: the
    // others keep their windows and their slots.
    void Leave(int slot);
    int Count() const;

  private:
    std::array<const VisStudy*, MAX_STUDY_PTR> Slots_{};
};
