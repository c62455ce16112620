/*
 * Implements Progress over a ProgressWidget. Each text setter cuts the text, keeps a copy for
 * Text(), offers it to the shared State, posts an update event only when Offer reports one is
 * needed, and then returns the cancel flag. MakeVisible shows or hides the window on the window's
 * own thread, and places it over the active window each time a hidden window is shown.
 */
#include "classlib/gui/ProgressWindow.h"

#include <QApplication>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "classlib/base/CommandTarget.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/gui/CommandEvent.h"

ProgressWindow::ProgressWindow(QWidget* parent)
    : State_(std::make_shared<ProgressWidget::State>()) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Fatal(10, "Progress::Init() Null Progress Window.\n");
    }
    Window_ = new ProgressWidget(State_, parent);
    Window_->resize(WIDTH, HEIGHT);
    Window_->move(250, 250);
}

ProgressWindow::~ProgressWindow() {
    // Posted rather than deleted here, so the widget is destroyed on its own thread. A null
    // QPointer means the widget is already gone, and nothing is posted.
    if (Window_)
        PostCommandEvent(Window_.data(), COMMAND_DESTROY);
}

int ProgressWindow::SetTitle(const std::string& text) {
    return Update(ProgressWidget::Heading, text);
}

int ProgressWindow::SetItemLabel(const std::string& text) {
    return Update(ProgressWidget::Label, text);
}

int ProgressWindow::SetItemText(const std::string& text) {
    return Update(ProgressWidget::Value, text);
}

std::string ProgressWindow::Text(ProgressWidget::Box box) const {
    std::lock_guard lock(CopiesMutex_);
    return Copies_[box];
}

int ProgressWindow::Update(ProgressWidget::Box box, const std::string& text) {
    // Keeps at most TEXT_CAPACITY - 1 = 99 bytes; a shorter text is copied whole.
    std::string copy(text, 0, TEXT_CAPACITY - 1);
    {
        std::lock_guard lock(CopiesMutex_);
        Copies_[box] = copy;
    }
    // When Offer returns false, an update event is taken to be already queued, and that event will
    // pick up this text.
    if (State_->Texts.Offer(ProgressTexts::Box(box), copy) && Window_) {
        QCoreApplication::postEvent(Window_.data(), new QEvent(ProgressWidget::UpdateEventType()));
    }
    return State_->Cancelled.load();
}

void ProgressWindow::MakeVisible(int flag) {
    // The flag is cleared before the value check, so even an invalid call resets a pending cancel.
    State_->Cancelled.store(0);
    if (flag != 0 && flag != 1) {
        WriteLog("Progress::MakeVisible() - Invalid value received in routine\n");
        return;
    }
    ProgressWidget* window = Window_.data();
    if (!window)
        return;
    const auto apply = [window, flag]() {
        if (flag == 1 && !window->isVisible())
            PlaceOverActiveWindow(*window);
        window->setVisible(flag == 1);
    };
    // Widgets may only be touched on their own thread. From a worker, the change is queued and
    // this call returns at once.
    if (QThread::currentThread() == window->thread())
        apply();
    else
        QMetaObject::invokeMethod(window, apply, Qt::QueuedConnection);
}

QPoint ProgressWindow::PlaceOver(const QRect& owner, const QSize& size, const QRect& screen) {
    QPoint at(owner.x() + (owner.width() - size.width()) / 2,
              owner.y() + (owner.height() - size.height()) / 2);
    // Wholly on the screen where it fits, its top-left corner on it where it does not.
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    // Example: a screen 1920 wide starting at x 0, an owner at x 1800 that is 400 wide, and a
    // width of 390. The centred x of 1805 is clamped to 1920 - 390 = 1530.
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    return at;
}

void ProgressWindow::PlaceOverActiveWindow(QWidget& window) {
    // The job was started from the window the user works in: the progress shows over it, not
    // at a fixed place where another window may hide it.
    QWidget* owner = QApplication::activeWindow();
    if (!owner || owner == &window || !owner->isVisible())
        owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    const QScreen* screen = owner->screen();
    const QRect area = screen ? screen->availableGeometry() : owner->frameGeometry();
    window.move(PlaceOver(owner->frameGeometry(), window.frameGeometry().size(), area));
}
