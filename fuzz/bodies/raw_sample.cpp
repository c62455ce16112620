// The raw-data sample: the first byte picks fixed mode or a delimiter (tab, comma, blank) and
// whether the first line holds the names; the rest is the raw file, scanned by ParseTry and then
// split and joined where the window would let the user do it.
#include <string>

#include "ClassBuilder/core/Builder.h"
#include "classlib/base/Fatal.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckLayout(const Builder& builder) {
    const BuildLayout& layout = builder.Layout;
    FuzzCheck(layout.VariableCount >= 0 && layout.VariableCount <= MAX_BUILD_VARIABLES,
              "raw sample: variable count outside the table");
    FuzzCheck(builder.LineArrayCount >= 0 && builder.LineArrayCount <= SAMPLE_LINES,
              "raw sample: sample count outside the slots");
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[std::size_t(k)];
        FuzzCheck(v.BeginOffset >= 0 && v.BeginOffset <= v.EndOffset,
                  "raw sample: a variable ends before it begins");
    }
}

// A split inside every variable and a join at every boundary, as clicks on the sample would.
void Edit(Builder& builder) {
    const BuildLayout& layout = builder.Layout;
    for (int k = 0; k < layout.VariableCount && k < 8; ++k) {
        const BuildVariable& v = layout.Variables[std::size_t(k)];
        if (v.EndOffset - v.BeginOffset > 1)
            builder.AddVariable(v.BeginOffset + 1);
        CheckLayout(builder);
    }
    for (int k = layout.VariableCount - 1; k >= 1 && k >= layout.VariableCount - 8; --k) {
        builder.DelVariable(layout.Variables[std::size_t(k)].BeginOffset, 0);
        CheckLayout(builder);
    }
}

void FuzzRawSample(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    if (data.empty())
        return;
    static constexpr char Modes[] = {'F', '\t', ',', ' '};
    const char mode = Modes[data[0] % 4];
    const std::string path = ScratchPath("fuzz.dat");
    WriteScratchFile(path, data.subspan(1));
    try {
        Builder builder;
        builder.DataFileName = path;
        builder.Layout.FixedMode = mode == 'F';
        if (mode != 'F')
            builder.Layout.Delimiter = mode;
        builder.Layout.FirstLineNames = (data[0] / 4) % 2 == 1;
        const int rc = builder.ParseTry();
        CheckLayout(builder);
        if (rc == 0 && builder.Layout.FixedMode)
            Edit(builder);
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("raw_sample", FuzzRawSample);

}  // namespace
