#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/ImportCounts.h"

class BdfFile;
class CommandTarget;
class JobRunner;
class Progress;
class RawChunks;

// Posted by the creation job when it ends without a file for the scan (failed or cancelled).
constexpr int COMMAND_IMPORT_STOPPED = 1034;

// "Create Mining File" once its name is chosen: a delimited raw file is first scanned for its
// columns, then rendered line by line into fixed-width lines that ImportFlat writes as records
// as they come; the base profile scan is then started on the mining file. The job works on its own
// copy of the layout and settings, so the window may go on (and a delimited job may rewrite the
// copy's columns, types and names) without a lock; the window rebuilds its layout with ParseTry
// when the scan has ended anyway.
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
    // The writing part of ImportFile, without the scan: the check of the kept variables' names,
    // the conversion of delimited input and ImportFlat. 0, -1 or -2 with the same messages;
    // Summary then holds the counts of the raw file's lines (a file that yields no record is a
    // failure, and no mining file is left behind).
    int WriteMiningFile(const std::string& miningFileName, Progress* progress);
    // The whole-file scan of delimited input for the columns' widths, types and names: the
    // widest line gives the field count. The lines the rendering passes over (empty, too long,
    // holding a control character) are passed over here too. 0; 1 when progress reported
    // Cancel ("Action Canceled"); -1 when the raw file could not be read or a line held more
    // fields than the layout can.
    int ScanDelimitedFile(Progress& progress);
    // "N records written from M lines; ..." for the user at the end of the job.
    std::string ClosingNote() const { return Summary.Note(); }

    std::unique_ptr<BdfFile> MiningFile;
    // A delimited file without quoted fields of two pieces or more is scanned and written in
    // pieces of this many bytes on this many threads (0: one per processor).
    std::size_t ChunkBytes = std::size_t(1) << 20;
    int Threads = 0;
    BuildLayout Layout;
    std::string DataFileName;
    int ReadBufferSize;
    // Delimited input: quoted fields were left to the sample (QuotedFieldsChoice::Automatic), so
    // the whole file may still switch them on.
    bool QuotingAutomatic = false;
    // What became of the raw file's lines in the last WriteMiningFile.
    ImportCounts Summary;

  private:
    // ScanDelimitedFile's work in pieces: 0 done, 1 cancelled (told), 2 when the file is for
    // the line-by-line scan (no pieces, or one holds a line only that scan tells exactly about).
    int ScanInPieces(Progress& progress, int userColumns);
    // The scan of ScanDelimitedFile over the open raw file: its results, or 2 when quoted
    // fields are to be switched on (the remark saying so noted).
    int ScanLines(Progress& progress, int userColumns, std::FILE* raw,
                  const std::vector<int>& sampleTypes);
    // Names of the columns the scan found.
    void NameColumns();
    // After the scan: a column no line fills becomes a Decimal one of missing values, and every
    // type the whole file changed from the sample's (sampleTypes, the user's columns) is noted.
    void SettleTypes(const std::vector<int>& sampleTypes);
    // What the whole-file scan changed, for the closing note.
    std::vector<std::string> ScanRemarks_;
    // True when the raw file is taken in pieces (then open in chunks).
    bool OpenPieces(RawChunks& chunks) const;
};

// Asks for the mining file's name through SelectSaveFile, starting in the output directory;
// ".ydf" is appended as WithExtension does and replacing an existing file is asked. 0 with
// name, or 1 when cancelled.
int ChooseMiningFileName(std::string& name);

// Starts job.ImportFile on runner's thread (the window's "Create Mining File"); a job that ends
// without starting the scan posts COMMAND_IMPORT_STOPPED to target. False, and
// nothing started, while a job runs. job, progress and target are borrowed until the job has
// ended: after a successful job its MiningFile is the file the scan fills, which the window
// updates and drops on the scan's command (see Builder::EndImport).
bool StartImport(JobRunner& runner, ImportJob& job, const std::string& miningFileName,
                 Progress* progress, CommandTarget* target);
