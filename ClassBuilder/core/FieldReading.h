#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"

// How the import reads a delimited field beyond its characters: the texts analysts write for a
// missing value ("NA", "N/A", "null", ...). Such a text is a missing value in any column and
// never types one, so a numeric column keeps its statistics. An empty list reads every text as
// it stands.
class FieldReading {
  public:
    FieldReading();

    // The markers R, pandas and the usual spreadsheets write.
    static const std::vector<std::string>& DefaultMarkers();
    // Markers cut at commas, blanks around each removed, empty ones left out.
    static std::vector<std::string> SplitMarkers(std::string_view list);

    void SetMarkers(std::vector<std::string> markers);
    const std::vector<std::string>& Markers() const { return Markers_; }
    // The markers joined by commas, as SplitMarkers reads them.
    std::string MarkerList() const;

    // True when text, blanks removed at both ends, is one of the markers.
    bool IsMarker(std::string_view text) const {
        if (text.empty() || text.size() > Longest_ + Blanks_)
            return false;
        if (text.front() != ' ' && text.back() != ' ') {
            return text.size() <= Longest_ && Starts_[static_cast<unsigned char>(text.front())] &&
                   MatchesMarker(text);
        }
        return CanStart(text) && MatchesMarker(TrimBlanks(text));
    }
    // DetectType, with a marker read as a blank field (-1).
    int Type(std::string_view text) const {
        const int type = DetectType(text);
        return type == TYPE_CHARACTER && IsMarker(text) ? -1 : type;
    }

    bool operator==(const FieldReading& other) const { return Markers_ == other.Markers_; }

  private:
    // The first character that is not a blank may start a marker; a text of blanks may not.
    bool CanStart(std::string_view text) const;
    bool MatchesMarker(std::string_view text) const;

    std::vector<std::string> Markers_;
    std::size_t Longest_ = 0;
    // Blanks around a marker a field may hold (a fixed-width rendering pads its fields).
    static constexpr std::size_t Blanks_ = 64;
    std::array<bool, 256> Starts_{};
};
