/*
 * Reads up to BLOCK records into per-slot tables, then finds each kept record's best cell by
 * splitting the block into contiguous ranges over the threads. Search works on the Count_ records
 * of the last Read, so Read must come first. Each part uses its own Nets_ scratch and writes only
 * the Fits_ of its own range.
 */
#include "classlib/training/AssignmentBlocks.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "classlib/base/ThreadsFor.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/training/ClusterColumnWriter.h"

AssignmentBlocks::AssignmentBlocks(BdfFile& file, const Layer& map, int inputs, int threads)
    : File_(file), Map_(map), Inputs_(inputs), Threads_(ThreadsFor(threads)) {
    // The slot writer.Add returns indexes these tables, so it must stay below BLOCK.
    const auto block = static_cast<std::size_t>(BLOCK);
    Values_.resize(block * static_cast<std::size_t>(inputs));
    Deleted_.resize(block);
    Fits_.resize(block);
    Nets_.resize(static_cast<std::size_t>(Threads_));
}

int AssignmentBlocks::Read(ClusterColumnWriter& writer,
                           const std::function<void(int, double*)>& take) {
    Count_ = 0;
    while (Count_ < BLOCK && File_.ReadNextLine(0) > 0) {
        const int slot = writer.Add(File_.CurrentRecord());
        const bool deleted = File_.GetLineStatus() == 'D';
        Deleted_[static_cast<std::size_t>(slot)] = deleted ? 1 : 0;
        // Deleted records leave their Values_ row as it was, and Search skips them.
        if (!deleted)
            take(slot,
                 &Values_[static_cast<std::size_t>(slot) * static_cast<std::size_t>(Inputs_)]);
        ++Count_;
    }
    return Count_;
}

bool AssignmentBlocks::Search() {
    std::atomic<bool> refused{false};
    const auto search = [&](int part, int first, int last) {
        std::vector<double>& nets = Nets_[static_cast<std::size_t>(part)];
        // Once any part sets refused, every part stops at its next record, leaving later fits
        // unset.
        for (int r = first; r < last && !refused; ++r) {
            const auto slot = static_cast<std::size_t>(r);
            if (Deleted_[slot])
                continue;
            if (Map_.FindFit(&Values_[slot * static_cast<std::size_t>(Inputs_)], Inputs_, nets,
                             Fits_[slot]) != 0)
                refused = true;
        }
    };
    // At least one part, even when Count_ is 0; Count_ 10 with 4 threads gives ranges of 3, 3, 2
    // and 2.
    const int parts = std::max(1, std::min(Threads_, Count_));
    const int size = Count_ / parts;
    const int extra = Count_ % parts;
    std::vector<std::thread> helpers;
    int first = 0;
    int ownLast = 0;
    for (int part = 0; part < parts; ++part) {
        const int last = first + size + (part < extra ? 1 : 0);
        if (part == 0)
            ownLast = last;
        else
            helpers.emplace_back(search, part, first, last);
        first = last;
    }
    // The calling thread searches part 0 itself while the helpers run, then joins them.
    search(0, 0, ownLast);
    for (std::thread& helper : helpers)
        helper.join();
    return !refused;
}
