#pragma once
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <memory>
#include <mutex>
#include <string>

#include "classlib/base/Progress.h"
#include "classlib/gui/ProgressWidget.h"

class QWidget;

// The process-wide progress window (caption "Progress", 390 x 170, created hidden at
// (250, 250) and shown centred over the program's active window, within its screen). A job on a
// worker thread sets its texts; each setter queues the text for the window and returns the cancel
// flag, which the window thread sets when "Cancel" is pressed. Destroying the object posts
// COMMAND_DESTROY to the window, which then destroys itself.
class ProgressWindow : public Progress {
  public:
    static constexpr int WIDTH = 390;
    static constexpr int HEIGHT = 170;
    static constexpr int TEXT_CAPACITY = 100;

    // Needs the application object; without one the window cannot exist (exit 10).
    explicit ProgressWindow(QWidget* parent = nullptr);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    int SetTitle(const std::string& text) override;
    int SetItemLabel(const std::string& text) override;
    int SetItemText(const std::string& text) override;
    // 1 shows, 0 hides, anything else only logs; every call clears the cancel flag.
    void MakeVisible(int flag) override;

    int Cancelled() const { return State_->Cancelled.load(); }
    // The last texts set, cut to TEXT_CAPACITY - 1 bytes (a blank before the first).
    std::string Text(ProgressWidget::Box box) const;
    ProgressWidget* Window() const { return Window_.data(); }
    // Where a window of size goes to lie centred over owner, kept on screen.
    static QPoint PlaceOver(const QRect& owner, const QSize& size, const QRect& screen);

  private:
    int Update(ProgressWidget::Box box, const std::string& text);
    static void PlaceOverActiveWindow(QWidget& window);

    std::shared_ptr<ProgressWidget::State> State_;
    QPointer<ProgressWidget> Window_;
    mutable std::mutex CopiesMutex_;  // the job's thread writes the copies, any thread reads
    std::string Copies_[3] = {" ", " ", " "};
};
