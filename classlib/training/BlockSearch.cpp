/*
 * Splits a block of records into fixed chunks that threads claim from one shared atomic counter,
 * so helper threads and the caller keep pulling work until the counter passes count. Each thread
 * uses its own scratch vector in Nets_, picked by thread number.
 */
#include "classlib/training/BlockSearch.h"

#include <atomic>
#include <thread>

#include "classlib/base/ThreadsFor.h"
#include "classlib/kohonen/Codebook.h"

BlockSearch::BlockSearch(int threads)
    : Threads_(ThreadsFor(threads)), Nets_(static_cast<std::size_t>(Threads_)) {}

void BlockSearch::Run(const Codebook& map, const double* values, int count, int* best,
                      double* distance, const std::function<void()>& meanwhile) {
    const int inputs = map.GetInputs();
    std::atomic<int> next{0};
    // Chunks go to whichever thread is free: the caller joins late, after its own work.
    const auto search = [&](int thread) {
        std::vector<double>& nets = Nets_[static_cast<std::size_t>(thread)];
        for (;;) {
            const int first = next.fetch_add(CHUNK);
            if (first >= count)
                return;
            const int last = first + CHUNK < count ? first + CHUNK : count;
            for (int r = first; r < last; ++r)
                best[r] = map.Best(values + static_cast<long>(r) * inputs, nets, distance[r]);
        }
    };
    // Helpers never outnumber the chunks: 600 records make 3 chunks, so with 8 threads only 3
    // helpers start. A count of 0 starts none, and search(0) then returns at once.
    const int helpers = count > 0 ? std::min(Threads_ - 1, (count + CHUNK - 1) / CHUNK) : 0;
    std::vector<std::thread> threads;
    for (int t = 1; t <= helpers; ++t)
        threads.emplace_back(search, t);
    meanwhile();
    search(0);
    for (std::thread& thread : threads)
        thread.join();
}
