/*
 * Derives the installer's locations from the environment once, in FromEnvironment, and builds
 * every other path from the stored Home, IsRoot and DataHome. Typed directory text is turned into
 * a normalised absolute path. The desktop location is asked of an external helper through
 * ToolRunner, with a fallback below Home.
 */
#include "Installer/core/SetupPaths.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "Installer/core/ToolRunner.h"

namespace fs = std::filesystem;

namespace {

std::string HomeDirectory() {
    // HOME is used only when it is absolute; otherwise the password entry of the effective user is
    // used, and '/' is the last resort.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string WithoutTrailingSlashes(std::string path) {
    // A lone '/' is kept, so the root directory is never reduced to an empty string; '/home/u//'
    // becomes '/home/u'.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

SetupPaths SetupPaths::FromEnvironment() {
    SetupPaths p;
    p.Home = HomeDirectory();
    p.IsRoot = geteuid() == 0;
    // As root, XDG_DATA_HOME is ignored and the system-wide location is always used.
    if (p.IsRoot) {
        p.DataHome = "/usr/local/share";
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        p.DataHome = data;
    } else {
        p.DataHome = p.Home + "/.local/share";
    }
    return p;
}

std::string SetupPaths::DefaultInstallDir() const {
    return IsRoot ? "/opt/kolvane" : WithoutTrailingSlashes(Home) + "/.local/opt/kolvane";
}

std::string SetupPaths::DataDir(const std::string& installDir) {
    return installDir + "/data";
}

std::string SetupPaths::ExpandInstallDir(const std::string& text) const {
    std::string path = text;
    // Only '~' and '~/...' are expanded; '~user' is left as typed. Example: '~/apps/' with Home
    // '/home/u' becomes '/home/u/apps' after normalising and stripping the trailing slash.
    if (path == "~" || path.rfind("~/", 0) == 0)
        path = WithoutTrailingSlashes(Home) + path.substr(1);
    if (path.empty())
        return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // If the path cannot be made absolute, the expanded text is returned unnormalised.
    if (ec)
        return path;
    return WithoutTrailingSlashes(absolute.lexically_normal().string());
}

std::string SetupPaths::BrowseStart(const std::string& text) const {
    const std::string dir = ExpandInstallDir(text);
    if (dir.empty())
        return Home;
    // For '/home/u/apps' the browser starts in '/home/u'.
    return fs::path(dir).parent_path().string();
}

std::string SetupPaths::DesktopDir(ToolRunner& tools) const {
    const std::string tool = tools.Find("xdg-user-dir");
    if (!tool.empty()) {
        std::string out;
        if (tools.Run(tool, {"DESKTOP"}, out) == 0) {
            // The tool ends its answer with a newline. An answer that is relative, or that still
            // spans several lines once that is stripped, falls back to ~/Desktop.
            while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
                out.pop_back();
            if (!out.empty() && out[0] == '/' && out.find('\n') == std::string::npos)
                return WithoutTrailingSlashes(out);
        }
    }
    return WithoutTrailingSlashes(Home) + "/Desktop";
}
