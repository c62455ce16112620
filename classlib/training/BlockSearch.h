#pragma once
#include <functional>
#include <vector>

class Codebook;

// The best cells of a block of records found side by side on the threads, each record alone
// against weights nothing changes, so what is found does not depend on the thread count. The
// caller's thread meanwhile does other work (reading the next block) and then joins in.
class BlockSearch {
  public:
    // Records a thread takes at a time.
    static constexpr int CHUNK = 256;

    // threads 0: one per core.
    explicit BlockSearch(int threads);

    // best[r] and distance[r] for the count records at values (map.GetInputs() apart).
    // meanwhile runs on the calling thread while the other threads search.
    void Run(const Codebook& map, const double* values, int count, int* best, double* distance,
             const std::function<void()>& meanwhile);

    int GetThreads() const { return Threads_; }

  private:
    int Threads_;
    std::vector<std::vector<double>> Nets_;  // one scratch per thread
};
