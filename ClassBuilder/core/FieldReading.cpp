/*
 * Keeps the list of missing-value markers along with two summaries of it: the longest marker's
 * length and a table of the bytes a marker may begin with. The header's inline IsMarker uses these
 * summaries to reject most texts before searching the list. SetMarkers rebuilds both summaries, so
 * every change of markers must go through it. SplitMarkers and MarkerList turn a comma-separated
 * text into the list and back.
 */
#include "ClassBuilder/core/FieldReading.h"

#include <algorithm>

#include "ClassBuilder/core/NumberText.h"

FieldReading::FieldReading() {
    SetMarkers(DefaultMarkers());
}

const std::vector<std::string>& FieldReading::DefaultMarkers() {
    static const std::vector<std::string> markers = {"NA",   "N/A",  "n/a",  "NaN",  "nan",
                                                     "null", "NULL", "None", "#N/A", "?"};
    return markers;
}

std::vector<std::string> FieldReading::SplitMarkers(std::string_view list) {
    std::vector<std::string> markers;
    while (!list.empty()) {
        // With no comma left, find gives npos, and min turns it into the size, so the last marker
        // takes the rest of the list.
        const std::size_t comma = std::min(list.find(','), list.size());
        // Between two commas this is empty and is dropped: " NA,,?" gives "NA" and "?".
        const std::string_view marker = TrimBlanks(list.substr(0, comma));
        if (!marker.empty())
            markers.emplace_back(marker);
        // For the last marker comma + 1 lies past the end; min keeps remove_prefix in range and
        // empties the list, ending the loop.
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return markers;
}

void FieldReading::SetMarkers(std::vector<std::string> markers) {
    Markers_ = std::move(markers);
    Longest_ = 0;
    Starts_.fill(false);
    for (const std::string& marker : Markers_) {
        // An empty marker has no first character to set in Starts_.
        if (marker.empty())
            continue;
        Longest_ = std::max(Longest_, marker.size());
        Starts_[static_cast<unsigned char>(marker.front())] = true;
    }
}

std::string FieldReading::MarkerList() const {
    std::string list;
    for (const std::string& marker : Markers_)
        list += (list.empty() ? "" : ",") + marker;
    return list;
}

bool FieldReading::CanStart(std::string_view text) const {
    const std::size_t first = text.find_first_not_of(' ');
    // A text of blanks only gives npos and so never starts a marker.
    return first != std::string_view::npos && Starts_[static_cast<unsigned char>(text[first])];
}

bool FieldReading::MatchesMarker(std::string_view text) const {
    return std::find(Markers_.begin(), Markers_.end(), text) != Markers_.end();
}
