#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/mining/CategoryNode.h"

constexpr int PROFILE_BIN_COUNT = 20;
constexpr int PROFILE_MAX_CATEGORIES = 50;
constexpr int ENTRY_NAME_SIZE = 50;          // name field, terminator included
constexpr int ENTRY_DESCRIPTION_SIZE = 100;  // description field, terminator included
// Byte count of the entry record's fields before its stored length, and the whole record.
constexpr int ENTRY_FIELDS_SIZE = 879;
constexpr int ENTRY_RECORD_SIZE = 883;

// One variable of a profile (or the trailing Cluster column). The members follow the entry
// record of the profile block; the comment after each gives its offset there. Fields named
// Reserved* and the scan scratch fields are kept so that a block read and written again comes
// out unchanged. "Base" statistics come from the base scan, "Adj" ones from the adjusted scan.
class ProfileEntry {
  public:
    // A fresh entry: everything zero, filter action 'M', type 'X', 50 categories at most, and
    // cross-product and correlation arrays of entryCount zeroes.
    explicit ProfileEntry(int entryCount = 0);

    double Reserved0 = 0;                                     // 0
    double CurrentValue = 0;                                  // 8, scan scratch
    double BaseStdDev = 0;                                    // 16
    double AdjStdDev = 0;                                     // 24
    double BaseMean = 0;                                      // 32, also the substitute value
    double AdjMean = 0;                                       // 40
    double Reserved48 = 0;                                    // 48
    double BaseSum = 0;                                       // 56
    double AdjSum = 0;                                        // 64
    double BaseVariance = 0;                                  // 72
    double AdjVariance = 0;                                   // 80
    double ErrorSquaredCumulative = 0;                        // 88
    double Reserved96 = 0;                                    // 96
    double SumOfSquares = 0;                                  // 104
    double BinLow = 0;                                        // 112
    double BinHigh = 0;                                       // 120
    double BaseMinReal = 0;                                   // 128
    double AdjMinReal = 0;                                    // 136
    double BaseMaxReal = 0;                                   // 144
    double AdjMaxReal = 0;                                    // 152
    std::array<double, 3> Reserved160{};                      // 160
    std::array<std::uint8_t, 80> Reserved184{};               // 184
    std::array<double, PROFILE_BIN_COUNT + 1> BinEdges{};     // 264
    double Reserved432 = 0;                                   // 432
    double Reserved440 = 0;                                   // 440
    double FilterBelow = 0;                                   // 448, "Less Than" limit
    double FilterAbove = 0;                                   // 456, "Greater Than" limit
    std::array<std::int32_t, PROFILE_BIN_COUNT> BinCounts{};  // 464
    std::int32_t BaseCount = 0;                               // 544
    std::int32_t AdjCount = 0;                                // 548
    std::int32_t MaxCategories = PROFILE_MAX_CATEGORIES;      // 552
    std::int32_t CategoryCount = 0;                           // 556, == Categories.size()
    std::int32_t Reserved560 = 0;                             // 560
    std::int32_t BaseMinInt = 0;                              // 564
    std::int32_t AdjMinInt = 0;                               // 568
    std::int32_t AdjMaxInt = 0;                               // 572
    std::int32_t BaseMaxInt = 0;                              // 576
    std::int32_t CurrentIntValue = 0;                         // 580, scan scratch
    std::int32_t LinesSubstituted = 0;                        // 584
    std::int32_t MissingCount = 0;                            // 588
    std::int32_t InvalidCount = 0;                            // 592
    std::int32_t FilterBelowSwitch = 0;                       // 596
    std::int32_t FilterAboveSwitch = 0;                       // 600
    char FilterAction = 'M';                                  // 604, 'M' mean or 'D' delete
    std::int32_t LineValid = 0;                               // 605, scan scratch (unaligned)
    std::int32_t Exclude = 0;                                 // 609
    std::int32_t StartCol = 0;                                // 613
    std::int32_t Length = 0;                                  // 617
    std::int32_t Type = 'X';                                  // 621, 'I', 'R', 'C' or 'X'
    std::array<std::int32_t, 4> Reserved625{};                // 625
    std::int32_t MinMaxSeen = 0;                              // 641, scan scratch
    std::array<std::int32_t, 6> Reserved645{};                // 645
    std::array<std::uint8_t, 30> Reserved669{};               // 669
    std::array<std::uint8_t, 30> Reserved699{};               // 699
    std::string Name;                                         // 729, at most 49 characters
    std::string Description;                                  // 779, at most 99 characters
                                                              // 879: record length (879)

    // Stored after the entry record, EntryCount doubles each.
    std::vector<double> CrossProducts;
    std::vector<double> Correlations;
    // Oldest first, so the list's head (the newest node, written first) is the back.
    std::vector<CategoryNode> Categories;
};
