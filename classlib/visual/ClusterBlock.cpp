/*
 * Serialises a block of centroids: a length-prefixed signature, a count, then each centroid's
 * error sum and member weight. Read checks the signature and bounds the count by the bytes left.
 * It replaces the caller's centroids only after a complete read and returns the count, or -1 when
 * the block is short or the count is bad.
 */
#include "classlib/visual/ClusterBlock.h"

#include <cstdint>
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"

namespace {

constexpr std::int32_t SIGNATURE_LENGTH = 12;
constexpr char CLUSTER_SIGNATURE[] = "DispClusters";
static_assert(sizeof CLUSTER_SIGNATURE == SIGNATURE_LENGTH + 1);
// Bytes of one centroid in the block: ErrorSum and MemberWeight.
constexpr std::uint64_t CENTROID_BYTES = 8 + 4;

}  // namespace

void ClusterBlock::Write(ByteWriter& out, int count, const std::vector<Centroid>& centroids) {
    out.WriteInt32(SIGNATURE_LENGTH);
    // sizeof includes the terminator, so 13 bytes are written; Read reads the same 13.
    out.WriteBytes(CLUSTER_SIGNATURE, sizeof CLUSTER_SIGNATURE);
    out.WriteInt32(count);
    for (int j = 0; j < count; ++j) {
        // Positions past the vector's end are written as zeros; centroids beyond count are not
        // written.
        const bool have = j < static_cast<int>(centroids.size());
        out.WriteDouble(have ? centroids[std::size_t(j)].ErrorSum : 0.0);
        out.WriteInt32(have ? centroids[std::size_t(j)].MemberWeight : 0);
    }
}

int ClusterBlock::Read(ByteReader& in, std::vector<Centroid>& centroids) {
    std::int32_t length = 0;
    if (!in.ReadInt32(length)) {
        WriteLog("DispClusters::DeSerialize() - Block ends early\n");
        return -1;
    }
    if (length != SIGNATURE_LENGTH)
        Fatal(1, "DispClusters::DeSerialize() - Signature Length Mismatch\n");
    std::string signature;
    if (!in.ReadFixedText(signature, sizeof CLUSTER_SIGNATURE)) {
        WriteLog("DispClusters::DeSerialize() - Block ends early\n");
        return -1;
    }
    if (signature != CLUSTER_SIGNATURE)
        Fatal(1, "DispClusters::DeSerialize() - Signature Mismatch\n");
    std::int32_t k = 0;
    // Each centroid takes 12 bytes, so with 120 bytes left at most 10 are accepted, which keeps a
    // corrupt count from over-allocating.
    if (!in.ReadInt32(k) || k < 0 || std::uint64_t(k) > in.Remaining() / CENTROID_BYTES) {
        LogF("DispClusters::DeSerialize() - Invalid segment count: %d\n", k);
        return -1;
    }
    std::vector<Centroid> read(static_cast<std::size_t>(k));
    // The count check above ensures enough bytes remain, so these reads are not checked.
    for (Centroid& c : read) {
        in.ReadDouble(c.ErrorSum);
        in.ReadInt32(c.MemberWeight);
    }
    centroids = std::move(read);
    return k;
}
