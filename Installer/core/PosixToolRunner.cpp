/*
 * Finds tools on PATH and runs one as a child process, collecting its standard output. Find
 * supplies the full path that Run expects, since Run calls execv and does no search of its own.
 */
#include "Installer/core/PosixToolRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::string PosixToolRunner::Find(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (name.empty() || name.find('/') != std::string::npos || !path)
        return {};
    std::string dirs = path;
    std::size_t begin = 0;
    // The "<=" also visits an empty last entry: "/usr/bin::/bin" yields "/usr/bin", "" and "/bin",
    // and only the absolute ones are tried.
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(begin, end - begin);
        // An empty entry would mean the current directory: not a place to take tools from.
        if (!dir.empty() && dir[0] == '/') {
            const std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        begin = end + 1;
    }
    return {};
}

int PosixToolRunner::Run(const std::string& path, const std::vector<std::string>& args,
                         std::string& output) {
    output.clear();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the executed tool; dup2 clears the flag on descriptor
    // 1, so the tool keeps only its standard output copy.
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    // Flushing first stops buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        return -1;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        dup2(out[1], 1);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails; 127 becomes the status Run returns.
        _exit(127);
    }
    // The parent's write end must close, or read would never see end of file.
    close(out[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Keep reading past the limit so the tool never blocks on a full pipe.
        const std::size_t room = OUTPUT_LIMIT - output.size();
        output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A tool killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
