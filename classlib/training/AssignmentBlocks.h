#pragma once
#include <functional>
#include <vector>

#include "classlib/kohonen/Layer.h"

class BdfFile;
class ClusterColumnWriter;

// The records of a mining file taken a block at a time for a trained map: read in file order
// (each handed to the Cluster column writer, the kept ones' inputs taken while current), their
// best cells then searched side by side on the threads, each record alone against weights
// nothing changes. The caller goes through a block's records in file order again, so whatever it
// adds up comes out the same whatever the thread count.
class AssignmentBlocks {
  public:
    // Records read before a search.
    static constexpr int BLOCK = 4096;

    // map: linked and presented once (its inputs shared); threads 0: one per core.
    AssignmentBlocks(BdfFile& file, const Layer& map, int inputs, int threads);

    // The next block from the file's current position: every record goes to writer; for each
    // one not marked deleted take(slot, inputs) fills its inputs while it is current. The
    // records read, 0 at the end of the data.
    int Read(ClusterColumnWriter& writer, const std::function<void(int, double*)>& take);
    // The best cells of the block's kept records; false when the map refused one (logged).
    bool Search();

    bool Deleted(int slot) const { return Deleted_[static_cast<std::size_t>(slot)] != 0; }
    const Layer::Fit& FitOf(int slot) const { return Fits_[static_cast<std::size_t>(slot)]; }

  private:
    BdfFile& File_;
    const Layer& Map_;
    int Inputs_;
    int Threads_;
    int Count_ = 0;
    std::vector<double> Values_;
    std::vector<char> Deleted_;
    std::vector<Layer::Fit> Fits_;
    std::vector<std::vector<double>> Nets_;  // one scratch per thread
};
