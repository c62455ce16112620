#include "classlib/base/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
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

// The symbolic links of path followed to their end (a missing end is where the new file goes);
// path itself when it is no link. Gives up after as many links as the system would follow.
std::string LinkEnd(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::vector<char> text(std::size_t(std::max<off_t>(info.st_size, 255)) + 2);
        const ssize_t n = ::readlink(current.c_str(), text.data(), text.size() - 1);
        if (n < 0)
            return current;
        std::string next(text.data(), std::size_t(n));
        if (next.empty() || next[0] != '/') {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos)
                next = current.substr(0, slash + 1) + next;
        }
        current = next;
    }
    return current;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A short name of its own in folder, whatever the length of the target's name.
std::string FreshName(const std::string& folder) {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}() ^ std::uint64_t(::getpid()) << 32};
    std::uint64_t word;
    {
        std::lock_guard lock(mutex);
        word = generator();
    }
    char name[40];
    std::snprintf(name, sizeof name, "/.kv%016llx.part", static_cast<unsigned long long>(word));
    return folder + name;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target) : Target_(std::move(target)) {
    Final_ = LinkEnd(Target_);
    Folder_ = FolderOf(Final_);
    // The mode leaves the permissions of a new file to the umask, as for any file the user
    // creates; a replaced file takes the old one's at Commit.
    Fd_ = ::open(Folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (Fd_ >= 0) {
        Temp_ = "/proc/self/fd/" + std::to_string(Fd_);
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        Fail("create a file in", Folder_);
        return;
    }
    for (int attempt = 0; attempt < 8 && Fd_ < 0; ++attempt) {
        Named_ = FreshName(Folder_);
        Fd_ = ::open(Named_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (Fd_ < 0 && errno != EEXIST)
            break;
    }
    if (Fd_ < 0) {
        Fail("create", Named_);
        Named_.clear();
        return;
    }
    Temp_ = Named_;
    std::lock_guard lock(PendingMutex);
    Pending().push_back(Named_);
}

ReplacingFile::~ReplacingFile() {
    if (Fd_ >= 0)
        ::close(Fd_);
    if (Named_.empty())
        return;
    Forget(Named_);
    if (!Committed_)
        ::unlink(Named_.c_str());
}

int ReplacingFile::Fail(const char* what, const std::string& path) {
    Error_ = std::strerror(errno);
    LogF("ReplacingFile - Unable to %s %s: %s\n", what, path.c_str(), Error_.c_str());
    return -1;
}

int ReplacingFile::Write(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(Fd_, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return Fail("write", Target_);
        }
        bytes += n;
        size -= std::size_t(n);
    }
    return 0;
}

// A file replaced keeps what its owner gave it: the permission bits always, the owner and group
// where this user may give them (a change of owner clears set-id bits, so the mode goes last).
void ReplacingFile::CopyIdentity() {
    struct stat old {};
    if (::stat(Final_.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(Fd_, old.st_uid, old.st_gid) != 0 && ::fchown(Fd_, -1, old.st_gid) != 0) {
            // Not the user's to give: the file becomes the user's, as any copy would.
        }
    }
    ::fchmod(Fd_, old.st_mode & 07777);
}

void ReplacingFile::StartWriteBack() {
    // Only a hint: where the system cannot start it, Commit's flush does all the writing.
    if (Fd_ >= 0)
        (void)sync_file_range(Fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int ReplacingFile::Commit() {
    if (Fd_ < 0 || Committed_) {
        Error_ = "no temporary file";
        LogF("ReplacingFile - Unable to replace %s: %s\n", Target_.c_str(), Error_.c_str());
        return -1;
    }
    CopyIdentity();
    if (::fsync(Fd_) != 0)
        return Fail("write", Target_);
    if (Named_.empty()) {
        // The unnamed file gets a name of its own first (link never replaces), then takes the
        // target's in one rename.
        int linked = -1;
        for (int attempt = 0; attempt < 8 && linked != 0; ++attempt) {
            Named_ = FreshName(Folder_);
            linked = ::linkat(AT_FDCWD, Temp_.c_str(), AT_FDCWD, Named_.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST)
                break;
        }
        if (linked != 0) {
            Named_.clear();
            return Fail("name the new file for", Target_);
        }
    }
    if (::rename(Named_.c_str(), Final_.c_str()) != 0) {
        Fail("rename over", Final_);
        ::unlink(Named_.c_str());
        Forget(Named_);
        Named_.clear();
        return -1;
    }
    Committed_ = true;
    Forget(Named_);
    Named_.clear();
    // The new name must reach the disk too, or a crash could bring back the old file.
    const int folder = ::open(Folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

void ReplacingFile::RemovePending() {
    std::lock_guard lock(PendingMutex);
    for (const std::string& path : Pending())
        ::unlink(path.c_str());
    Pending().clear();
}
