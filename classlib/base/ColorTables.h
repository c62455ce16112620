#pragma once
#include <cstdint>
#include <vector>

// The hit-colour and cluster-colour tables shared by the whole process. Both sample the same
// blue - cyan - green - yellow - red ramp at as many points as there are classes. A colour is
// red | green << 8 | blue << 16 with the top byte 0.

// Returned by a lookup that cannot be served: pure red.
constexpr std::uint32_t FALLBACK_COLOR = 255;

// The ramp for count classes (1..1000); the first colour is always pure blue. Logs
// "Color Underflow" when the last stretch runs green below 0 (green is then held at 0).
// An empty vector for a count outside 1..1000.
std::vector<std::uint32_t> MakeColorRamp(int count);

// Replaces the hit-colour table. A count outside 1..1000 ends the process (exit 1).
void CreateHitColors(int count);
// Colour of the index, or FALLBACK_COLOR (with a log line) when there is no table or the
// index is outside it.
std::uint32_t GetHitColor(int index);
// 0 while no table exists.
int GetHitColorCount();

// Replaces the cluster-colour table. A count outside 1..1000 is logged and leaves the old
// table as it was.
void CreateClusterColors(int count);
std::uint32_t GetClusterColor(int index);
int GetClusterColorCount();
