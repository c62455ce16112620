#pragma once
#include "classlib/base/CommandTarget.h"

class QObject;

// The CommandTarget a window hands to its worker: every PostCommand becomes a CommandEvent
// queued for the window. The window must outlive the worker (join it before destruction).
class QtCommandTarget : public CommandTarget {
  public:
    explicit QtCommandTarget(QObject* target) : Target_(target) {}
    void PostCommand(int command, long parameter) override;

  private:
    QObject* Target_;
};
