// The profile block: read from the bytes; a block that is taken must write and read back to
// the same content. The category lists run newest first, so one write and read reverses them:
// the first and the third writing are compared.
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/mining/Profile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string WriteBlock(const Profile& profile) {
    ByteWriter writer;
    profile.WriteBinary(writer);
    return writer.Buffer();
}

std::string RereadBlock(const std::string& block) {
    Profile profile;
    ByteReader reader({reinterpret_cast<const std::uint8_t*>(block.data()), block.size()});
    FuzzCheck(profile.ReadBinary(reader) == 0 && reader.Remaining() == 0,
              "profile block: a written block is not read back whole");
    return WriteBlock(profile);
}

// The accessors the explorer and the viewer call for every variable of a loaded profile.
void Browse(const Profile& profile) {
    for (int i = 0; i < profile.GetEntryCount(); ++i) {
        profile.FindVariable(profile.GetName(i));
        profile.GetBaseStdDev(i);
        profile.GetAdjStdDev(i);
        for (int bin = -1; bin <= Profile::GetBinCount(); ++bin)
            profile.GetBinValue(i, bin);
        for (int number = -1; number <= profile.GetCategoryCount(i); ++number)
            profile.GetCategoryText(i, number);
        for (int j = 0; j < profile.GetEntryCount(); ++j)
            profile.GetCorrelation(i, j);
    }
}

void FuzzProfileBlock(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        Profile profile;
        ByteReader reader(data);
        if (profile.ReadBinary(reader) != 0)
            return;
        Browse(profile);
        const std::string first = WriteBlock(profile);
        const std::string second = RereadBlock(first);
        FuzzCheck(RereadBlock(second) == first, "profile block: content changes on rewrite");
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("profile_block", FuzzProfileBlock);

}  // namespace
