#pragma once
#include <string>

#include "Installer/core/SetupPaths.h"

class FolderChooser;
class SetupView;
class ToolRunner;

// The installer's state machine and its install and uninstall steps. Pages: 1 welcome,
// 2 licence, 3 directory, 4 installing, 5 finished. Commands are the controls' numbers.
// Files come from the source directory (the release tree holding the programs, data/, help/
// and desktop/); settings go through the settings store; messages through Messages().
class Installer {
  public:
    enum Page { PAGE_WELCOME = 1, PAGE_LICENSE, PAGE_DIRECTORY, PAGE_INSTALLING, PAGE_FINISHED };
    enum Command {
        COMMAND_INSTALL = 1,
        COMMAND_UNINSTALL = 2,
        COMMAND_AGREE = 3,
        COMMAND_DECLINE = 4,
        COMMAND_EXIT = 5,
        COMMAND_OK = 6,
        COMMAND_CANCEL = 7,
        COMMAND_BROWSE = 8,
        COMMAND_DONE = 9,
    };
    static constexpr int EXIT_CODE = 1;
    static constexpr int OS_OTHER = 3;
    static constexpr std::size_t LICENSE_LIMIT = 10000;
    // The settings store reads directories into 300 characters with the terminator.
    static constexpr std::size_t DIRECTORY_LIMIT = 299;
    static constexpr const char* PROGRAMS[] = {"Kolvane",   "KvProfile", "KvBuilder", "KvViewer",
                                               "KvTrainer", "kvmine",    "Setup"};
    static constexpr const char* DEMO_FILES[] = {"demo.dat", "demo.mdf", "demo.ydf", "demo.bvf"};
    static constexpr const char* LICENSE_FILE = "license.txt";
    static constexpr const char* SHORTCUT_FILE = "Kolvane.desktop";
    // The applications menu's entry that starts the control center.
    static constexpr const char* MENU_ENTRY = "kolvane.desktop";
    static constexpr const char* MIME_PACKAGE = "kolvane-mime.xml";
    static constexpr const char* ICON_FILE = "kolvane.svg";

    Installer(SetupPaths paths, ToolRunner& tools, FolderChooser& folders);

    // Logs the OS class, takes the source directory and reads the licence from it.
    void Start(const std::string& sourceDir, const std::string& osRelease = "/etc/os-release");
    // Fills the directory box with the default installation directory and shows the welcome
    // page.
    void Attach(SetupView& view);
    // One control's command; commands that do not belong to the current page are ignored.
    void HandleCommand(int command);

    int State() const { return State_; }
    int OsClass() const { return OsClass_; }
    bool HasLicense() const { return HasLicense_; }
    const std::string& License() const { return License_; }
    const std::string& SourceDir() const { return SourceDir_; }
    const SetupPaths& Paths() const { return Paths_; }

    // Logs the system's name from an os-release file; every Linux is class 3.
    static int ReadOsClass(const std::string& osRelease);
    // The licence with each "!" turned into a line break, at most LICENSE_LIMIT characters.
    // -1 when the file cannot be opened.
    static int ReadLicense(const std::string& path, std::string& text);

    // The steps behind OK and behind a confirmed uninstall.
    int Install();
    void Uninstall();
    int CreateShortcut(const std::string& installDir);

  private:
    void ShowPage(int page);
    void Exit();
    void Browse();
    void BackToDirectoryPage(const std::string& typed);
    int PrepareDirectory(const std::string& dir);
    void CopyFiles(const std::string& installDir, const std::string& dataDir);
    void WriteAssociations(const std::string& installDir);
    void InstallDesktopFiles(const std::string& installDir);
    void UpdateDesktopDatabases();
    bool RemoveAssociation(const char* extension, const char* type, const char* entry);
    std::string ReadTemplate(const std::string& name) const;
    std::string ControlCenterEntry(const std::string& installDir) const;

    SetupPaths Paths_;
    ToolRunner& Tools_;
    FolderChooser& Folders_;
    SetupView* View_ = nullptr;
    int State_ = PAGE_WELCOME;
    int OsClass_ = OS_OTHER;
    bool HasLicense_ = false;
    std::string License_;
    std::string SourceDir_;
};
