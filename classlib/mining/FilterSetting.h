#pragma once

class Profile;

// One variable's filter as the explorer's "Variable Filter" window edits it: a "Less Than" and a
// "Greater Than" limit, each with its switch, and the action for a filtered, missing or invalid
// value ('M' substitute the mean, 'D' delete the record). Edited on a copy, checked, then stored
// in the profile, so that a refused setting leaves the profile as it was.
struct FilterSetting {
    double Below = 0.0;
    double Above = 0.0;
    int BelowOn = 0;
    int AboveOn = 0;
    char Action = 'M';

    enum class Problem {
        None,
        NoVariable,      // the index names no variable of the profile
        NotNumeric,      // the rescan reads a limit's variable as a number
        LimitNotFinite,  // a limit that is switched on is no number
        BadAction,       // neither 'M' nor 'D'
        LimitsCrossed,   // both limits on and "Greater Than" not above "Less Than"
    };

    // The setting stored in the profile for variable index.
    static FilterSetting Stored(const Profile& profile, int index);
    void Store(Profile& profile, int index) const;

    // Whether a filter may lie on variable index.
    static Problem CheckVariable(const Profile& profile, int index);
    static bool IsLimit(double value);
    static bool IsAction(char action) { return action == 'M' || action == 'D'; }
    // The limits together: LimitsCrossed (the explorer's minimum/maximum warning) or None.
    Problem CheckLimits() const;
    // Everything of the setting on variable index, in the order above; the first problem.
    Problem Check(const Profile& profile, int index) const;
};
