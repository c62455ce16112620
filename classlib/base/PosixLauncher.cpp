/*
 * Runs programs with execv or execvp and no shell. StartDetached builds argv before forking so the
 * child allocates nothing, reaps its short-lived child at once, and learns whether the
 * grandchild's exec worked through a close-on-exec pipe.
 */
#include "classlib/base/PosixLauncher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace {

// argv for exec: the path, then the arguments, then null. The strings must outlive the call.
std::vector<char*> MakeArgv(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

bool ReadAll(int fd, void* out, std::size_t size) {
    auto* p = static_cast<char*>(out);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, p + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int PosixLauncher::ReplaceProcess(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv = MakeArgv(path, args);
    // Flushing keeps stdio output still buffered in this process from being lost when the image is
    // replaced; execv returns only on failure, with errno set.
    std::fflush(nullptr);
    execv(path.c_str(), argv.data());
    return -1;
}

int PosixLauncher::StartDetached(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv = MakeArgv(path, args);
    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    // Flushing before fork keeps buffered output from being written once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        const int saved = errno;
        close(report[0]);
        close(report[1]);
        errno = saved;
        return -1;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent may have other threads.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            int e = errno;
            (void)!write(report[1], &e, sizeof e);
            _exit(1);
        }
        if (grandchild > 0)
            _exit(0);
        execvp(path.c_str(), argv.data());
        int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    // The parent's write end must be closed, or the read below would never see end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    // End of file with nothing read, once a successful exec closed the last write end, means
    // success; a whole int is the errno of a failed fork or exec.
    const bool failed = ReadAll(report[0], &execError, sizeof execError);
    close(report[0]);
    if (failed) {
        errno = execError;
        return -1;
    }
    return 0;
}
