#include "classlib/mining/FilterSequence.h"

#include "classlib/base/Routines.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

FilterSequence::Result FilterSequence::Run(BdfFile& file, Progress* progress) {
    Profile* profile = file.GetProfile();
    if (!profile || profile->GetValidProfile() != 1) {
        LogF("FilterSequence::Run() - Profile not scanned: %s\n", file.FileName().c_str());
        return Result::NotScanned;
    }
    if (profile->FindNonNumericLimit() >= 0) {
        LogF("FilterSequence::Run() - Range filter on a variable that is not numeric: %s\n",
             file.FileName().c_str());
        return Result::LimitOnText;
    }
    BdfFile::UpdateLock lock(file);
    if (!lock.Held())
        return Result::InUse;
    // Marked before the first record changes and cleared only once the profile of the new marks
    // is behind the records, so that a file left between the two is never taken as filtered.
    // A Cluster column under rewrite stays marked as such.
    const char before =
        file.GetUpdateMark() == BDF_MARK_CLUSTERING ? BDF_MARK_CLUSTERING : BDF_MARK_NONE;
    if (file.SetUpdateMark(BDF_MARK_FILTERING) != 0)
        return Result::NotWritten;
    if (profile->Rescan(file, progress) != 0)
        return Result::RescanStopped;
    if (profile->Scan(file, 'A', progress) != 0)
        return Result::ScanStopped;
    if (file.WriteBack() != 0 || file.SetUpdateMark(before) != 0)
        return Result::NotWritten;
    BdfFile::TellUpdated();
    return Result::Done;
}
