#pragma once
#include <vector>

#include "classlib/visual/KMeansKernel.h"

class ByteReader;
class ByteWriter;

// The cluster block of a visualization file (signature "DispClusters"): the segment count and,
// per segment, its ErrorSum and MemberWeight. The centroid vectors are not stored; the cells'
// segments travel in the network block as their GIDs.
class ClusterBlock {
  public:
    // count records; a count without centroids behind it (their creation was refused) writes
    // empty records.
    static void Write(ByteWriter& out, int count, const std::vector<Centroid>& centroids);
    // The segment count, with centroids replaced by that many records without vectors; or -1
    // (logged, centroids untouched) for a block that ends early or a count it cannot hold. A
    // wrong signature ends the process.
    static int Read(ByteReader& in, std::vector<Centroid>& centroids);
};
