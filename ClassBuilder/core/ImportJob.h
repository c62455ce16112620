#pragma once
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/Builder.h"

class BdfFile;
class CommandTarget;
class Progress;

// "Create Mining File" once its name is chosen: a delimited raw file is first rendered into an
// intermediate fixed-width file, ImportFlat writes the mining file, and the base profile scan
// is started on it. The job works on its own copy of the layout and settings, so the window
// may go on (and a delimited job may rewrite the copy's columns, types and names) without a
// lock; the window rebuilds its layout with ParseTry when the scan has ended anyway.
class ImportJob {
  public:
    explicit ImportJob(const Builder& builder);
    ImportJob(BuildLayout layout, std::string dataFileName, int readBufferSize = READ_BUFFER_START);
    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // Writes miningFileName and starts the base scan, which posts COMMAND_SCAN_DONE or
    // COMMAND_SCAN_FAILED to target when it ends. 0 when the file was written and the scan
    // started (MiningFile then holds the open file: keep it until the command arrives); -1 on
    // failure; -2 when the writing was cancelled. progress may be null (nothing shown).
    int ImportFile(const std::string& miningFileName, Progress* progress, CommandTarget* target);
    // The writing part of ImportFile, without the scan: the conversion of delimited input and
    // ImportFlat. 0, -1 or -2 with the same messages.
    int WriteMiningFile(const std::string& miningFileName, Progress* progress);
    // Renders every data line of the delimited raw file into intermediate (open for writing)
    // after scanning the whole file for the columns' widths, types and names. 0; 1 when
    // progress reported Cancel ("Action Canceled"); -1 when the raw file could not be read,
    // a line held more fields than the layout can, or a write failed.
    int ConvertDelimitedFile(Progress& progress, std::FILE* intermediate);

    std::unique_ptr<BdfFile> MiningFile;
    BuildLayout Layout;
    std::string DataFileName;
    int ReadBufferSize;
};

// Asks for the mining file's name through the installed FileChooser, starting in the output
// directory; ".ydf" is appended as WithExtension does. 0 with name, or 1 when cancelled.
int ChooseMiningFileName(std::string& name);

// Runs one creation job at a time on its own thread (the window's "Create Mining File").
class ImportRunner {
  public:
    ImportRunner() = default;
    ~ImportRunner();
    ImportRunner(const ImportRunner&) = delete;
    ImportRunner& operator=(const ImportRunner&) = delete;

    // Starts job->ImportFile on a new thread; false (and nothing started) while a job runs.
    // progress and target are borrowed for the job's lifetime.
    bool Start(std::unique_ptr<ImportJob> job, std::string miningFileName, Progress* progress,
               CommandTarget* target);
    bool Running() const { return Running_.load(); }
    // Waits for the job's thread and hands the job back: after a successful job its
    // MiningFile is the file the scan fills (the window updates and drops it on the scan's
    // command). Null when no job was started.
    std::unique_ptr<ImportJob> Finish();
    // Result of the last finished ImportFile.
    int Result() const { return Result_.load(); }

  private:
    std::thread Thread_;
    std::unique_ptr<ImportJob> Job_;
    std::atomic<bool> Running_{false};
    std::atomic<int> Result_{0};
};
