/*
 * Builds the study that the clustered view shows. It has segments + 1 segments: segment 0 collects
 * every cell. Each map cell n adds base record n + 1 to segment 0 and to the segment named by its
 * GID, and the segments are sorted at the end.
 */
#include "classlib/visual/ClusterStudy.h"

#include <cstdio>

#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/visual/VisFile.h"
#include "classlib/visual/VisStudy.h"

std::unique_ptr<VisStudy> ClusterStudy::Build(const VisStudy& base, const Layer& map, int cells,
                                              int segments, int inputCount,
                                              const std::string& originalFileName,
                                              const std::string& dataFileName) {
    auto study = std::make_unique<VisStudy>(segments + 1, inputCount, base.VarCount());
    study->WindowMode = 2;
    study->SetNames(originalFileName, dataFileName);
    study->CopyCategoryNames(base);
    for (int n = 0; n < cells; ++n) {
        const int m = map.GetNeuron(n)->GetGID();
        study->AddSegment(0, n + 1, base);
        // A GID below 1 (a cell never assigned) is logged and the cell stays only in segment 0; a
        // GID above the segment count ends the process.
        if (m < 1) {
            LogF("VisMain:Redisplay() - MemberID (%d) <= 0. Neuron: %d\n", m, n);
            continue;
        }
        if (m > segments) {
            char line[128];
            std::snprintf(line, sizeof line, "VisMain:Redisplay() MemberID: %d MemberCount: %d\n",
                          m, segments);
            Fatal(1, line);
        }
        study->AddSegment(m, n + 1, base);
    }
    study->SortSegments();
    return study;
}

std::unique_ptr<VisStudy> ClusterStudy::Build(const VisFile& file) {
    const Layer* input = file.Net ? file.Net->FindLayer("Input") : nullptr;
    // The input count comes from the network's "Input" layer when there is one, and otherwise from
    // the base study.
    const int inputCount = input ? input->GetNeuronCount() : file.BaseStudy->InputCount;
    return Build(*file.BaseStudy, *file.Kohonen, file.Side * file.Side,
                 file.Clusters->GetSegmentCount(), inputCount,
                 file.TheProfile->GetOriginalFileName(), file.TheProfile->GetDataFileName());
}
