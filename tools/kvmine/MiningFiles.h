#pragma once
#include <memory>
#include <string>
#include <vector>

class BdfFile;
class Profile;
class Progress;

// The batch tool's ways into a mining file (.ydf): open it, check it, count its records and
// write its options and profile back, each failure thrown as a MineFailure that names the file.

// Opens the file for reading and writing, with its options and profile loaded.
std::unique_ptr<BdfFile> OpenMiningFile(const std::string& path);
// Refuses a file whose profile has not been through a complete scan.
void RequireScannedProfile(BdfFile& file);
// Writes options and profile back behind the records, in place, as the programs do.
void UpdateMiningFile(BdfFile& file);

// What a library step told the user ("The file is in use by another program."): the tool's
// message collector is emptied before the step, and its last text, if any, becomes the error.
void ClearCollectedMessages();
std::string LastMessageOr(const std::string& fallback);
// The problem reported when writing options and profile back failed without a message.
std::string WriteBackFailure();

struct RecordCounts {
    int Kept = 0;     // records whose line status is not 'D'
    int Deleted = 0;  // records marked 'D'
};
// One pass over the records (the file is rewound first and left at its end).
RecordCounts CountRecords(BdfFile& file);

// The progress heading and label every record pass of the tool shows, and the record count
// shown every 1000 records. 1 when the user asked to stop.
int ShowRecordCount(Progress* progress, long records);
