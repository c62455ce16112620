/*
 * Tests ProgressWindow, whose ProgressWidget can be driven both from the test thread and from job
 * threads. The pure helpers ComputeLayout and PlaceOver are checked against fixed numbers first.
 * Then the live widget is checked: child geometry and pixels, centring over the active window, and
 * a Cancel that stays latched until the next MakeVisible. Further tests cover many worker text
 * updates collapsing into one queued update event, the 99-character cut and the destroy command
 * posted on destruction. Each test that builds a window opens a Sandbox first, and log checks read
 * its LogText.
 */
#include "classlib/gui/ProgressWindow.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <thread>

#include "classlib/base/CommandTarget.h"
#include "classlib/gui/CommandEvent.h"
#include "tests/support/TestSupport.h"

namespace {

// Plain substring test, used to look for a whole logged line (with its newline) in the sandbox
// log.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ProgressWindow, ChildLayoutFollowsTheClientArea) {
    // The client area the original window had at 390 x 170 with its frame.
    ProgressWidget::Layout l = ProgressWidget::ComputeLayout(382, 143);
    // Rows are stacked with the gap above, between and below them: 17 + 25 + 17 + 25 + 17 + 25 +
    // 17 = 143, the client height passed in.
    EXPECT_EQ(l.Gap, 17);
    EXPECT_EQ(l.Heading, QRect(105, 17, 180, 25));
    // Label and Value are each 161 wide, with 20 at each side and between them: 20 + 161 + 20 +
    // 161 + 20 = 382.
    EXPECT_EQ(l.Label, QRect(20, 59, 161, 25));
    EXPECT_EQ(l.Value, QRect(201, 59, 161, 25));
    // Cancel is centred across the width: (382 - 100) / 2 = 141.
    EXPECT_EQ(l.Cancel, QRect(141, 101, 100, 25));

    Sandbox box;
    ProgressWindow progress;
    ProgressWidget* w = progress.Window();
    EXPECT_EQ(w->windowTitle(), "Progress");
    // A fresh window has this default size and position and stays hidden until MakeVisible is
    // called.
    EXPECT_EQ(w->size(), QSize(390, 170));
    EXPECT_EQ(w->pos(), QPoint(250, 250));
    EXPECT_FALSE(w->isVisible());

    // Resizing to the client size used above lets the live children be compared with the computed
    // layout.
    w->resize(382, 143);
    progress.MakeVisible(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Heading)->geometry(), QRect(105, 17, 180, 25));
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Label)->geometry(), QRect(20, 59, 161, 25));
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Value)->geometry(), QRect(201, 59, 161, 25));
    EXPECT_EQ(w->CancelButton()->geometry(), QRect(141, 101, 100, 25));
    EXPECT_EQ(w->CancelButton()->text(), "Cancel");
    // The value box starts out holding three spaces.
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Value)->text(), "   ");

    // Pixel (30, 62) lies inside the Label box at (20, 59), and x = 20 is that box's left edge, so
    // the last two checks see its fill and its frame.
    const QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(236, 233, 216));
    EXPECT_EQ(shot.pixelColor(30, 62), QColor(Qt::white));  // inside the label box
    EXPECT_EQ(shot.pixelColor(20, 70), QColor(Qt::black));  // its frame
}

TEST(ProgressWindow, ShowsCentredOverTheWindowTheUserWorksIn) {
    // Expected points are the owner's centre minus half the 390 x 170 size, clamped to the screen.
    // For the first case, (400, 300) - (195, 85) = (205, 215). For the second, the clamp gives
    // (1280 - 390, 1024 - 170) = (890, 854). For the third, (-395, -85) is clamped to (0, 0).
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        QRect owner;
        QPoint at;
    } cases[] = {
        {{100, 100, 600, 400}, {100 + 300 - 195, 100 + 200 - 85}},
        {{1000, 900, 600, 400}, {1280 - 390, 1024 - 170}},  // kept on the screen
        {{-300, -50, 200, 100}, {0, 0}},
    };
    // The owner's x is streamed so that a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(ProgressWindow::PlaceOver(c.owner, QSize(390, 170), screen), c.at) << c.owner.x();

    Sandbox box;
    QWidget owner;
    owner.setGeometry(300, 200, 500, 400);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ProgressWindow progress;
    // From a job's thread too: the window thread places it when it shows it.
    std::thread job([&progress] { progress.MakeVisible(1); });
    job.join();
    ProgressWidget* w = progress.Window();
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->isVisible(); }, 5000));
    const QPoint centre = w->frameGeometry().center();
    EXPECT_TRUE(owner.frameGeometry().contains(centre)) << centre.x() << "," << centre.y();
    // Only the horizontal centre is compared closely, within 2 pixels; vertically the centre only
    // has to fall inside the owner.
    EXPECT_LE(std::abs(centre.x() - owner.frameGeometry().center().x()), 2);
}

TEST(ProgressWindow, CancelIsSeenByTheNextUpdateAndClearedByShowing) {
    Sandbox box;
    ProgressWindow progress;
    progress.MakeVisible(1);
    // A return of 0 means no Cancel is pending.
    EXPECT_EQ(progress.SetTitle("Scanning: Pass 1 of 2"), 0);

    QTest::mouseClick(progress.Window()->CancelButton(), Qt::LeftButton);
    // The click is reported by the next update's return value of 1, and it is also logged.
    EXPECT_EQ(progress.SetItemText("100"), 1);
    EXPECT_TRUE(Contains(box.LogText(), "Progress::MessageProcessor() - Cancel button pressed\n"));

    // A Cancel from one job never stops the next.
    progress.MakeVisible(1);
    // MakeVisible(1) clears the pending Cancel, so this update returns 0.
    EXPECT_EQ(progress.SetItemText("200"), 0);

    // The command also arrives as a posted event, as from any other sender.
    PostCommandEvent(progress.Window(), COMMAND_CANCEL);
    // The posted command takes effect only once the event queue is processed, hence the explicit
    // processEvents before reading Cancelled.
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.Cancelled(), 1);
    progress.MakeVisible(0);
    // Hiding also clears the flag.
    EXPECT_EQ(progress.Cancelled(), 0);
    EXPECT_FALSE(progress.Window()->isVisible());
}

TEST(ProgressWindow, InvalidVisibilityOnlyLogsAndClearsCancel) {
    Sandbox box;
    ProgressWindow progress;
    progress.MakeVisible(1);
    QTest::mouseClick(progress.Window()->CancelButton(), Qt::LeftButton);
    ASSERT_EQ(progress.Cancelled(), 1);
    // 2 is neither 0 nor 1: the window keeps its current visibility, but the Cancel flag is still
    // cleared and the value is logged as invalid.
    progress.MakeVisible(2);
    EXPECT_TRUE(progress.Window()->isVisible());
    EXPECT_EQ(progress.Cancelled(), 0);
    EXPECT_TRUE(
        Contains(box.LogText(), "Progress::MakeVisible() - Invalid value received in routine\n"));
}

// Counts the text-update events the window receives.
class UpdateCounter : public QObject {
  public:
    int Count = 0;
    // Returning false lets every event go on to the widget, so counting does not stop the labels
    // from updating.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == ProgressWidget::UpdateEventType())
            ++Count;
        return false;
    }
};

TEST(ProgressWindow, WorkerTextsAreCoalescedIntoOnePendingUpdate) {
    Sandbox box;
    ProgressWindow progress;
    UpdateCounter counter;
    progress.Window()->installEventFilter(&counter);

    // The window thread is busy (joining) while the worker floods: one event must be queued.
    std::thread worker([&] {
        progress.SetTitle("Scanning: Pass 1 of 2");
        progress.SetItemLabel("Lines Processed");
        for (long i = 1; i <= 20000; ++i)
            progress.SetItemText(std::to_string(i));
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Count, 1);
    ProgressWidget* w = progress.Window();
    // The single event carries the latest text of all three boxes, not just the one that queued
    // it.
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Heading)->text(), "Scanning: Pass 1 of 2");
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Label)->text(), "Lines Processed");
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Value)->text(), "20000");

    // Once taken, the next update queues a new event.
    progress.SetItemText("20100");
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Count, 2);
    EXPECT_EQ(w->BoxLabel(ProgressWidget::Value)->text(), "20100");
}

TEST(ProgressWindow, KeepsCopiesCutTo99Characters) {
    Sandbox box;
    ProgressWindow progress;
    // The stored heading copy starts as a single space.
    EXPECT_EQ(progress.Text(ProgressWidget::Heading), " ");
    progress.SetTitle(std::string(150, 'x'));
    // The copy is cut at once, before any event reaches the widget; the label gets the same 99
    // characters after processing.
    EXPECT_EQ(progress.Text(ProgressWidget::Heading), std::string(99, 'x'));
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.Window()->BoxLabel(ProgressWidget::Heading)->text().size(), 99);
}

TEST(ProgressWindow, DestroyingPostsTheDestroyCommand) {
    Sandbox box;
    // QPointer becomes null when the widget is deleted, which shows that the window outlived
    // ProgressWindow and was deleted later.
    QPointer<ProgressWidget> window;
    {
        ProgressWindow progress;
        window = progress.Window();
        progress.MakeVisible(1);
    }
    ASSERT_FALSE(window.isNull());
    (void)QTest::qWaitFor([&] { return window.isNull(); }, 2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(
        Contains(box.LogText(), "Progress::MessageProcessor() - COMMAND_DESTROY received\n"));
}

}  // namespace
