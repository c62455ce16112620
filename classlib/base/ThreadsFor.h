#pragma once
#include <algorithm>
#include <thread>

// The threads a job spreads its work over: asked, or one per processor when asked is 0 or less.
inline int ThreadsFor(int asked) {
    return asked > 0 ? asked : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
