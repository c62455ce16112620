// The error-history block: read from the bytes; a history that is taken must write and read
// back to the same bytes, and the plot arithmetic must hold for it at any scroll position.
#include <string>
#include <utility>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/visual/DispError.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Written(const DispError& plot) {
    ByteWriter writer;
    plot.WriteErrorFile(writer);
    return writer.Buffer();
}

void FuzzErrorBlock(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        DispError plot;
        ByteReader reader(data);
        if (plot.ReadErrorFile(reader) != 0)
            return;
        const std::string first = Written(plot);
        DispError again;
        ByteReader back({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
        FuzzCheck(again.ReadErrorFile(back) == 0 && back.Remaining() == 0,
                  "error block: a written history is not read back whole");
        FuzzCheck(Written(again) == first, "error block: content changes on rewrite");

        // The plot at its default size and at a small one, scrolled to both ends.
        for (const auto& [w, h] :
             {std::pair{DispError::WINDOW_WIDTH, DispError::WINDOW_HEIGHT}, std::pair{120, 90}}) {
            const DispError::Layout layout = DispError::ComputeLayout(w, h);
            const DispError::Grid grid = DispError::ComputeGrid(layout, plot.Maximum, plot.Minimum);
            for (const int position : {0, plot.ScrollMaximum(layout.VisibleCount)}) {
                plot.ErrorArrayIndex = plot.ClampPosition(position, layout.VisibleCount);
                const int shown = plot.FirstShown(layout.VisibleCount);
                for (int i = 0; i < layout.VisibleCount && shown + i < plot.StorageSize; ++i)
                    DispError::ValueToY(layout, grid, plot.ErrorArray.at(std::size_t(shown + i)));
                plot.PositionText();
            }
        }
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("error_block", FuzzErrorBlock);

}  // namespace
