#pragma once
#include <string>
#include <vector>

class Profile;

// The texts of the profile screen, formatted as the explorer shows them.
class ProfileTexts {
  public:
    // "Integer", "Real", "Char", or "?" for any other type letter.
    static std::string TypeName(int type);
    // "  %ld": record count, process id, lines substituted, deleted count.
    static std::string Count(long value);
    // "    %ld": missing and invalid counts.
    static std::string WideCount(long value);
    // "  %10.3f": standard deviation, mean, variance.
    static std::string Statistic(double value);
    // "  %10d" for integer extremes, "  %f" for real ones.
    static std::string IntExtreme(int value);
    static std::string RealExtreme(double value);
    // part x 100 / whole as "  %5.2f%%"; 0 when whole is below 1.
    static std::string Percent(long part, long whole);
    // "  %f": a filter limit as its box shows it.
    static std::string Limit(double value);
    // "  %d": the count of distinct values of a character variable.
    static std::string Variations(int count);
    // One variable list item: the mark ("* " for a mining variable, else two blanks) and the
    // name, then, when the current variable is numeric and this one too, the correlation
    // behind one or two tabs ("\t\t%5.2f" while mark and name take at most 15 characters,
    // "\t%5.2f" beyond; "%4.2f" for a negative correlation).
    static std::string ListItem(bool mining, const std::string& name, bool withCorrelation,
                                double correlation);
    // The values of a character variable between double quotes, in the list's alphabetical
    // order (letter case ignored, then exact).
    static std::vector<std::string> QuotedSorted(std::vector<std::string> values);
    // Whether a limit box may hold this text: an optional sign, digits and at most one decimal
    // point (also while typing, so "-" and "." alone are accepted).
    static bool AcceptLimitText(const std::string& text);
    // The number a limit box holds (0 for text that is not a number).
    static double ReadLimit(const std::string& text);
    // A box's text that holds at most capacity characters: a text that fits, or is no number,
    // as it is; else the number without its padding, or with as many significant digits as fit
    // ("%.*g", an exponent when needed).
    static std::string FitNumber(const std::string& text, int capacity);
};
