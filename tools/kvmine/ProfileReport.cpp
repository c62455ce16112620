/*
 * Builds the report behind kvmine info from a mining file's profile, and prints that same report
 * as text. Json opens the file for reading and writes the totals, one object per variable and the
 * mining variable names. Every string from the profile goes through JsonText, so the document
 * stays valid UTF-8 whatever bytes the file holds. PrintText reads only the finished JSON, never
 * the file. It therefore depends on the key names and array layout that VariableJson produces,
 * above all on each correlations array lining up index for index with the variables array.
 */
#include "tools/kvmine/ProfileReport.h"

#include <memory>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/MiningVariables.h"
#include "classlib/mining/Profile.h"
#include "tools/kvmine/MiningFiles.h"

namespace {

using Json = nlohmann::ordered_json;

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are none.
std::size_t Utf8Sequence(std::string_view text, std::size_t i) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // A lead byte gives the length: 1 for ASCII, then 2, 3 or 4 by its range. Continuation bytes
    // (0x80–0xBF) and the leads 0xC0, 0xC1 and 0xF5–0xFF cannot start a sequence and give 0. For
    // example, 0xE2 means three bytes.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    // A sequence cut off by the end of the text counts as invalid, so its lead byte falls back to
    // the Latin-1 path in JsonText.
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF.
    const unsigned char second = byte(i + 1 < text.size() ? i + 1 : i);
    // These second-byte limits are the standard UTF-8 rules. An 0xE0 sequence below 0xA0 is
    // overlong, 0xED above 0x9F encodes a surrogate, 0xF0 below 0x90 is overlong, and 0xF4 above
    // 0x8F goes past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

// A profile's text as JSON holds it: UTF-8 as it is; any other byte is read as Latin-1 (what a
// raw file that is not UTF-8 most often holds) and written as that character.
std::string JsonText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = Utf8Sequence(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // A byte that starts no valid sequence becomes a two-byte UTF-8 character. For example,
        // 0xE9 gives 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9, which is é. The output
        // therefore grows by one byte for each such byte.
        const auto byte = static_cast<unsigned char>(text[i++]);
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

// "I", "R", "C", or the type byte of a foreign profile when printable.
std::string TypeName(int type) {
    // Space and control characters count as unprintable and become '?', as do values above 126, so
    // the JSON never carries a raw control byte as the type.
    return std::string(1, static_cast<char>(type > 32 && type < 127 ? type : '?'));
}

// Builds one variable's object with the same keys for every type, so readers can index it without
// checking. Statistics are numbers for numeric types and null otherwise. Bins and correlations are
// filled only for numeric types, categories only for the others.
Json VariableJson(const Profile& p, int v) {
    const int type = p.GetType(v);
    Json j;
    j["name"] = JsonText(p.GetName(v));
    j["type"] = TypeName(type);
    j["description"] = JsonText(p.GetDescription(v));
    j["count_base"] = p.GetBaseCount(v);
    j["count_adjusted"] = p.GetAdjCount(v);
    if (Profile::IsNumeric(type)) {
        j["mean_base"] = p.GetBaseMean(v);
        j["mean_adjusted"] = p.GetAdjMean(v);
        j["std_base"] = p.GetBaseStdDev(v);
        j["std_adjusted"] = p.GetAdjStdDev(v);
        j["variance_base"] = p.GetBaseVariance(v);
        j["variance_adjusted"] = p.GetAdjVariance(v);
        // Integer variables keep integer min and max. Number later prints these with %lld and
        // ignores the "%.6f" format.
        if (type == 'I') {
            j["min_base"] = p.GetBaseMinInt(v);
            j["max_base"] = p.GetBaseMaxInt(v);
            j["min_adjusted"] = p.GetAdjMinInt(v);
            j["max_adjusted"] = p.GetAdjMaxInt(v);
        } else {
            j["min_base"] = p.GetBaseMinReal(v);
            j["max_base"] = p.GetBaseMaxReal(v);
            j["min_adjusted"] = p.GetAdjMinReal(v);
            j["max_adjusted"] = p.GetAdjMaxReal(v);
        }
    } else {
        // Explicit nulls, not absent keys, so the text report prints "-" in these cells instead of
        // failing on a missing key.
        for (const char* key :
             {"mean_base", "mean_adjusted", "std_base", "std_adjusted", "variance_base",
              "variance_adjusted", "min_base", "max_base", "min_adjusted", "max_adjusted"})
            j[key] = nullptr;
    }
    j["missing"] = p.GetMissingCount(v);
    j["invalid"] = p.GetInvalidCount(v);
    j["lines_substituted"] = p.GetLinesSubstituted(v);
    Json bins = Json::array();
    Json categories = Json::object();
    Json correlations = Json::array();
    if (Profile::IsNumeric(type)) {
        for (int b = 0; b < Profile::GetBinCount(); ++b)
            bins.push_back(p.GetBinValue(v, b));
        // There is one entry per variable in the profile, including this one and any non-numeric
        // partner (as null). PrintText depends on this, because it pairs entry w with the name of
        // variable w.
        for (int w = 0; w < p.GetVariableCount(); ++w) {
            if (Profile::IsNumeric(p.GetType(w)))
                correlations.push_back(p.GetCorrelation(v, w));
            else
                correlations.push_back(nullptr);
        }
    } else {
        const ProfileEntry& entry = p.Entry(v);
        // Categories are emitted in order of their Number by rescanning the list for each number.
        // The ordered_json object keeps that insertion order. If two nodes share the same text,
        // the later count replaces the earlier one under a single key.
        for (int number = 0; number < p.GetCategoryCount(v); ++number) {
            for (const CategoryNode& node : entry.Categories) {
                if (node.Number == number)
                    categories[JsonText(node.Text)] = node.Count;
            }
        }
    }
    j["bins"] = std::move(bins);
    j["categories"] = std::move(categories);
    j["correlations"] = std::move(correlations);
    return j;
}

std::string Number(const Json& value, const char* format) {
    // A null cell prints as "-" so that column alignment holds for missing statistics.
    if (value.is_null())
        return "-";
    char text[64];
    if (value.is_number_integer())
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value.get<long long>()));
    else
        std::snprintf(text, sizeof text, format, value.get<double>());
    return text;
}

}  // namespace

nlohmann::ordered_json ProfileReport::Json(const std::string& path) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Read);
    const Profile& profile = *file->GetProfile();
    // The file stores only delete marks, so the deleted total comes from counting them over the
    // records.
    const int deleted = CountDeleted(*file);
    nlohmann::ordered_json report;
    report["line_count"] = profile.GetLineCount();
    report["deleted_count"] = deleted;
    // Only the value 1 counts as a valid profile. Any other value prints "[profile not scanned]"
    // in the text report.
    report["valid_profile"] = profile.GetValidProfile() == 1;
    nlohmann::ordered_json variables = nlohmann::ordered_json::array();
    for (int v = 0; v < profile.GetVariableCount(); ++v)
        variables.push_back(VariableJson(profile, v));
    report["variables"] = std::move(variables);
    nlohmann::ordered_json mining = nlohmann::ordered_json::array();
    for (const std::string& name :
         MiningVariables::Names(profile, MiningVariables::Read(*file, profile)))
        mining.push_back(JsonText(name));
    report["mining_variables"] = std::move(mining);
    return report;
}

void ProfileReport::PrintText(const nlohmann::ordered_json& report, const std::string& path,
                              std::FILE* out) {
    std::fprintf(out, "File: %s\n", path.c_str());
    std::fprintf(out, "Records: %d (deleted: %d)%s\n", report["line_count"].get<int>(),
                 report["deleted_count"].get<int>(),
                 report["valid_profile"].get<bool>() ? "" : "  [profile not scanned]");
    std::string mining;
    for (const auto& name : report["mining_variables"])
        mining += " " + name.get<std::string>();
    std::fprintf(out, "Mining variables:%s\n", mining.empty() ? " (none)" : mining.c_str());

    const auto& variables = report["variables"];
    int index = 0;
    for (const auto& v : variables) {
        const std::string type = v["type"].get<std::string>();
        // The type letter becomes a full word here, and any foreign type letter shows as "?".
        const char* typeName = type == "I"   ? "Integer"
                               : type == "R" ? "Real"
                               : type == "C" ? "Char"
                                             : "?";
        std::fprintf(out, "\n%d. %s (%s)", ++index, v["name"].get<std::string>().c_str(), typeName);
        if (!v["description"].get<std::string>().empty())
            std::fprintf(out, "  \"%s\"", v["description"].get<std::string>().c_str());
        std::fprintf(
            out, "\n   count %d base, %d adjusted;  missing %d, invalid %d, lines substituted %d\n",
            v["count_base"].get<int>(), v["count_adjusted"].get<int>(), v["missing"].get<int>(),
            v["invalid"].get<int>(), v["lines_substituted"].get<int>());
        // Only "C" takes the category listing. Every other type, including foreign ones, gets the
        // statistics table, where null cells print as "-".
        if (type == "C") {
            std::fprintf(out, "   categories (%zu):", v["categories"].size());
            for (const auto& [text, count] : v["categories"].items())
                std::fprintf(out, " \"%s\" %d;", text.c_str(), count.get<int>());
            std::fprintf(out, "\n");
            continue;
        }
        std::fprintf(out, "   %-9s %16s %16s\n", "", "base", "adjusted");
        const struct {
            const char* Label;
            const char* Base;
            const char* Adjusted;
            const char* Format;
        } rows[] = {{"mean", "mean_base", "mean_adjusted", "%.6f"},
                    {"std", "std_base", "std_adjusted", "%.6f"},
                    {"variance", "variance_base", "variance_adjusted", "%.6f"},
                    {"min", "min_base", "min_adjusted", "%.6f"},
                    {"max", "max_base", "max_adjusted", "%.6f"}};
        for (const auto& row : rows) {
            std::fprintf(out, "   %-9s %16s %16s\n", row.Label,
                         Number(v[row.Base], row.Format).c_str(),
                         Number(v[row.Adjusted], row.Format).c_str());
        }
        std::string bins;
        for (const auto& b : v["bins"])
            bins += " " + std::to_string(b.get<int>());
        std::fprintf(out, "   bins:%s\n", bins.c_str());
        std::string correlations;
        int w = 0;
        // The counter w indexes the variables array in step with the correlations array. Null
        // entries are skipped, but w still advances, so the names stay aligned.
        for (const auto& c : v["correlations"]) {
            const std::string name =
                variables[static_cast<std::size_t>(w++)]["name"].get<std::string>();
            if (!c.is_null())
                correlations += " " + name + " " + Number(c, "%.3f") + ";";
        }
        std::fprintf(out, "   correlations:%s\n", correlations.c_str());
    }
}
