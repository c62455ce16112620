// The mining file: opened from the bytes, then every record and every value read through
// BdfFile as a scan reads them, a pass that rewrites each record unchanged, the explorer's
// work on it (base scan, rescan with the file's filters, adjusted scan) and the option and
// profile blocks written back in place; the file must then open again with its records as the
// rescan left them.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/base/Fatal.h"
#include "classlib/mining/BdfFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// Every value of the current record, by the type its profile entry gives it.
void ReadValues(BdfFile& file, const Profile& profile) {
    file.GetLineStatus();
    file.GetClusterId();
    for (int i = 0; i < file.GetFieldCount(); ++i) {
        char status = ' ';
        switch (profile.GetType(i)) {
            case BdfFile::TYPE_INT:
                file.GetInt(i, status);
                file.GetReal(i, status);
                break;
            case BdfFile::TYPE_REAL:
                file.GetReal(i, status);
                break;
            case BdfFile::TYPE_CHAR:
                file.GetChar(i);
                break;
            default:
                break;
        }
        file.GetVariableStatus(i);
        file.GetSubstituteSwitch(i);
    }
}

void FuzzMiningFile(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    const std::string path = ScratchPath("fuzz.ydf");
    WriteScratchFile(path, data);
    try {
        BdfFile file(path);
        if (file.Open() != 0)
            return;
        const Profile* profile = file.GetProfile();
        FuzzCheck(profile != nullptr, "mining file: opened without a profile");

        for (int skipDeleted : {1, 0}) {
            FuzzCheck(file.Rewind() == 0, "mining file: an opened file does not rewind");
            while (file.ReadNextLine(skipDeleted) >= 0)
                ReadValues(file, *profile);
        }

        // Rewriting records unchanged must leave the file exactly as it was.
        const std::vector<std::uint8_t> before = ReadWhole(path);
        FuzzCheck(file.Rewind() == 0, "mining file: an opened file does not rewind");
        while (file.ReadNextLine(0) >= 0)
            FuzzCheck(file.RewriteLine() == 0, "mining file: a record read cannot be rewritten");
        file.Close();
        FuzzCheck(ReadWhole(path) == before, "mining file: an unchanged rewrite changed the file");

        Profile& scanned = *file.GetProfile();
        if (scanned.Scan(file, 'B', nullptr) != 0)
            return;
        if (scanned.Rescan(file, nullptr) != 0)
            return;
        if (scanned.Scan(file, 'A', nullptr) != 0)
            return;

        const std::vector<std::uint8_t> rescanned = ReadWhole(path);
        const std::size_t dataEnd = 4 + std::size_t(file.GetDataLength());
        if (file.UpdateProfile() != 0)
            return;
        const std::vector<std::uint8_t> after = ReadWhole(path);
        FuzzCheck(rescanned.size() >= dataEnd && after.size() >= dataEnd &&
                      std::equal(rescanned.begin(), rescanned.begin() + std::ptrdiff_t(dataEnd),
                                 after.begin()),
                  "mining file: updating the profile changed the records");
        BdfFile again(path);
        FuzzCheck(again.Open() == 0, "mining file: a file whose profile was updated is refused");
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("mining_file", FuzzMiningFile);

}  // namespace
