// The cluster block: read from the bytes into a segmentation; a block that is taken must write
// and read back to the same bytes.
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/visual/DispClusters.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Written(const DispClusters& clusters) {
    ByteWriter writer;
    clusters.Serialize(writer);
    return writer.Buffer();
}

void FuzzClusterBlock(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        DispClusters clusters(4, 3);
        ByteReader reader(data);
        const int segments = clusters.DeSerialize(reader);
        if (segments < 0)
            return;
        FuzzCheck(clusters.GetSegmentCount() == segments,
                  "cluster block: segment count not the one read");
        const std::string first = Written(clusters);
        DispClusters again(4, 3);
        ByteReader back({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
        FuzzCheck(again.DeSerialize(back) == segments && back.Remaining() == 0,
                  "cluster block: a written block is not read back whole");
        FuzzCheck(Written(again) == first, "cluster block: content changes on rewrite");
        // The viewer's keys and clicks on a map whose centroids came from a file.
        again.KeyUp();
        again.NewMatch(0.0, 0);
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("cluster_block", FuzzClusterBlock);

}  // namespace
