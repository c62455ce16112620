#pragma once
#include <optional>
#include <string>
#include <vector>

class Profile;

// What the frequency plot's definition window decides, without its widgets: which variables it
// lists, the limits it proposes for one, the bin count's up-down steps, and whether a press of
// "Plot" may plot (else the message the user is shown, titled "Note").
class PlotDefinition {
  public:
    static constexpr const char* MESSAGE_TITLE = "Note";
    static constexpr std::size_t MAX_AXIS_TEXT = 99;

    // 'I' and 'R': the types a plot can draw.
    static bool IsNumericType(int type);
    // Indexes of the numeric ('I' and 'R') variables, in variable order.
    static std::vector<int> NumericVariables(const Profile& profile);
    // The index of the last variable named exactly name, or -1.
    static int FindLastVariable(const Profile& profile, const std::string& name);
    // "%f" of the variable's base minimum or maximum (integer ones for an integer variable).
    static std::string MinText(const Profile& profile, int variable);
    static std::string MaxText(const Profile& profile, int variable);
    // The bin count one step up (delta 1) or down (-1), kept within 3 .. 100.
    static int StepBinCount(int count, int delta);

    // Blanks before the text are skipped and it ends at its next blank; what remains may begin
    // with a minus sign and must otherwise be digits with at most one full stop.
    static bool IsPlotLimitText(const std::string& text, double& value);

    struct Request {
        int Variable = -1;
        int BinCount = 0;
        std::optional<double> MinValue, MaxValue;

        // The scatter plot's "Plot": each axis box (its first 99 characters) must name a listed
        // variable exactly (the last such one). Empty and both set, or "System error 25".
        static std::string CheckAxes(const Profile& profile, const std::string& xText,
                                     const std::string& yText, int& x, int& y);
    };
    // The texts of X-Min, X-Max and Bin Count, and the selected item's text (none: no
    // selection). An empty result and the request filled, or the message to show.
    static std::string Check(const Profile& profile, const std::string& minText,
                             const std::string& maxText, const std::string& binText,
                             const std::optional<std::string>& selected, Request& request);
    // A limit whose text is still the one MinText or MaxText proposed becomes that extreme's
    // exact value (Check does this).
    static void KeepExactExtremes(const Profile& profile, const std::string& minText,
                                  const std::string& maxText, Request& request);

    // The scatter plot's "Plot": each axis box (its first 99 characters) must name a listed
    // variable exactly (the last such one). Empty and both set, or "System error 25".
    static std::string CheckAxes(const Profile& profile, const std::string& xText,
                                 const std::string& yText, int& x, int& y);
};
