#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Work on numbered pieces of a job spread over threads, with each piece's result handed to the
// calling thread in piece order: whatever the caller adds up, writes or counts comes out as if
// one thread had done it all, while the threads work ahead. A piece's result lives in one of a
// few slots that are used again and again, so the work may keep its buffers in them and memory
// does not grow with the number of pieces; a thread waits rather than running further ahead
// than the slots allow.
//
//   OrderedChunks<Piece>::Run(count, threads,
//       [&](int chunk, int thread, Piece& out) { ... },   // on a worker thread
//       [&](int chunk, Piece& result) { ...; return true; });  // in order, on this thread
//
// Deliver returning false stops the job: no piece is started after it, the pieces under way
// are finished and dropped. Run returns whether every piece was delivered.
template <typename Result>
class OrderedChunks {
  public:
    using Work = std::function<void(int chunk, int thread, Result& out)>;
    using Deliver = std::function<bool(int chunk, Result& result)>;

    static bool Run(int count, int threads, const Work& work, const Deliver& deliver) {
        if (threads < 1)
            threads = 1;
        OrderedChunks job(count, threads + 2);
        std::vector<std::thread> workers;
        workers.reserve(static_cast<std::size_t>(threads));
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&job, &work, t] { job.WorkOn(work, t); });
        const bool all = job.DeliverAll(deliver);
        for (std::thread& worker : workers)
            worker.join();
        return all;
    }

  private:
    OrderedChunks(int count, int slots)
        : Count_(count),
          Slots_(static_cast<std::size_t>(slots)),
          Ready_(static_cast<std::size_t>(slots), false) {}

    Result& SlotOf(int chunk) { return Slots_[static_cast<std::size_t>(chunk) % Slots_.size()]; }

    void WorkOn(const Work& work, int thread) {
        const int slots = static_cast<int>(Slots_.size());
        for (;;) {
            int chunk = 0;
            {
                std::unique_lock lock(Mutex_);
                // A slot is free once the piece that last used it has been delivered.
                Changed_.wait(
                    lock, [&] { return Stop_ || Next_ >= Count_ || Next_ < Delivered_ + slots; });
                if (Stop_ || Next_ >= Count_)
                    return;
                chunk = Next_++;
            }
            work(chunk, thread, SlotOf(chunk));
            {
                std::lock_guard lock(Mutex_);
                Ready_[static_cast<std::size_t>(chunk) % Slots_.size()] = true;
            }
            Changed_.notify_all();
        }
    }

    bool DeliverAll(const Deliver& deliver) {
        for (int chunk = 0; chunk < Count_; ++chunk) {
            const std::size_t slot = static_cast<std::size_t>(chunk) % Slots_.size();
            {
                std::unique_lock lock(Mutex_);
                Changed_.wait(lock, [&] { return Ready_[slot]; });
            }
            const bool goOn = deliver(chunk, SlotOf(chunk));
            {
                std::lock_guard lock(Mutex_);
                Ready_[slot] = false;
                ++Delivered_;
                Stop_ = !goOn;
            }
            Changed_.notify_all();
            if (!goOn)
                return false;
        }
        return true;
    }

    const int Count_;
    std::vector<Result> Slots_;
    std::vector<bool> Ready_;
    std::mutex Mutex_;
    std::condition_variable Changed_;
    int Next_ = 0;
    int Delivered_ = 0;
    bool Stop_ = false;
};
