#include "classlib/visual/VisFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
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

}  // namespace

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

int VisFile::ReadBytes(std::span<const std::uint8_t> bytes, const std::string& path) {
    Reset();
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
    return 0;
}

void VisFile::WriteBytes(ByteWriter& out) const {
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
    // Written beside the target and renamed over it, so a failed save never leaves half a file.
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        LogF("VisFile::Write() - Unable to open %s: %s\n", temporary.c_str(), std::strerror(errno));
        return -1;
    }
    const std::string& buffer = out.Buffer();
    const bool written = std::fwrite(buffer.data(), 1, buffer.size(), f) == buffer.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        LogF("VisFile::Write() - Unable to write %s\n", path.c_str());
        std::remove(temporary.c_str());
        return -1;
    }
    return 0;
}
