/*
 * Builds the progress window's three text boxes and its Cancel button, and lays them out again on
 * each resize. It handles two event kinds: command events (cancel or destroy) and the update
 * event, which pulls the latest pending texts from the shared State. The cancel flag lives in
 * State, so the job's thread can read it without touching any widget.
 */
#include "classlib/gui/ProgressWidget.h"

#include <QLabel>
#include <QPushButton>

#include "classlib/base/CommandTarget.h"
#include "classlib/base/Routines.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/CreateNamedFont.h"

namespace {

constexpr int ROW_HEIGHT = 25;
constexpr int MARGIN = 20;
// The heading is centred on the window's nominal width, not on the client area.
constexpr int NOMINAL_WIDTH = 390;

}  // namespace

ProgressWidget::Layout ProgressWidget::ComputeLayout(int w, int h) {
    Layout l{};
    // The client height minus the three rows is split into four equal gaps. Example: h = 170 gives
    // (170 - 75) / 4 = 23, so the heading sits at y 23, the label and value row at 71 and Cancel
    // at 119.
    l.Gap = (h - 3 * ROW_HEIGHT) / 4;
    l.Heading = QRect(NOMINAL_WIDTH / 2 - 90, l.Gap, 180, ROW_HEIGHT);
    const int rowY = l.Gap + ROW_HEIGHT + l.Gap;
    // Two equal boxes, with a margin on each side and between them. Example: w = 390 gives (390 -
    // 60) / 2 = 165 each, placed at x 20 and x 205.
    const int boxWidth = (w - 3 * MARGIN) / 2;
    l.Label = QRect(MARGIN, rowY, boxWidth, ROW_HEIGHT);
    l.Value = QRect(MARGIN + boxWidth + MARGIN, rowY, boxWidth, ROW_HEIGHT);
    l.Cancel = QRect(w / 2 - 50, rowY + l.Gap + ROW_HEIGHT, 100, ROW_HEIGHT);
    return l;
}

QEvent::Type ProgressWidget::UpdateEventType() {
    // Registered once, on the first call, so every caller gets the same type number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

ProgressWidget::ProgressWidget(std::shared_ptr<State> state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      State_(std::move(state)) {
    setWindowTitle("Progress");
    setObjectName("Progress");
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(236, 233, 216));
    setPalette(background);
    setAutoFillBackground(true);

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    const char* names[3] = {"heading", "label", "value"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLabel("   ", this);
        box->setObjectName(names[i]);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        box->setAlignment(Qt::AlignCenter);
        box->setPalette(white);
        box->setAutoFillBackground(true);
        box->setFont(CreateNamedFont("Arial", 13));
        Boxes_[i] = box;
    }
    Cancel_ = new QPushButton("Cancel", this);
    Cancel_->setObjectName("cancel");
    connect(Cancel_, &QPushButton::clicked, this, [this]() { HandleCommand(COMMAND_CANCEL); });
}

void ProgressWidget::HandleCommand(int command) {
    if (command == COMMAND_CANCEL) {
        State_->Cancelled.store(1);
        WriteLog("Progress::MessageProcessor() - Cancel button pressed\n");
    } else if (command == COMMAND_DESTROY) {
        WriteLog("Progress::MessageProcessor() - COMMAND_DESTROY received\n");
        hide();
        // Uses deleteLater rather than delete, because this runs inside the widget's own event()
        // call.
        deleteLater();
    }
}

bool ProgressWidget::event(QEvent* e) {
    if (e->type() == CommandEvent::EventType()) {
        HandleCommand(static_cast<CommandEvent*>(e)->Command());
        return true;
    }
    if (e->type() == UpdateEventType()) {
        TakePendingTexts();
        return true;
    }
    return QWidget::event(e);
}

void ProgressWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const Layout l = ComputeLayout(width(), height());
    Boxes_[Heading]->setGeometry(l.Heading);
    Boxes_[Label]->setGeometry(l.Label);
    Boxes_[Value]->setGeometry(l.Value);
    Cancel_->setGeometry(l.Cancel);
}

void ProgressWidget::TakePendingTexts() {
    // Take returns only the texts offered since the last take. An empty slot leaves that box's
    // text as it is.
    const ProgressTexts::Taken texts = State_->Texts.Take();
    for (int i = 0; i < ProgressTexts::BOX_COUNT; ++i) {
        if (texts[std::size_t(i)])
            Boxes_[i]->setText(QString::fromStdString(*texts[std::size_t(i)]));
    }
}
