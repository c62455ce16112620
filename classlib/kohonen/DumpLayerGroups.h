#pragma once

class Layer;

// Logs how many cells of the map layer belong to each group (segment) number: the cell count,
// then "Group[g] = n" for g from 0 to the highest group present (0..999), then the total.
// Cells whose group lies outside 0..999 are counted apart on a line of their own (only when
// there are any) and included in the total.
void DumpLayerGroups(const Layer& layer);
