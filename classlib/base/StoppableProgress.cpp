/*
 * Forwards each report to the display given to Begin and answers 1 once a stop was requested, so
 * the job cancels at its next report.
 */
#include "classlib/base/StoppableProgress.h"

void StoppableProgress::Begin(Progress* display) {
    Display_.store(display);
    Stop_.store(false);
}

int StoppableProgress::SetTitle(const std::string& text) {
    Progress* display = Display_.load();
    // With no display a report answers 0 unless stopped.
    return Answer(display ? display->SetTitle(text) : 0);
}

int StoppableProgress::SetItemLabel(const std::string& text) {
    Progress* display = Display_.load();
    return Answer(display ? display->SetItemLabel(text) : 0);
}

int StoppableProgress::SetItemText(const std::string& text) {
    Progress* display = Display_.load();
    return Answer(display ? display->SetItemText(text) : 0);
}

void StoppableProgress::MakeVisible(int flag) {
    if (Progress* display = Display_.load())
        display->MakeVisible(flag);
}
