#pragma once
#include <cstddef>
#include <string>

// A new file written where no one else can name it and put in place of its final one only when
// complete, so a failed, cancelled or killed job never leaves a half-written file under the
// final name (an old file of that name stays as it was until the new one is whole) and nothing
// under any other name.
//
// The new file is an unnamed file in the target's folder (O_TMPFILE), reached through
// TempPath() ("/proc/self/fd/N") or Fd(); a kill takes it with the process. Where the file
// system has no unnamed files it is a short name of its own beside the target, created
// exclusively and never through a symbolic link. A target that is a symbolic link is replaced
// at the link's end, and a replaced file keeps its permission bits (and, where the user may
// give them, its owner and group).
class ReplacingFile {
  public:
    // Reserves the new file. When the folder cannot take it, Reserved() is false, Error() says
    // why and a log line was written.
    explicit ReplacingFile(std::string target);
    // Drops the new file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Reserved() const { return Fd_ >= 0; }
    // A path that opens the new file (for writers that open by name); valid until Commit.
    const std::string& TempPath() const { return Temp_; }
    // The new file's descriptor, open for reading and writing.
    int Fd() const { return Fd_; }
    const std::string& Target() const { return Target_; }
    // Where the file will lie: the target, or the end of the symbolic links it names.
    const std::string& FinalPath() const { return Final_; }
    // The system's reason for the last failure, empty before one.
    const std::string& Error() const { return Error_; }
    // Writes bytes at the end of the new file. 0, or -1 with Error() set.
    int Write(const void* data, std::size_t size);
    // Starts the disk writing what was written so far without waiting for it, so that work done
    // before Commit (a scan of the new file) hides part of Commit's flush.
    void StartWriteBack();
    // Puts the complete file (flushed to the disk) in place of the target. 0, or -1 with a log
    // line and Error() set; the target is then as it was.
    int Commit();

    // Removes the named temporary files of every ReplacingFile alive now: for a process that
    // ends without unwinding (a fatal condition of a library), whose destructors never run.
    static void RemovePending();

  private:
    int Fail(const char* what, const std::string& path);
    void CopyIdentity();

    std::string Target_;
    std::string Final_;
    std::string Folder_;
    std::string Temp_;
    std::string Named_;  // the temporary file's name when it has one
    std::string Error_;
    int Fd_ = -1;
    bool Committed_ = false;
};
