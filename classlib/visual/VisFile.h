#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "classlib/kohonen/Network.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/DispClusters.h"
#include "classlib/visual/DispError.h"
#include "classlib/visual/VisStudy.h"

class ByteWriter;

constexpr int VIS_SIGNATURE_SIZE = 13;    // "Visualization", no terminator
constexpr int VIS_MAX_PATH_LENGTH = 500;  // mining-file path buffer
constexpr int VIS_MAX_MINING_NAME = 50;   // a mining-variable name, terminator included
// The check block that ends a file this system writes: the map's identity (VIS_MAP_ID_SIZE
// bytes of text, zero-filled), an int32 version (1), the CRC-32 of every byte of the file before
// the CRC itself, and the signature. A file that ends otherwise (one an older version wrote) is
// read as before, unchecked and naming no map.
constexpr int VIS_MAP_ID_SIZE = 16;
constexpr int VIS_CHECK_SIZE = VIS_MAP_ID_SIZE + 4 + 4 + 8;
constexpr char VIS_CHECK_SIGNATURE[] = "VisCheck";  // 8 bytes, no terminator

// Everything a visualization file (.bvf) holds, as the viewer and the batch tool use it:
// header (lead word, signature, words A and B, segment count, mining-file path, mining
// variables), then the profile, the base segment study, the network, the cluster block and
// the error history. The words and indexes the viewer does not interpret are carried and
// written back unchanged.
//
// The segmentation's centroids are process-wide (see DispClusters): one VisFile is open at a
// time, as one file is open in the viewer.
struct VisFile {
    std::int32_t LeadWord = 0;
    std::int32_t WordA = 0;
    std::int32_t WordB = 0;
    std::int32_t SegmentCount = 0;  // as read; replaced by the cluster block's count
    std::string MiningFilePath;
    std::vector<std::string> MiningNames;
    std::vector<std::int32_t> MiningIndexes;
    // The identity of the map, shared with the Cluster column of the mining file it was trained
    // on or scored into; empty for a file that names none.
    std::string MapId;

    std::unique_ptr<Profile> TheProfile;
    std::unique_ptr<VisStudy> BaseStudy;
    std::unique_ptr<Network> Net;
    Layer* Kohonen = nullptr;  // the "Kohonen" layer of Net
    int Side = 0;              // map side: Side x Side cells
    std::unique_ptr<DispClusters> Clusters;
    std::unique_ptr<DispError> Errors;

    // Releases everything read before.
    void Reset();

    // Reads the whole file in place of what was held. 0; or -1 after the message
    // "Error opening file: %s" (titled "Note:") when the file cannot be opened, its signature
    // or its check is wrong, or a header field, the profile, the study, the network or the
    // cluster block is refused (a block the format calls fatal included: the process stays);
    // the structure is empty then. A refused error history is logged and replaced by an empty
    // one.
    int Read(const std::string& path);
    // The same over bytes in memory; path names the file in the message.
    int ReadBytes(std::span<const std::uint8_t> bytes, const std::string& path);

    // Writes the whole file; the header's segment count is the cluster block's. 0, or -1 with
    // a log line when the file cannot be written (an old file of that name is left as it was).
    int Write(const std::string& path) const;
    // The file's bytes, check block included. Needs a file read (or built) completely.
    void WriteBytes(ByteWriter& out) const;
    // The identity of a newly trained map: drawn from its cells' weights, so that training
    // again to the same map gives the same files, and a map trained otherwise another identity.
    static std::string MapIdOf(const Layer& map);

  private:
    int ReadChecked(std::span<const std::uint8_t> file, const std::string& path);
    void WriteBody(ByteWriter& out) const;
};
