// The settings file: the text form is parsed, rendered and parsed again, then the same text is
// put where the programs find it and read and changed through the directory operations.
#include <string>

#include "classlib/base/Fatal.h"
#include "classlib/base/Registry.h"
#include "classlib/base/SettingsStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

void FuzzSettings(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        const std::string text(AsText(data));
        const std::string rendered = SettingsStore::Render(SettingsStore::Parse(text));
        // Whatever the file held, what the store writes must read back as itself, or every
        // rewrite by another program would drift the keys.
        FuzzCheck(SettingsStore::Render(SettingsStore::Parse(rendered)) == rendered,
                  "settings: rendering is not stable");

        WriteScratchFile(SettingsStore::FilePath(), data);
        std::string before[6];
        for (int id = 1; id <= 5; ++id)
            GetDirectory(id, before[id], 300);
        std::string value;
        RegistryGet(RegistryRoot::ClassesRoot, ".htm", value);

        // A change of one key keeps every other key as it was.
        if (SetDirectory(2, "/fuzz/out") == 0) {
            std::string after;
            FuzzCheck(GetDirectory(2, after, 300) == 0 && after == "/fuzz/out",
                      "settings: a stored directory does not read back");
            for (int id : {1, 3, 5}) {
                after.clear();
                GetDirectory(id, after, 300);
                FuzzCheck(after == before[id], "settings: a change lost another key");
            }
        }
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("settings", FuzzSettings);

}  // namespace
