/*
 * Tallies the map layer's cells by group number into a fixed table of 1000 slots, remembering the
 * highest group seen. It then logs one count line per group from 0 up to that highest, a separate
 * count of cells whose group falls outside the table, and a total covering both.
 */
#include "classlib/kohonen/DumpLayerGroups.h"

#include <array>

#include "classlib/base/Routines.h"
#include "classlib/kohonen/Layer.h"

namespace {

constexpr int GROUP_SLOTS = 1000;

}  // namespace

void DumpLayerGroups(const Layer& layer) {
    const int count = layer.GetNeuronCount();
    LogF("Neuron COunt = %d\n", count);
    std::array<int, GROUP_SLOTS> groups{};
    int outside = 0;
    // Starting at -1 means a layer with no in-range group logs no Group lines at all.
    int highest = -1;
    for (int i = 0; i < count; ++i) {
        const int group = layer.GetNeuronAddress(i)->GetGID();
        if (group < 0 || group >= GROUP_SLOTS) {
            ++outside;
            continue;
        }
        ++groups[static_cast<std::size_t>(group)];
        if (group > highest)
            highest = group;
    }
    WriteLog("Dumping Layer\n");
    int total = 0;
    for (int group = 0; group <= highest; ++group) {
        LogF("Group[%3d] = %d\n", group, groups[static_cast<std::size_t>(group)]);
        total += groups[static_cast<std::size_t>(group)];
    }
    if (outside > 0)
        LogF("Groups outside 0..999 = %d\n", outside);
    LogF("Total = %d\n", total + outside);
}
