#include "classlib/base/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "classlib/base/DiagnosticLog.h"

namespace {

std::mutex PendingMutex;
// Never destroyed: the exit handler that removes the files runs among the static destructors.
std::vector<std::string>& Pending() {
    static auto* paths = new std::vector<std::string>;
    return *paths;
}

void Forget(const std::string& path) {
    std::lock_guard lock(PendingMutex);
    auto& paths = Pending();
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target) : Target_(std::move(target)) {
    Temp_ = Target_ + "." + std::to_string(::getpid()) + ".part";
    // Exclusive, so a leftover of a crashed run is never written into blindly; the mode leaves
    // the permissions to the umask, as for any file the user creates.
    int fd = ::open(Temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        std::remove(Temp_.c_str());
        fd = ::open(Temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        Error_ = std::strerror(errno);
        LogF("ReplacingFile - Unable to create %s: %s\n", Temp_.c_str(), Error_.c_str());
        Temp_.clear();
        return;
    }
    ::close(fd);
    std::lock_guard lock(PendingMutex);
    Pending().push_back(Temp_);
}

ReplacingFile::~ReplacingFile() {
    if (Temp_.empty())
        return;
    Forget(Temp_);
    if (!Committed_)
        std::remove(Temp_.c_str());
}

int ReplacingFile::Commit() {
    if (Temp_.empty() || std::rename(Temp_.c_str(), Target_.c_str()) != 0) {
        Error_ = Temp_.empty() ? "no temporary file" : std::strerror(errno);
        LogF("ReplacingFile - Unable to rename %s: %s\n", Target_.c_str(), Error_.c_str());
        return -1;
    }
    Committed_ = true;
    Forget(Temp_);
    return 0;
}

void ReplacingFile::RemovePending() {
    std::lock_guard lock(PendingMutex);
    for (const std::string& path : Pending())
        std::remove(path.c_str());
    Pending().clear();
}
