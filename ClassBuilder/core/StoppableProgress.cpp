/*
 * Each text goes to the display when there is one, and its answer is turned into 1 when the
 * display asks to stop or a stop was requested, so the job stops at its next report.
 */
#include "ClassBuilder/core/StoppableProgress.h"

int StoppableProgress::SetTitle(const std::string& text) {
    return Answer(Display_ ? Display_->SetTitle(text) : 0);
}

int StoppableProgress::SetItemLabel(const std::string& text) {
    return Answer(Display_ ? Display_->SetItemLabel(text) : 0);
}

int StoppableProgress::SetItemText(const std::string& text) {
    return Answer(Display_ ? Display_->SetItemText(text) : 0);
}

void StoppableProgress::MakeVisible(int flag) {
    if (Display_)
        Display_->MakeVisible(flag);
}
