/*
 * Forwards each command and its parameter unchanged to the stored target.
 */
#include "classlib/gui/QtCommandTarget.h"

#include "classlib/gui/CommandEvent.h"

void QtCommandTarget::PostCommand(int command, long parameter) {
    PostCommandEvent(Target_, command, parameter);
}
