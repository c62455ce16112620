#pragma once
#include <QEvent>

// A command posted to a window: the window-system form of "post command c with parameter p".
// Workers post it from their own thread; the target handles it on the window thread in event().
class CommandEvent : public QEvent {
  public:
    CommandEvent(int command, long parameter);

    // The event type, registered once per process.
    static QEvent::Type EventType();

    int Command() const { return Command_; }
    long Parameter() const { return Parameter_; }

  private:
    int Command_;
    long Parameter_;
};

class QObject;

// Queues a CommandEvent for target; safe from any thread while target lives.
void PostCommandEvent(QObject* target, int command, long parameter = 0);
