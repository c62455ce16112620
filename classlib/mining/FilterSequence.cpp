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
    if (profile->Rescan(file, progress) != 0)
        return Result::RescanStopped;
    if (profile->Scan(file, 'A', progress) != 0)
        return Result::ScanStopped;
    if (file.UpdateProfile() != 0)
        return Result::NotWritten;
    return Result::Done;
}
