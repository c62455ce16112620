/*
 * An atomic pointer lets any thread install or read the progress object.
 */
#include "classlib/base/Progress.h"

#include <atomic>

namespace {
std::atomic<Progress*> Current{nullptr};
}

Progress* CurrentProgress() {
    return Current.load();
}
void SetCurrentProgress(Progress* progress) {
    Current.store(progress);
}
