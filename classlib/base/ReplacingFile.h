#pragma once
#include <string>

// A new file written under a temporary name beside its final one and renamed over it only when
// complete, so a failed or cancelled job never leaves a half-written file under the final name
// (and an old file of that name stays as it was until the new one is whole).
class ReplacingFile {
  public:
    // Reserves "<target>.<pid>.part" (created empty, exclusively). When the directory cannot
    // take it, Reserved() is false, Error() says why and a log line was written.
    explicit ReplacingFile(std::string target);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Reserved() const { return !Temp_.empty(); }
    const std::string& TempPath() const { return Temp_; }
    const std::string& Target() const { return Target_; }
    // The system's reason for the last failure, empty before one.
    const std::string& Error() const { return Error_; }
    // Renames the temporary file over the target. 0, or -1 with a log line and Error() set.
    int Commit();

    // Removes the temporary files of every ReplacingFile alive now: for a process that ends
    // without unwinding (a fatal condition of a library), whose destructors never run.
    static void RemovePending();

  private:
    std::string Target_;
    std::string Temp_;
    std::string Error_;
    bool Committed_ = false;
};
