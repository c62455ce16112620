// The description file: loaded from the bytes into a layout; a layout that loads must save and
// load again to the same records, or a saved layout would not cut the raw file the same way.
#include <string>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "classlib/base/Fatal.h"
#include "fuzz/FuzzSupport.h"

namespace {

void FuzzDescriptionFile(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    const std::string path = ScratchPath("fuzz.mdf");
    const std::string savedPath = ScratchPath("saved.mdf");
    WriteScratchFile(path, data);
    try {
        BuildLayout layout;
        if (LoadDescription(layout, path) != 0)
            return;
        FuzzCheck(layout.VariableCount >= 0 && layout.VariableCount <= MAX_BUILD_VARIABLES,
                  "description file: variable count outside the table");
        FuzzCheck(SaveDescription(layout, savedPath) == 0,
                  "description file: a loaded layout cannot be saved");
        BuildLayout again;
        FuzzCheck(LoadDescription(again, savedPath) == 0,
                  "description file: a saved layout does not load");
        FuzzCheck(again.VariableCount == layout.VariableCount,
                  "description file: variable count changes on save and load");
        for (int k = 0; k < layout.VariableCount; ++k) {
            const BuildVariable& a = layout.Variables[std::size_t(k)];
            const BuildVariable& b = again.Variables[std::size_t(k)];
            FuzzCheck(a.Name == b.Name && a.Type == b.Type && a.Decimals == b.Decimals &&
                          a.BeginOffset == b.BeginOffset && a.EndOffset == b.EndOffset &&
                          a.Description == b.Description,
                      "description file: a variable changes on save and load");
        }
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("description_file", FuzzDescriptionFile);

}  // namespace
