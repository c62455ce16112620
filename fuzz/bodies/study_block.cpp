// The segment-study block: read from the bytes into a base study; a study that is taken must
// write and read back to the same bytes, and survive what the viewer does with a base study:
// merge its cells into a cluster study, sort it and fill sorted rows.
#include <algorithm>
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/visual/VisStudy.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Written(const VisStudy& study) {
    ByteWriter writer;
    study.WriteBinary(writer);
    return writer.Buffer();
}

// Cells merged into two segments by parity, as a segmentation would merge them.
void MergeAndShow(const VisStudy& base) {
    if (base.SegCount() < 1)
        return;
    VisStudy study(3, base.InputCount, base.VarCount());
    study.CopyCategoryNames(base);
    study.AddSegment(0, 0, base);
    const int cells = std::min(base.SegCount(), 200);
    for (int cell = 1; cell < cells; ++cell)
        study.AddSegment(1 + cell % 2, cell, base);
    study.SortSegments();
    for (int segment = 0; segment < study.SegCount(); ++segment) {
        study.ClearPlaced(segment);
        for (int column = 0; column < study.InputCount && column < 64; ++column) {
            study.ChooseSortedVariable(segment);
            study.IndexToIndex(column);
        }
    }
}

void FuzzStudyBlock(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        VisStudy study;
        ByteReader reader(data);
        if (study.ReadBinary(reader) != 0)
            return;
        const std::string first = Written(study);
        VisStudy again;
        ByteReader back({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
        FuzzCheck(again.ReadBinary(back) == 0 && back.Remaining() == 0,
                  "study block: a written study is not read back whole");
        FuzzCheck(Written(again) == first, "study block: content changes on rewrite");
        MergeAndShow(study);
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("study_block", FuzzStudyBlock);

}  // namespace
