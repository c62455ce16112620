#pragma once
#include <string>
#include <string_view>

#include "classlib/base/Launcher.h"
#include "classlib/base/UpdateCheck.h"

// The control center without its window: what it does at start and what its buttons and menu
// commands start. Users see failures through Messages() and the log; the launcher is injected
// so tests see the exact program paths and arguments.
class ControlCenter {
  public:
    static constexpr const char* VERSION = "1.1.1126";
    // The maker's web site: a base address to which page paths are appended.
    static constexpr const char* WEB_SITE_KEY = "dorvale\\WebSite";

    explicit ControlCenter(Launcher& launcher) : Launcher_(launcher) {}

    // Everything before the window exists: base directory (the current directory when none is
    // set, then remembered), the command line and, on a plain start, the cleared log and the
    // update check (bounded by UpdateTimeoutMilliseconds).
    void Start(std::string_view commandLine);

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
    bool PlainStart() const { return PlainStart_; }
    const std::string& UpdateValue() const { return UpdateValue_; }

    int UpdateTimeoutMilliseconds = UPDATE_TIMEOUT_MILLISECONDS;

  private:
    void ReadCommandLine(std::string_view commandLine);
    void StartProgram(const char* program, const std::vector<std::string>& args,
                      const char* caption, bool logErrno);
    void OpenInBrowser(const std::string& address, bool logMissingBrowser);

    Launcher& Launcher_;
    std::string BaseDir_;
    std::string ReturnName_;
    std::string CurrentFile_ = "\"\"";
    bool PlainStart_ = true;
    std::string UpdateValue_;
};

// "file://" and the absolute path, with characters outside the unreserved set and '/'
// percent-encoded.
std::string FileUrl(std::string_view path);
