/*
 * Sets filter limits and actions on numeric variables of a mining file's profile and then runs
 * FilterSequence, which marks records and writes the profile back. Apply merges all given filters
 * into one setting per variable, starting from what the profile already stores, and checks each
 * setting completely. Only when every check has passed are the settings stored, so a refusal
 * changes nothing. Rescan reruns the sequence with the stored settings. RunFilters maps each
 * sequence result to a MineFailure or to the line and deleted counts.
 */
#include "tools/kvmine/ProfileFilters.h"

#include <algorithm>
#include <memory>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/FilterSequence.h"
#include "classlib/mining/FilterSetting.h"
#include "classlib/mining/MiningVariables.h"
#include "classlib/mining/Profile.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

int FindFilterVariable(const Profile& profile, const std::string& name, const std::string& path) {
    const int index = MiningVariables::Find(profile, name);
    // A NotNumeric variable is named by its stored name; every other problem is reported as an
    // unknown name.
    switch (FilterSetting::CheckVariable(profile, index)) {
        case FilterSetting::Problem::None:
            return index;
        case FilterSetting::Problem::NotNumeric:
            throw MineFailure(path, Quoted(profile.GetName(index)) +
                                        " is not numeric; filters apply to numeric variables only");
        default:
            throw MineFailure(path, "no variable named " + Quoted(name));
    }
}

double Limit(double value, const char* which, const std::string& name, const std::string& path) {
    // IsLimit decides what counts as a number; anything it refuses stops the command before
    // anything is stored.
    if (!FilterSetting::IsLimit(value))
        throw MineFailure(
            path, std::string("the limit ") + which + " for " + Quoted(name) + " is no number");
    return value;
}

ProfileFilters::Summary RunFilters(BdfFile& file, Progress* progress) {
    Profile& profile = *file.GetProfile();
    const std::string& path = file.FileName();
    // Clearing first makes LastInstalledOr report only messages from this run.
    CollectedMessages::ClearInstalled();
    switch (FilterSequence::Run(file, progress)) {
        case FilterSequence::Result::Done:
            break;
        case FilterSequence::Result::InUse:
            throw MineFailure(path, CollectedMessages::LastInstalledOr(BDF_IN_USE_MESSAGE));
        case FilterSequence::Result::NotScanned:
            throw MineFailure(path, "its profile has not been scanned completely");
        case FilterSequence::Result::LimitOnText: {
            // The result does not say which variable it concerns, so the profile is searched for
            // the non-numeric one.
            const int i = profile.FindNonNumericLimit();
            throw MineFailure(
                path, "a limit is set on " + Quoted(profile.GetName(i)) + ", which is not numeric");
        }
        case FilterSequence::Result::RescanStopped:
            throw MineFailure(path,
                              "the rescan was cancelled or failed; records already passed keep "
                              "their new marks");
        case FilterSequence::Result::ScanStopped:
            throw MineFailure(path, "the adjusted scan was cancelled or failed");
        case FilterSequence::Result::NotWritten:
            throw MineFailure(path, CollectedMessages::LastInstalledOr(WriteBackFailure()));
    }
    // Returns the profile's line count and deleted count after the run.
    return {profile.GetLineCount(), profile.GetDeletedCount()};
}

}  // namespace

ProfileFilters::Summary ProfileFilters::Apply(const std::string& path,
                                              const std::vector<VariableFilter>& filters,
                                              Progress* progress) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Refilter);
    RequireScannedProfile(*file);
    Profile& profile = *file->GetProfile();
    if (filters.empty())
        throw MineFailure(path, "no variable to filter (give --var NAME)");

    // Every setting is checked on a copy first, so that a refusal leaves the file as it was.
    std::vector<std::pair<int, FilterSetting>> settings;
    for (const VariableFilter& f : filters) {
        const int index = FindFilterVariable(profile, f.Name, path);
        // Filters naming the same variable merge into one setting, so one filter with below 1 and
        // another with above 5 on X become a single setting with both limits. Fields not given
        // keep the values the profile already stores.
        auto known = std::find_if(settings.begin(), settings.end(),
                                  [index](const auto& s) { return s.first == index; });
        if (known == settings.end())
            known = settings.insert(known, {index, FilterSetting::Stored(profile, index)});
        FilterSetting& s = known->second;
        if (f.Below) {
            s.Below = Limit(*f.Below, "below", f.Name, path);
            // Giving a limit also switches it on.
            s.BelowOn = 1;
        }
        if (f.Above) {
            s.Above = Limit(*f.Above, "above", f.Name, path);
            s.AboveOn = 1;
        }
        if (f.Action) {
            if (!FilterSetting::IsAction(*f.Action))
                throw MineFailure(path, "the filter action must be mean or delete");
            s.Action = *f.Action;
        }
    }
    // Limits are compared only after merging, so a below and an above given in separate filters
    // are checked against each other.
    for (const auto& [index, s] : settings) {
        if (s.CheckLimits() != FilterSetting::Problem::None) {
            throw MineFailure(path, "filter of " + Quoted(profile.GetName(index)) +
                                        ": the limit above must be greater than the limit below");
        }
    }
    // Reached only when every setting has passed, so the profile is changed for all variables or
    // for none.
    for (const auto& [index, s] : settings)
        s.Store(profile, index);
    return RunFilters(*file, progress);
}

// The profile is not checked for a complete scan here; FilterSequence reports that case as
// NotScanned.
ProfileFilters::Summary ProfileFilters::Rescan(const std::string& path, Progress* progress) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path, MiningFile::Purpose::Refilter);
    return RunFilters(*file, progress);
}
