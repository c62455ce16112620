/*
 * Defines the posted-command event: one event type registered on first use and shared by every
 * CommandEvent, plus a helper that queues such an event for a target and ignores a null one.
 */
#include "classlib/gui/CommandEvent.h"

#include <QCoreApplication>

CommandEvent::CommandEvent(int command, long parameter)
    : QEvent(EventType()), Command_(command), Parameter_(parameter) {}

QEvent::Type CommandEvent::EventType() {
    // The function-local static makes registerEventType run only once, and its initialisation is
    // thread-safe.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostCommandEvent(QObject* target, int command, long parameter) {
    if (!target)
        return;
    QCoreApplication::postEvent(target, new CommandEvent(command, parameter));
}
