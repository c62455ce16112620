/*
 * Moves one variable's range filter between a Profile and a FilterSetting value, and checks it.
 * Stored and Store read and write the same five settings at one index. Check tests, in order, that
 * the variable exists and is numeric, that each limit switched on is finite, that the action is
 * valid, and that both limits are uncrossed. It returns the first problem found.
 */
#include "classlib/mining/FilterSetting.h"

#include <cmath>

#include "classlib/mining/Profile.h"

FilterSetting FilterSetting::Stored(const Profile& profile, int index) {
    return {profile.GetFilterBelow(index), profile.GetFilterAbove(index),
            profile.GetFilterBelowSwitch(index), profile.GetFilterAboveSwitch(index),
            profile.GetFilterAction(index)};
}

void FilterSetting::Store(Profile& profile, int index) const {
    profile.SetFilterBelow(index, Below);
    profile.SetFilterAbove(index, Above);
    profile.SetFilterBelowSwitch(index, BelowOn);
    profile.SetFilterAboveSwitch(index, AboveOn);
    profile.SetFilterAction(index, Action);
}

FilterSetting::Problem FilterSetting::CheckVariable(const Profile& profile, int index) {
    if (index < 0 || index >= profile.GetVariableCount())
        return Problem::NoVariable;
    return Profile::IsNumeric(profile.GetType(index)) ? Problem::None : Problem::NotNumeric;
}

bool FilterSetting::IsLimit(double value) {
    // Infinities and NaN are both refused as limits.
    return std::isfinite(value);
}

FilterSetting::Problem FilterSetting::CheckLimits() const {
    // Written so that a limit that is no number counts as crossed too.
    if (BelowOn == 1 && AboveOn == 1 && !(Above > Below))
        return Problem::LimitsCrossed;
    return Problem::None;
}

FilterSetting::Problem FilterSetting::Check(const Profile& profile, int index) const {
    if (const Problem p = CheckVariable(profile, index); p != Problem::None)
        return p;
    // A switch counts only when it is exactly 1, so a limit that is switched off may hold any
    // value, NaN included.
    if ((BelowOn == 1 && !IsLimit(Below)) || (AboveOn == 1 && !IsLimit(Above)))
        return Problem::LimitNotFinite;
    if (!IsAction(Action))
        return Problem::BadAction;
    return CheckLimits();
}
