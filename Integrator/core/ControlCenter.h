#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "classlib/base/Launcher.h"
#include "classlib/base/UpdateCheck.h"
#include "classlib/base/WebSite.h"

class IntegratorView;

// The control center without its window: what it does at start and what its buttons and menu
// commands do. Users see failures through Messages() and the log; the launcher is injected so
// tests see the exact program paths and arguments, and the window is reached only through
// IntegratorView.
class ControlCenter {
  public:
    static constexpr const char* VERSION = "1.1.1126";
    // The maker's web site: a base address to which page paths are appended.
    static constexpr const char* WEB_SITE_KEY = WEB_SITE_SETTING;
    // Picture button ids (their slots in the window's button table).
    static constexpr int BUTTON_LOAD_DATA = 1;
    static constexpr int BUTTON_EXPLORE = 2;
    static constexpr int BUTTON_CLUSTER = 3;
    static constexpr int BUTTON_VISUALIZE = 5;
    // Menu commands.
    static constexpr int COMMAND_WEB_HELP = 40001;
    static constexpr int COMMAND_EXIT = 40002;
    static constexpr int COMMAND_ABOUT = 40006;

    explicit ControlCenter(Launcher& launcher) : Launcher_(launcher) {}

    // Everything before the window exists: base directory (the current directory when none is
    // set, then remembered) handed to the log, the command line and, on a plain start, the
    // cleared log and the update check (bounded by UpdateTimeoutMilliseconds).
    void Start(std::string_view commandLine);

    // The window that shows this control center; null while there is none.
    void SetView(IntegratorView* view) { View_ = view; }
    // A menu command; other numbers do nothing.
    void HandleCommand(int command);
    // The action of the picture button with this id; other ids do nothing.
    void ButtonClicked(int id);

    // The button and menu actions. A failed program start shows its message and returns;
    // a successful one does not return.
    void LoadData();
    void Explore();
    void Visualize();
    void Cluster();
    void WebHelp();

    // The site's base address: the WEB_SITE_KEY setting, else the help pages installed below
    // the base directory, else those of the source tree, as a file URL.
    std::string WebSite() const;

    const std::string& BaseDir() const { return BaseDir_; }
    const std::string& ReturnName() const { return ReturnName_; }
    const std::string& CurrentFile() const { return CurrentFile_; }
    // The map handed back with "MAP_FILE" (unquoted), empty without one.
    const std::string& MapFile() const { return MapFile_; }
    bool PlainStart() const { return PlainStart_; }
    const std::string& UpdateValue() const { return UpdateValue_; }

    int UpdateTimeoutMilliseconds = UPDATE_TIMEOUT_MILLISECONDS;

  private:
    void ReadCommandLine(std::string_view commandLine);
    void StartProgram(const char* program, const std::vector<std::string>& args,
                      const char* caption, bool logErrno);
    void OpenInBrowser(const std::string& address, bool logMissingBrowser);

    Launcher& Launcher_;
    IntegratorView* View_ = nullptr;
    std::string BaseDir_;
    std::string ReturnName_;
    std::string CurrentFile_ = "\"\"";
    std::string MapFile_;
    bool PlainStart_ = true;
    std::string UpdateValue_;
};
