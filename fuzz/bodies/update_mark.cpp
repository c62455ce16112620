// The mining file as each command opens it (reading, updating, filtering) and as export pairs
// it with a map: the update mark in the ninth signature byte and the map named in the options.
// Whatever the bytes, a file marked as interrupted by a filter is refused by everything but the
// filter, and the pair check refuses every file that is marked or names another map.
#include <string>

#include "classlib/base/Fatal.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/MiningFile.h"
#include "classlib/visual/SegmentFile.h"
#include "classlib/visual/VisFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

void FuzzUpdateMark(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    const std::string path = ScratchPath("mark.ydf");
    WriteScratchFile(path, data);
    try {
        MiningFile::Opened filtering = MiningFile::Open(path, MiningFile::Purpose::Refilter);
        if (!filtering.File)
            return;
        BdfFile& file = *filtering.File;
        const char mark = file.GetUpdateMark();
        const char stored = char(data[BDF_MARK_OFFSET]);
        FuzzCheck(
            mark == (stored == BDF_MARK_FILTERING || stored == BDF_MARK_CLUSTERING ? stored
                                                                                   : BDF_MARK_NONE),
            "update mark: not the byte stored");
        for (auto purpose : {MiningFile::Purpose::Read, MiningFile::Purpose::Update}) {
            const MiningFile::Opened other = MiningFile::Open(path, purpose);
            FuzzCheck((other.File == nullptr) == (mark == BDF_MARK_FILTERING),
                      "update mark: an interrupted filter was not refused, or a file was");
        }
        const std::string map = file.ClusterMap();
        FuzzCheck(map.size() <= Options::MAX_VALUE_LENGTH, "update mark: map name too long");

        // Paired with a map made from the file's own profile: only an unmarked file that names
        // the same map passes.
        VisFile vis;
        vis.TheProfile = std::make_unique<Profile>();
        ByteWriter profile;
        file.GetProfile()->WriteBinary(profile);
        ByteReader back(profile.Bytes());
        if (vis.TheProfile->ReadBinary(back) != 0)
            return;
        for (const std::string& id : {map, std::string("0123456789abcdef")}) {
            vis.MapId = id;
            const SegmentFile::Outcome pair = SegmentFile::CheckPair(file, vis);
            const bool fits = mark == BDF_MARK_NONE && id == map;
            FuzzCheck((pair == SegmentFile::Outcome::Saved) == fits,
                      "update mark: a pair passed that should not, or one was refused");
        }
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("update_mark", FuzzUpdateMark);

}  // namespace
