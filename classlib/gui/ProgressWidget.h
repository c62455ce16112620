#pragma once
#include <QEvent>
#include <QRect>
#include <QWidget>
#include <atomic>
#include <memory>

#include "classlib/base/ProgressTexts.h"

class QLabel;
class QPushButton;

// The window of a ProgressWindow: heading, item label and item value boxes and "Cancel".
// It lives on the window thread; the job's thread reaches it only through State and one
// queued update event, and the window destroys itself when it receives COMMAND_DESTROY.
class ProgressWidget : public QWidget {
    Q_OBJECT

  public:
    enum Box {
        Heading = ProgressTexts::Title,
        Label = ProgressTexts::Label,
        Value = ProgressTexts::Item
    };

    // What the job's thread and the window share. Texts are coalesced: a job that updates
    // faster than the window repaints overwrites the pending text, and at most one update
    // event is queued at a time, so a fast scan cannot flood the window's event queue.
    struct State {
        std::atomic<int> Cancelled{0};
        ProgressTexts Texts;
    };

    // Child rectangles for a client area of width w and height h.
    struct Layout {
        int Gap;
        QRect Heading, Label, Value, Cancel;
    };
    static Layout ComputeLayout(int w, int h);

    ProgressWidget(std::shared_ptr<State> state, QWidget* parent);

    static QEvent::Type UpdateEventType();

    QLabel* BoxLabel(Box box) const { return Boxes_[box]; }
    QPushButton* CancelButton() const { return Cancel_; }

    // COMMAND_CANCEL sets the cancel flag; COMMAND_DESTROY destroys the window.
    void HandleCommand(int command);

  protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void TakePendingTexts();

    std::shared_ptr<State> State_;
    QLabel* Boxes_[3] = {nullptr, nullptr, nullptr};
    QPushButton* Cancel_ = nullptr;
};
