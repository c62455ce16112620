#include "tools/kvmine/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/kvmine/MineFailure.h"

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
        const std::string reason = std::strerror(errno);
        Temp_.clear();
        throw MineFailure(Target_, "cannot be written: " + reason);
    }
    ::close(fd);
}

ReplacingFile::~ReplacingFile() {
    if (!Committed_ && !Temp_.empty())
        std::remove(Temp_.c_str());
}

void ReplacingFile::Commit() {
    if (std::rename(Temp_.c_str(), Target_.c_str()) != 0)
        throw MineFailure(Target_, std::string("cannot be written: ") + std::strerror(errno));
    Committed_ = true;
}
