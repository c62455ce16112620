#include "tools/kvmine/ProfileFilters.h"

#include <cmath>
#include <memory>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/FilterSequence.h"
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
    if (index < 0)
        throw MineFailure(path, "no variable named " + Quoted(name));
    // The rescan reads a limit's variable as a number and refuses a limit on text.
    if (!Profile::IsNumeric(profile.GetType(index))) {
        throw MineFailure(path, Quoted(profile.GetName(index)) +
                                    " is not numeric; filters apply to numeric variables only");
    }
    return index;
}

ProfileFilters::Summary RunFilters(BdfFile& file, Progress* progress) {
    RequireScannedProfile(file);
    Profile& profile = *file.GetProfile();
    const std::string& path = file.FileName();
    ClearCollectedMessages();
    switch (FilterSequence::Run(file, progress)) {
        case FilterSequence::Result::Done:
            break;
        case FilterSequence::Result::InUse:
            throw MineFailure(path, LastMessageOr(BDF_IN_USE_MESSAGE));
        case FilterSequence::Result::NotScanned:
            throw MineFailure(path, "its profile has not been scanned completely");
        case FilterSequence::Result::LimitOnText: {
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
            throw MineFailure(path, LastMessageOr(WriteBackFailure()));
    }
    return {profile.GetLineCount(), profile.GetDeletedCount()};
}

}  // namespace

ProfileFilters::Summary ProfileFilters::Apply(const std::string& path,
                                              const std::vector<VariableFilter>& filters,
                                              Progress* progress) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path);
    RequireScannedProfile(*file);
    Profile& profile = *file->GetProfile();
    if (filters.empty())
        throw MineFailure(path, "no variable to filter (give --var NAME)");

    // Every setting is checked on a copy first, so that a refusal leaves the file as it was.
    struct Setting {
        int Index;
        double Below, Above;
        int BelowOn, AboveOn;
        char Action;
    };
    std::vector<Setting> settings;
    for (const VariableFilter& f : filters) {
        const int index = FindFilterVariable(profile, f.Name, path);
        Setting* s = nullptr;
        for (Setting& known : settings) {
            if (known.Index == index)
                s = &known;
        }
        if (!s) {
            settings.push_back({index, profile.GetFilterBelow(index), profile.GetFilterAbove(index),
                                profile.GetFilterBelowSwitch(index),
                                profile.GetFilterAboveSwitch(index),
                                profile.GetFilterAction(index)});
            s = &settings.back();
        }
        if (f.Below) {
            if (!std::isfinite(*f.Below))
                throw MineFailure(path, "the limit below for " + Quoted(f.Name) + " is no number");
            s->Below = *f.Below;
            s->BelowOn = 1;
        }
        if (f.Above) {
            if (!std::isfinite(*f.Above))
                throw MineFailure(path, "the limit above for " + Quoted(f.Name) + " is no number");
            s->Above = *f.Above;
            s->AboveOn = 1;
        }
        if (f.Action) {
            if (*f.Action != 'M' && *f.Action != 'D')
                throw MineFailure(path, "the filter action must be mean or delete");
            s->Action = *f.Action;
        }
    }
    for (const Setting& s : settings) {
        if (s.BelowOn == 1 && s.AboveOn == 1 && !(s.Above > s.Below)) {
            throw MineFailure(path, "filter of " + Quoted(profile.GetName(s.Index)) +
                                        ": the limit above must be greater than the limit below");
        }
    }
    for (const Setting& s : settings) {
        profile.SetFilterBelow(s.Index, s.Below);
        profile.SetFilterAbove(s.Index, s.Above);
        profile.SetFilterBelowSwitch(s.Index, s.BelowOn);
        profile.SetFilterAboveSwitch(s.Index, s.AboveOn);
        profile.SetFilterAction(s.Index, s.Action);
    }
    return RunFilters(*file, progress);
}

ProfileFilters::Summary ProfileFilters::Rescan(const std::string& path, Progress* progress) {
    std::unique_ptr<BdfFile> file = OpenMiningFile(path);
    return RunFilters(*file, progress);
}
