#pragma once
#include <memory>
#include <string>

#include "classlib/base/CollectedMessages.h"
#include "classlib/mining/MiningFile.h"

class BdfFile;
struct VisFile;

// The library results the commands share, turned into MineFailures that name the file.

// What MiningFile::Open's refusal tells the user.
std::string OpenProblem(MiningFile::Problem why, const std::string& systemError);
// The mining file opened for what the command does with it, with its options and profile
// loaded.
std::unique_ptr<BdfFile> OpenMiningFile(const std::string& path, MiningFile::Purpose purpose);
// Refuses a file whose profile has not been through a complete scan.
void RequireScannedProfile(BdfFile& file);
// Kept records counted; the deleted ones.
int CountDeleted(BdfFile& file);
void ReadVisFile(VisFile& vis, const std::string& path);
// The problem reported when writing options and profile back failed without a message.
std::string WriteBackFailure();
