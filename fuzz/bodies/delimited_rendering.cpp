// The delimited rendering: the first byte picks the delimiter, the rest are the lines of a
// delimited file. As the creation job does, every line widens the columns first, then every
// line is rendered as a fixed-width line; a rendered line is exactly the layout's width.
#include <string>
#include <string_view>

#include "ClassBuilder/core/BuildLayout.h"
#include "classlib/base/Fatal.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

void FuzzDelimitedRendering(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    if (data.empty())
        return;
    static constexpr char Delimiters[] = {'\t', ',', ' '};
    const std::string_view text = AsText(data.subspan(1));
    try {
        BuildLayout layout;
        layout.FixedMode = false;
        layout.Delimiter = Delimiters[data[0] % 3];
        bool fits = true;
        ForEachLine(text, [&](std::string_view line) {
            if (fits && layout.ParseDelimitedLine(line, false) != 0)
                fits = false;
        });
        if (!fits)
            return;
        std::string out;
        ForEachLine(text, [&](std::string_view line) {
            if (!layout.ReplaceDelimitedLine(line, out))
                return;
            std::size_t width = 10;
            for (int k = 0; k < layout.VariableCount; ++k)
                width += std::size_t(layout.Variables[std::size_t(k)].FieldLength) + 1;
            FuzzCheck(out.size() == width, "delimited rendering: line not of the layout width");
        });
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("delimited_rendering", FuzzDelimitedRendering);

}  // namespace
