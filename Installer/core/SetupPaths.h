#pragma once
#include <string>

class ToolRunner;

// Where the installer puts things. User installs go below the home directory and the user's
// data directory; an install as root goes to /opt and the system's data directory.
class SetupPaths {
  public:
    std::string Home;      // the user's home directory
    bool IsRoot = false;   // running as root: system-wide locations
    std::string DataHome;  // base of applications/, mime/ and icons/

    // From $HOME (else the password entry), the effective user id and $XDG_DATA_HOME.
    static SetupPaths FromEnvironment();

    // ~/.local/opt/kolvane, or /opt/kolvane as root.
    std::string DefaultInstallDir() const;
    // The demonstration data's directory below the installation directory.
    static std::string DataDir(const std::string& installDir);
    // The directory text as the user typed it, made absolute: a leading "~" is the home
    // directory, a relative path is taken from the current directory, trailing slashes go.
    std::string ExpandInstallDir(const std::string& text) const;
    // Where the folder browser starts: the parent of the typed directory.
    std::string BrowseStart(const std::string& text) const;

    std::string ApplicationsDir() const { return DataHome + "/applications"; }
    std::string MimeDir() const { return DataHome + "/mime"; }
    std::string MimePackagesDir() const { return DataHome + "/mime/packages"; }
    std::string IconDir() const { return DataHome + "/icons/hicolor/scalable/apps"; }
    // The user's desktop: what `xdg-user-dir DESKTOP` says when the tool exists and answers
    // with an absolute path, else ~/Desktop.
    std::string DesktopDir(ToolRunner& tools) const;
};
