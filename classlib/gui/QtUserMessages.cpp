#include "classlib/gui/QtUserMessages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

namespace {

Answer FromButton(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return Answer::Ok;
    }
}

}  // namespace

void QtUserMessages::ShowMessage(const std::string& text, const std::string& caption) {
    Run(text, caption, QMessageBox::Ok);
}

Answer QtUserMessages::Ask(const std::string& text, const std::string& caption,
                           AskButtons buttons) {
    switch (buttons) {
        case AskButtons::YesNo:
            return Run(text, caption, QMessageBox::Yes | QMessageBox::No);
        case AskButtons::YesNoCancel:
            return Run(text, caption, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        case AskButtons::OkCancel:
            return Run(text, caption, QMessageBox::Ok | QMessageBox::Cancel);
    }
    return Answer::Cancel;
}

QWidget* QtUserMessages::Parent() const {
    // The box opens over the window the user was working in (a plot's definition window, the
    // progress window), which is most often the one that caused it; else over the owner.
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !active->isMinimized())
        return active;
    return Owner_.data();
}

Answer QtUserMessages::Run(const std::string& text, const std::string& caption, int buttons) {
    QCoreApplication* app = QCoreApplication::instance();
    auto show = [&]() {
        QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                        QString::fromStdString(text),
                        static_cast<QMessageBox::StandardButtons>(buttons), Parent());
        box.setObjectName("UserMessageBox");
        return FromButton(box.exec());
    };
    if (!app || QThread::currentThread() == app->thread())
        return show();
    // Widgets belong to the window thread; a worker waits there for the user's answer.
    Answer answer = Answer::Cancel;
    QMetaObject::invokeMethod(
        app, [&]() { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}
