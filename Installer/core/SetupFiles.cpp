/*
 * Replaces files for the installer without ever leaving a partial target. Content is first written
 * to a side file next to the target, then renamed over it, and the side file is removed on any
 * failure. CopyTree walks a directory and hands each regular file to CopyFileReplacing. Every
 * failure path goes through Failed, which logs the error number and yields -1, so the
 * int-returning methods report only 0 or -1; ReadText reports success as a bool instead.
 */
#include "Installer/core/SetupFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "classlib/base/Routines.h"

namespace fs = std::filesystem;

namespace {

// The side file sits in the target's own directory, so the closing rename never crosses file
// systems and replaces the target in one step.
std::string SideFile(const std::string& target) {
    return target + ".kolvane-part";
}

}  // namespace

int SetupFiles::Failed(const std::error_code& ec) {
    LogF("CopyFile() returned error: %d\n", ec.value());
    return -1;
}

int SetupFiles::CopyFileReplacing(const std::string& source, const std::string& target) {
    std::error_code ec;
    // When target does not exist yet, equivalent reports an error in ec; the next call overwrites
    // ec, so that error is dropped.
    if (fs::equivalent(source, target, ec))
        return 0;
    // A source that exists but is not a regular file, such as a directory, leaves ec clear, hence
    // the explicit no_such_file_or_directory.
    if (!fs::is_regular_file(source, ec))
        return Failed(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
    const std::string side = SideFile(target);
    // A side file left behind by an earlier run is removed first; this call's own result in ec is
    // overwritten by copy_file.
    fs::remove(side, ec);
    fs::copy_file(source, side, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(side, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(side, ignored);
        return Failed(ec);
    }
    return 0;
}

int SetupFiles::WriteFileReplacing(const std::string& target, const std::string& text,
                                   unsigned permissions) {
    const std::string side = SideFile(target);
    std::error_code ec;
    fs::remove(side, ec);
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // Checked after close so that a failed flush of the buffered text also counts as an error.
        if (!out)
            ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec)
        fs::permissions(side, static_cast<fs::perms>(permissions), ec);
    if (!ec)
        fs::rename(side, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(side, ignored);
        // A directory that is not there is the likelier cause than the generic stream error.
        if (!fs::is_directory(fs::path(target).parent_path(), ignored))
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return Failed(ec);
    }
    return 0;
}

int SetupFiles::CopyTree(const std::string& source, const std::string& target) {
    std::error_code ec;
    fs::recursive_directory_iterator it(source, ec);
    if (ec)
        return Failed(ec);
    int result = 0;
    // An increment error is caught at the top of the next pass and ends the walk at once, unlike
    // per-entry failures, which only set result and carry on.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return Failed(ec);
        // Example: with source /r, the entry /r/bin/app gives relative bin/app, so the copy goes
        // to target/bin/app.
        const fs::path relative = it->path().lexically_relative(source);
        const fs::path to = fs::path(target) / relative;
        if (it->is_directory(ec)) {
            fs::create_directories(to, ec);
            if (ec)
                result = Failed(ec);
        } else if (it->is_regular_file(ec)) {
            // The error from creating the parent is not looked at; a parent that could not be made
            // shows up as a failed copy on the next line.
            fs::create_directories(to.parent_path(), ec);
            if (CopyFileReplacing(it->path().string(), to.string()) != 0)
                result = -1;
        }
    }
    return result;
}

int SetupFiles::RemoveFile(const std::string& path) {
    std::error_code ec;
    // symlink_status describes a link itself, so a symbolic link is removed rather than its
    // target, and a link to a directory is not refused as a directory.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || fs::is_directory(status) || !fs::exists(status))
        return -1;
    // remove returns false for a path that vanished in the meantime, which also yields -1.
    return fs::remove(path, ec) && !ec ? 0 : -1;
}

bool SetupFiles::ReadText(const std::string& path, std::string& text, std::size_t limit) {
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char buffer[4096];
    // Each read asks for a full buffer. The last, short read sets eof and fail but still has a
    // positive gcount; the next pass reads nothing and stops. Example: with limit 5000, the first
    // pass appends 4096 bytes and the second only 904 of the next block.
    while (text.size() < limit && in.read(buffer, sizeof buffer).gcount() > 0) {
        text.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(in.gcount()),
                                                  limit - text.size()));
    }
    // End of file and the fail bit left by the short read are normal here; only badbit, a real
    // read error, counts as failure.
    return !in.bad();
}
