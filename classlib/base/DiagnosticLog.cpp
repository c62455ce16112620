/*
 * Appends to one text log whose path sits in LogPathText behind LogMutex. Each write opens,
 * appends and closes the file under the lock, so messages from different threads do not
 * interleave. LastLine reads the tail back for error reports.
 */
#include "classlib/base/DiagnosticLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex LogMutex;
std::string LogPathText = DiagnosticLog::FILE_NAME;

}  // namespace

void DiagnosticLog::SetDirectory(std::string_view directory) {
    std::lock_guard lock(LogMutex);
    // An empty directory would put the log at the file system's root; keep the current one.
    LogPathText =
        directory.empty() ? std::string(FILE_NAME) : std::string(directory) + "/" + FILE_NAME;
}

void DiagnosticLog::Write(std::string_view text) {
    std::lock_guard lock(LogMutex);
    std::FILE* f = std::fopen(LogPathText.c_str(), "a");
    if (!f) {
        // Once the configured path fails to open, the path stays at the bare file name, so later
        // writes do not retry the directory.
        LogPathText = FILE_NAME;
        f = std::fopen(LogPathText.c_str(), "a");
        if (!f)
            return;
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void DiagnosticLog::Clear() {
    std::lock_guard lock(LogMutex);
    std::FILE* f = std::fopen(LogPathText.c_str(), "w");
    if (!f)
        return;
    std::fputs("<--Mine Log --> Started\n", f);
    std::fclose(f);
}

std::string DiagnosticLog::Path() {
    std::lock_guard lock(LogMutex);
    return LogPathText;
}

std::string DiagnosticLog::LastLine() {
    // Path() takes the lock only briefly; the file is read without holding it.
    std::FILE* f = std::fopen(Path().c_str(), "rb");
    if (!f)
        return {};
    char buffer[4096];
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // Reads at most the last 4096 bytes: a 10000-byte log is read from offset 5904.
    const long start = size > long(sizeof buffer) ? size - long(sizeof buffer) : 0;
    std::fseek(f, start, SEEK_SET);
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    std::string text(buffer, got);
    // Line ends at the tail are stripped first, so a log ending in "\n" gives its last line rather
    // than an empty one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t cut = text.find_last_of('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
}

void DiagnosticLog::Reset() {
    std::lock_guard lock(LogMutex);
    LogPathText = FILE_NAME;
}

void LogF(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a message longer than 1023 characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    WriteLog(buffer);
}
