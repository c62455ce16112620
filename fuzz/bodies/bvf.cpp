// The whole visualization file: read from the bytes as the viewer opens it; a file that opens
// must write and read back to the same content, and take a manual segmentation and, on a
// small map, an automatic one. The profile's category lists run newest first, so each writing
// reverses them: the first and the third writing are compared.
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/visual/VisFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Written(const VisFile& file) {
    ByteWriter writer;
    file.WriteBytes(writer);
    return writer.Buffer();
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::string Reread(const std::string& bytes) {
    VisFile file;
    FuzzCheck(file.ReadBytes(AsBytes(bytes), "again.bvf") == 0,
              "bvf: a written file does not open");
    return Written(file);
}

void Segment(VisFile& file) {
    DispClusters& clusters = *file.Clusters;
    clusters.ManualSegInit();
    clusters.NewMatch(0.0, 0);
    clusters.KeyDown();
    clusters.SetSelectedCell(file.Side * file.Side - 1);
    // k-means runs 30 restarts of up to 100 passes; keep it to maps small enough to stay fast.
    if (file.Side <= 4)
        clusters.AutoSegment(file.Kohonen, 2);
}

void FuzzBvf(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        VisFile file;
        if (file.ReadBytes(data, "fuzz.bvf") != 0)
            return;
        const std::string first = Written(file);
        const std::string second = Reread(first);
        FuzzCheck(Reread(second) == first, "bvf: content changes on rewrite");
        VisFile again;
        again.ReadBytes(AsBytes(first), "again.bvf");
        Segment(again);
        Written(again);
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("bvf", FuzzBvf);

}  // namespace
