/*
 * Checks and prepares what the frequency and scatter plot definition windows submit. Check tests
 * the limit, bin count and selection texts in a fixed order and returns the first message the user
 * should see. It fills a Request only as far as the checks pass, and last calls KeepExactExtremes.
 * MinText and MaxText make the texts proposed for a variable's limits, IsPlotLimitText and
 * FirstWord decide what counts as a limit, and CheckAxes looks up the scatter plot's two axis
 * names.
 */
#include "ClassProfile/core/PlotDefinition.h"

#include <algorithm>
#include <cstdlib>

#include "ClassProfile/core/FrequencyPlot.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/PlotShapes.h"

namespace {
// The text a limit check reads: from its first non-blank to the next blank.
std::string FirstWord(const std::string& text) {
    // An empty or all-blank text yields an empty word, which IsPlotLimitText refuses.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(' ', start);
    // For example "  -1.5 x" gives "-1.5", and "7" with no blank after it gives "7".
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

bool PlotDefinition::IsNumericType(int type) {
    return type == BdfFile::TYPE_INT || type == BdfFile::TYPE_REAL;
}

std::vector<int> PlotDefinition::NumericVariables(const Profile& profile) {
    std::vector<int> variables;
    for (int i = 0; i < profile.GetVariableCount(); ++i) {
        if (IsNumericType(profile.GetType(i)))
            variables.push_back(i);
    }
    return variables;
}

int PlotDefinition::FindLastVariable(const Profile& profile, const std::string& name) {
    // Searching from the end makes the last of several equal names win.
    for (int i = profile.GetVariableCount() - 1; i >= 0; --i) {
        if (profile.GetName(i) == name)
            return i;
    }
    return -1;
}

std::string PlotDefinition::MinText(const Profile& profile, int variable) {
    if (profile.GetType(variable) == BdfFile::TYPE_INT)
        return FormatText("%f", double(profile.GetBaseMinInt(variable)));
    return FormatText("%f", profile.GetBaseMinReal(variable));
}

std::string PlotDefinition::MaxText(const Profile& profile, int variable) {
    if (profile.GetType(variable) == BdfFile::TYPE_INT)
        return FormatText("%f", double(profile.GetBaseMaxInt(variable)));
    return FormatText("%f", profile.GetBaseMaxReal(variable));
}

int PlotDefinition::StepBinCount(int count, int delta) {
    // For example 100 + 1 stays 100 and 3 - 1 stays 3.
    return std::clamp(count + delta, FrequencyPlot::MIN_BINS, FrequencyPlot::MAX_BINS);
}

bool PlotDefinition::IsPlotLimitText(const std::string& text, double& value) {
    const std::string word = FirstWord(text);
    // A lone "-" leaves i equal to the size, so it is refused, and so is an empty word (0 == 0).
    std::size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
    if (i == word.size())
        return false;
    int stops = 0, digits = 0;
    for (; i < word.size(); ++i) {
        if (word[i] == '.')
            ++stops;
        else if (word[i] >= '0' && word[i] <= '9')
            ++digits;
        else
            return false;
    }
    // For example "." and "-." have no digits and "1.2.3" has two stops, so all are refused, while
    // "5." and ".5" pass.
    if (stops > 1 || digits == 0)
        return false;
    // The word has passed every check, so strtod reads all of it, e.g. "-.5" gives -0.5.
    value = std::strtod(word.c_str(), nullptr);
    return true;
}

std::string PlotDefinition::Check(const Profile& profile, const std::string& minText,
                                  const std::string& maxText, const std::string& binText,
                                  const std::optional<std::string>& selected, Request& request) {
    // The request is reset first, so a refused call never carries values from an earlier one.
    request = Request();
    double value = 0;
    if (!minText.empty()) {
        if (!IsPlotLimitText(minText, value))
            return "Invalid X Min value";
        request.MinValue = value;
    }
    if (!maxText.empty()) {
        if (!IsPlotLimitText(maxText, value))
            return "Invalid X Max value";
        request.MaxValue = value;
    }
    // Equal limits are refused as well, since the test is <=.
    if (request.MinValue && request.MaxValue && *request.MaxValue <= *request.MinValue)
        return "Minimum plot value cannot be greater than Maximum plot value";
    char* end = nullptr;
    const long bins = std::strtol(binText.c_str(), &end, 10);
    // end equals the start only when no number was read; text after the digits is accepted, so
    // "12abc" gives 12.
    if (end == binText.c_str() || bins < FrequencyPlot::MIN_BINS || bins > FrequencyPlot::MAX_BINS)
        return "Valid bin counts are 3 - 100";
    request.BinCount = int(bins);
    if (!selected)
        return "Please select a variable";
    // The selected item's text is looked up by name, so the last variable with that name is the
    // one plotted.
    request.Variable = FindLastVariable(profile, *selected);
    if (request.Variable < 0)
        return "System error 25";
    // This runs last, once Variable is known; the extremes it reads belong to that variable.
    KeepExactExtremes(profile, minText, maxText, request);
    return {};
}

void PlotDefinition::KeepExactExtremes(const Profile& profile, const std::string& minText,
                                       const std::string& maxText, Request& request) {
    // A box still showing the proposed extreme means the extreme itself: its six-decimal print
    // would narrow the range and leave the records at the extreme outside every bin.
    const int v = request.Variable;
    if (!IsNumericType(profile.GetType(v)))
        return;
    const bool integer = profile.GetType(v) == BdfFile::TYPE_INT;
    // Blanks around the box text are ignored by FirstWord. Any other edit, even one that reads as
    // the same number, keeps the parsed value.
    if (request.MinValue && FirstWord(minText) == MinText(profile, v))
        request.MinValue = integer ? double(profile.GetBaseMinInt(v)) : profile.GetBaseMinReal(v);
    if (request.MaxValue && FirstWord(maxText) == MaxText(profile, v))
        request.MaxValue = integer ? double(profile.GetBaseMaxInt(v)) : profile.GetBaseMaxReal(v);
}

std::string PlotDefinition::CheckAxes(const Profile& profile, const std::string& xText,
                                      const std::string& yText, int& x, int& y) {
    // A name that is not numeric is refused too: the plot reads both values as numbers.
    auto listed = [&profile](const std::string& text) {
        // Only the first MAX_AXIS_TEXT (99) characters are compared, so a longer text matches a
        // name equal to its first 99 characters.
        const int v = FindLastVariable(profile, text.substr(0, MAX_AXIS_TEXT));
        return v >= 0 && IsNumericType(profile.GetType(v)) ? v : -1;
    };
    x = listed(xText);
    // When x is refused, y is left as it was.
    if (x < 0)
        return "System error 25";
    y = listed(yText);
    if (y < 0)
        return "System error 25";
    return {};
}
