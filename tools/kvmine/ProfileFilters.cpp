#include "tools/kvmine/ProfileFilters.h"

#include <cmath>
#include <memory>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"
#include "tools/kvmine/MiningSelection.h"

namespace {

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

int FindFilterVariable(const Profile& profile, const std::string& name, const std::string& path) {
    int index = profile.FindVariable(name);
    for (int i = 0; index < 0 && i < profile.GetVariableCount(); ++i) {
        if (SameNameIgnoringCase(profile.GetName(i), name))
            index = i;
    }
    if (index < 0)
        throw MineFailure(path, "no variable named " + Quoted(name));
    const int type = profile.GetType(index);
    // The rescan reads a limit's variable as a number; on text it would stop the process.
    if (type != 'I' && type != 'R') {
        throw MineFailure(path, Quoted(profile.GetName(index)) +
                                    " is not numeric; filters apply to numeric variables only");
    }
    return index;
}

ProfileFilters::Summary RunFilters(BdfFile& file, Progress* progress) {
    RequireScannedProfile(file);
    Profile& profile = *file.GetProfile();
    for (int i = 0; i < profile.GetVariableCount(); ++i) {
        const bool limited =
            profile.GetFilterBelowSwitch(i) == 1 || profile.GetFilterAboveSwitch(i) == 1;
        const int type = profile.GetType(i);
        if (limited && type != 'I' && type != 'R') {
            throw MineFailure(file.FileName(), "a limit is set on " + Quoted(profile.GetName(i)) +
                                                   ", which is not numeric");
        }
    }
    profile.SetRescanFile(&file);
    if (profile.Rescan(progress) != 0)
        throw MineFailure(file.FileName(),
                          "the rescan was cancelled or failed; records already "
                          "passed keep their new marks");
    ProfileFilters::Summary summary;
    summary.Deleted = profile.GetDeletedCount();
    profile.SetBoundFile(&file);
    profile.SetScanMode('A');
    if (profile.CreateProfile(progress) != 0)
        throw MineFailure(file.FileName(), "the adjusted scan was cancelled or failed");
    UpdateMiningFile(file);
    summary.Records = profile.GetLineCount();
    return summary;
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
