#pragma once
#include <string>
#include <string_view>

// The suite's one plain-text log, MineLog.txt. It knows nothing of the settings: each program
// hands it the base directory at start; until then, and when handed an empty directory, the
// log lives in the current directory. Each message stays whole when threads log at once, and
// is on disk when the call returns; the log never reports its own failure.
class DiagnosticLog {
  public:
    static constexpr const char* FILE_NAME = "MineLog.txt";

    // Puts the log below directory from the next message on.
    static void SetDirectory(std::string_view directory);
    // Appends the text unchanged. When the log's file cannot be opened, the message goes to
    // MineLog.txt in the current directory, which stays the log's path; failing that it is lost.
    static void Write(std::string_view text);
    // Truncates the log and writes the start line. Only the control center calls it.
    static void Clear();
    static std::string Path();
    // The last line that is not empty among the log's last 4096 bytes, without its line end:
    // what a process that a fatal condition ends can still tell its user. Empty without a log.
    static std::string LastLine();
    // Back to the current directory, as at process start (tests).
    static void Reset();
};

// The names every module of the suite logs through.
inline void WriteLog(std::string_view text) {
    DiagnosticLog::Write(text);
}
// printf-style WriteLog; each call formats into its own buffer.
void LogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void ClearLog() {
    DiagnosticLog::Clear();
}
// The log's current path ("MineLog.txt" until a program hands the log its directory).
inline std::string LogPath() {
    return DiagnosticLog::Path();
}
inline void ResetLogPath() {
    DiagnosticLog::Reset();
}
