#include "classlib/visual/VisFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/Crc32.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/FatalThrows.h"
#include "classlib/base/ReplacingFile.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"

namespace {

constexpr char VIS_SIGNATURE[] = "Visualization";
static_assert(sizeof VIS_SIGNATURE == VIS_SIGNATURE_SIZE + 1);

int OpenError(VisFile& file, const std::string& path) {
    file.Reset();
    char text[700];
    std::snprintf(text, sizeof text, "Error opening file: %s", path.c_str());
    Messages().ShowMessage(text, "Note:");
    return -1;
}

// A cell numbered above the segment count (a file saved by a manual segmentation that kept
// the automatic numbers) would end the viewer at its next Redisplay: such cells are left
// without a segment, as a cell the segmentation never reached, and the file opens.
void RepairSegmentNumbers(Layer& map, int cells, int segments) {
    int repaired = 0, firstCell = -1, firstSegment = 0;
    for (int n = 0; n < cells; ++n) {
        Neuron* cell = map.GetNeuron(n);
        if (cell->GetGID() <= segments)
            continue;
        if (repaired++ == 0) {
            firstCell = n;
            firstSegment = cell->GetGID();
        }
        cell->SetGID(0);
    }
    if (repaired > 0) {
        LogF(
            "VisFile::Read() - %d cells had a segment number above the segment count %d "
            "(first: cell %d, segment %d); they are left without a segment\n",
            repaired, segments, firstCell, firstSegment);
    }
}

std::uint32_t LoadUint32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

bool EndsInCheck(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= std::size_t(VIS_CHECK_SIZE) &&
           std::memcmp(bytes.data() + bytes.size() - 8, VIS_CHECK_SIGNATURE, 8) == 0;
}

// A check block whose signature took a damaged byte or two: the file can no longer be trusted.
// The last bytes of an older file (an error value) do not come this close by chance.
bool NearlyEndsInCheck(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < std::size_t(VIS_CHECK_SIZE))
        return false;
    int same = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        if (bytes[bytes.size() - 8 + i] == std::uint8_t(VIS_CHECK_SIGNATURE[i]))
            ++same;
    }
    return same >= 6;
}

// The bytes before the check block when the check holds, with the map's identity; nothing, after
// a log line, when it does not. A file without a check block (an older one) is all body.
std::optional<std::span<const std::uint8_t>> CheckedBody(std::span<const std::uint8_t> bytes,
                                                         std::string& mapId) {
    mapId.clear();
    if (!EndsInCheck(bytes)) {
        if (NearlyEndsInCheck(bytes)) {
            WriteLog("VisFile::Read() - The check block is damaged\n");
            return std::nullopt;
        }
        return bytes;
    }
    const std::size_t body = bytes.size() - VIS_CHECK_SIZE;
    const std::uint8_t* check = bytes.data() + body;
    const std::uint32_t stored = LoadUint32(check + VIS_MAP_ID_SIZE + 4);
    const std::uint32_t computed = Crc32(bytes.first(body + VIS_MAP_ID_SIZE + 4));
    if (stored != computed) {
        LogF("VisFile::Read() - Check failed: stored %08x, computed %08x\n", stored, computed);
        return std::nullopt;
    }
    const std::int32_t version = std::int32_t(LoadUint32(check + VIS_MAP_ID_SIZE));
    if (version != 1) {
        LogF("VisFile::Read() - Check block version %d not known\n", version);
        return std::nullopt;
    }
    const char* id = reinterpret_cast<const char*>(check);
    mapId.assign(id, strnlen(id, VIS_MAP_ID_SIZE));
    return bytes.first(body);
}

}  // namespace

std::string VisFile::MapIdOf(const Layer& map) {
    // FNV-1a, 64 bits, over the cells' weights: the identity tells maps apart, it guards
    // nothing.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](std::uint64_t word) {
        for (int b = 0; b < 8; ++b) {
            hash ^= (word >> (8 * b)) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    };
    add(std::uint64_t(map.GetNeuronCount()));
    for (int n = 0; n < map.GetNeuronCount(); ++n) {
        const Neuron& cell = *map.GetNeuron(n);
        add(std::uint64_t(cell.GetInputCount()));
        for (int i = 0; i < cell.GetInputCount(); ++i)
            add(std::bit_cast<std::uint64_t>(cell.GetWeight(i)));
    }
    char text[VIS_MAP_ID_SIZE + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void VisFile::Reset() {
    // The segmentation goes first: it borrows the network's layer and the study.
    Clusters.reset();
    Errors.reset();
    Kohonen = nullptr;
    Side = 0;
    Net.reset();
    BaseStudy.reset();
    TheProfile.reset();
    MiningNames.clear();
    MiningIndexes.clear();
    MiningFilePath.clear();
    MapId.clear();
    LeadWord = WordA = WordB = SegmentCount = 0;
}

int VisFile::Read(const std::string& path) {
    Reset();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return OpenError(*this, path);
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return OpenError(*this, path);
    return ReadBytes(bytes, path);
}

int VisFile::ReadBytes(std::span<const std::uint8_t> file, const std::string& path) {
    // A block the format calls fatal is a damaged file like any other: the viewer says so and
    // stays open.
    try {
        FatalThrows damageIsAnError;
        return ReadChecked(file, path);
    } catch (const FatalError&) {
        return OpenError(*this, path);
    }
}

int VisFile::ReadChecked(std::span<const std::uint8_t> file, const std::string& path) {
    Reset();
    std::string mapId;
    const auto body = CheckedBody(file, mapId);
    if (!body)
        return OpenError(*this, path);
    const std::span<const std::uint8_t> bytes = *body;
    ByteReader in(bytes);
    std::string signature;
    in.ReadInt32(LeadWord);
    in.ReadFixedText(signature, VIS_SIGNATURE_SIZE);
    if (in.Failed() || signature != VIS_SIGNATURE)
        return OpenError(*this, path);

    in.ReadInt32(WordA);
    in.ReadInt32(WordB);
    if (!in.ReadInt32(SegmentCount))
        return OpenError(*this, path);
    CreateClusterColors(SegmentCount);

    std::int32_t count = 0;
    in.ReadCountedText(MiningFilePath, VIS_MAX_PATH_LENGTH, false);
    in.ReadInt32(count);
    if (in.Failed() || count < 0 || count > MAX_INPUTS)
        return OpenError(*this, path);
    MiningNames.resize(std::size_t(count));
    for (std::string& name : MiningNames)
        in.ReadCountedText(name, VIS_MAX_MINING_NAME, true);
    MiningIndexes.resize(std::size_t(count));
    for (std::int32_t& index : MiningIndexes)
        in.ReadInt32(index);
    if (in.Failed())
        return OpenError(*this, path);

    TheProfile = std::make_unique<Profile>();
    if (TheProfile->ReadBinary(in) != 0)
        return OpenError(*this, path);
    BaseStudy = std::make_unique<VisStudy>();
    if (BaseStudy->ReadBinary(in) != 0)
        return OpenError(*this, path);
    BaseStudy->SetNames(TheProfile->GetOriginalFileName(), TheProfile->GetDataFileName());

    Net = std::make_unique<Network>();
    if (Net->Load(in) != 0)
        return OpenError(*this, path);
    Kohonen = Net->FindLayer("Kohonen");
    if (!Kohonen) {
        WriteLog("VisFile::Read() - No Kohonen layer in the network\n");
        return OpenError(*this, path);
    }
    Side = Kohonen->GetMatrixRows();
    // The map must be a square of cells the layer holds, or every cell loop would run off it.
    if (Side < 1 || std::int64_t(Side) * Side > Kohonen->GetNeuronCount()) {
        LogF("VisFile::Read() - Map side %d does not fit %d cells\n", Side,
             Kohonen->GetNeuronCount());
        return OpenError(*this, path);
    }

    Clusters = std::make_unique<DispClusters>(Side, BaseStudy->VarCount());
    Clusters->SetBaseStudy(BaseStudy.get());
    for (const std::string& name : MiningNames)
        Clusters->SetName(name);
    const int segments = Clusters->DeSerialize(in);
    if (segments < 0)
        return OpenError(*this, path);
    Clusters->SetLayer(Kohonen);
    SegmentCount = segments;
    RepairSegmentNumbers(*Kohonen, Side * Side, segments);

    Errors = std::make_unique<DispError>();
    if (Errors->ReadErrorFile(in) != 0) {
        WriteLog("VisMain, OpenFile - Error return on reading error file\n");
        Errors = std::make_unique<DispError>();
    }
    MapId = mapId;
    return 0;
}

void VisFile::WriteBytes(ByteWriter& file) const {
    ByteWriter out;
    WriteBody(out);
    // The check block: identity, version, then the CRC of all before it, then the signature.
    char id[VIS_MAP_ID_SIZE] = {};
    std::memcpy(id, MapId.data(), std::min(MapId.size(), sizeof id));
    out.WriteBytes(id, sizeof id);
    out.WriteInt32(1);
    const std::uint32_t crc = Crc32(out.Bytes());
    out.WriteInt32(static_cast<std::int32_t>(crc));
    out.WriteBytes(VIS_CHECK_SIGNATURE, 8);
    file.WriteBytes(out.Buffer().data(), out.Buffer().size());
}

void VisFile::WriteBody(ByteWriter& out) const {
    out.WriteInt32(LeadWord);
    out.WriteBytes(VIS_SIGNATURE, VIS_SIGNATURE_SIZE);
    out.WriteInt32(WordA);
    out.WriteInt32(WordB);
    out.WriteInt32(Clusters ? DispClusters::CentroidCount() : SegmentCount);
    out.WriteCountedText(MiningFilePath, false);
    out.WriteInt32(static_cast<std::int32_t>(MiningNames.size()));
    for (const std::string& name : MiningNames)
        out.WriteCountedText(name, true);
    for (std::size_t i = 0; i < MiningNames.size(); ++i) {
        out.WriteInt32(i < MiningIndexes.size() ? MiningIndexes[i] : 0);
    }
    if (TheProfile)
        TheProfile->WriteBinary(out);
    if (BaseStudy)
        BaseStudy->WriteBinary(out);
    if (Net)
        Net->Serialize(out);
    if (Clusters)
        Clusters->Serialize(out);
    if (Errors) {
        Errors->WriteErrorFile(out);
    } else {
        DispError().WriteErrorFile(out);
    }
}

int VisFile::Write(const std::string& path) const {
    ByteWriter out;
    WriteBytes(out);
    // Written where no one else can name it and put in place when whole, so a failed or killed
    // save never leaves half a file, nor two saves one mixed file.
    ReplacingFile target(path);
    const std::string& buffer = out.Buffer();
    if (!target.Reserved() || target.Write(buffer.data(), buffer.size()) != 0 ||
        target.Commit() != 0) {
        LogF("VisFile::Write() - Unable to write %s: %s\n", path.c_str(), target.Error().c_str());
        return -1;
    }
    return 0;
}
