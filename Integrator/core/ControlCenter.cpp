/*
 * Implements the control center's behaviour without Qt. Start must run first: it fixes the base
 * directory that every program path, log and help address is built from, then parses the launch
 * command line into the file to pass on and the plain-start flag. Button ids and menu numbers are
 * dispatched to actions that replace this process with another program of the suite, passing this
 * program's quoted path after RETURN_NAME, or that start a browser detached.
 */
#include "Integrator/core/ControlCenter.h"

#include <cerrno>
#include <filesystem>

#include "Integrator/core/IntegratorView.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/base/WebSite.h"

namespace {

constexpr std::size_t BASE_DIR_CAPACITY = 300;

}  // namespace

void ControlCenter::Start(std::string_view commandLine) {
    // Overwritten below with the full path once the base directory is known.
    ReturnName_ = Quoted(CONTROL_CENTER_PROGRAM);
    // An empty value is no more use than a missing one: programs would be looked up in "/".
    if (GetDirectory(3, BaseDir_, BASE_DIR_CAPACITY) != 0 || BaseDir_.empty()) {
        std::error_code ec;
        // With no stored directory, the current one is taken, the log is cleared and the directory
        // is stored so later starts find it.
        BaseDir_ = std::filesystem::current_path(ec).string();
        ClearLog();
        SetDirectory(3, BaseDir_);
    }
    DiagnosticLog::SetDirectory(BaseDir_);
    ReturnName_ = Quoted(ProgramPath(BaseDir_, CONTROL_CENTER_PROGRAM));
    CurrentFile_ = Quoted("");
    // ReadCommandLine may clear PlainStart_, which decides whether the log is cleared and an
    // update check runs.
    ReadCommandLine(commandLine);
    if (PlainStart_) {
        ClearLog();
        CheckForUpdate(UpdateTimeoutMilliseconds, UpdateValue_);
    }
}

void ControlCenter::HandleCommand(int command) {
    switch (command) {
        case COMMAND_EXIT:
            // View_ is null before the window registers and after it is destroyed.
            if (View_)
                View_->Close();
            break;
        case COMMAND_WEB_HELP:
            WebHelp();
            break;
        case COMMAND_ABOUT:
            if (View_)
                View_->ShowAbout();
            break;
        default:
            break;
    }
}

void ControlCenter::ButtonClicked(int id) {
    switch (id) {
        case BUTTON_LOAD_DATA:
            LoadData();
            break;
        case BUTTON_EXPLORE:
            Explore();
            break;
        case BUTTON_CLUSTER:
            Cluster();
            break;
        case BUTTON_VISUALIZE:
            Visualize();
            break;
        default:
            break;
    }
}

void ControlCenter::ReadCommandLine(std::string_view commandLine) {
    std::string token;
    std::size_t pos = 0;
    while (pos < commandLine.size()) {
        // Each call advances pos by what it consumed; an empty token means the input is exhausted.
        pos += GetQuotedToken(commandLine.substr(pos), token, LAUNCH_TOKEN_CAPACITY);
        if (token.empty())
            return;
        if (token == "CLEAR_LOG") {
            ClearLog();
        } else if (token == "MAP_FILE") {
            // A map trained just now, handed back with its mining file: "Visualize" opens it.
            std::string map;
            // MAP_FILE takes the next token as its value, and parsing then continues.
            pos += GetQuotedToken(commandLine.substr(pos), map, LAUNCH_PATH_CAPACITY);
            MapFile_ = map;
            PlainStart_ = false;
        } else if (token == "CURRENT_FILE") {
            std::string file;
            // CURRENT_FILE takes the next token and ends parsing, so anything after it is ignored.
            // Example: MAP_FILE m.map CURRENT_FILE x.csv sets both values and marks the start as
            // not plain.
            GetQuotedToken(commandLine.substr(pos), file, LAUNCH_PATH_CAPACITY);
            CurrentFile_ = Quoted(file);
            PlainStart_ = false;
            return;
        }
    }
}

void ControlCenter::StartProgram(const char* program, const std::vector<std::string>& args,
                                 const char* caption, bool logErrno) {
    // ReplaceProcess returns only when the start failed. errno is saved before any logging can
    // change it.
    Launcher_.ReplaceProcess(ProgramPath(BaseDir_, program), args);
    const int error = errno;
    if (logErrno)
        LogF("errno: %d\n", error);
    LogF("Integrator::MessageProcessor() _execl failure to %s\n", program);
    Messages().ShowMessage(std::string("Unable to load ") + program, caption);
}

void ControlCenter::LoadData() {
    // Only this action also logs errno when the start fails.
    StartProgram(BUILDER_PROGRAM, {Quoted("RETURN_NAME"), ReturnName_}, "Load Error", true);
}

void ControlCenter::Explore() {
    StartProgram(EXPLORER_PROGRAM,
                 {Quoted("RETURN_NAME"), ReturnName_, Quoted("CURRENT_FILE"), CurrentFile_},
                 "Error", false);
}

void ControlCenter::Visualize() {
    std::vector<std::string> args = {Quoted("RETURN_NAME"), ReturnName_};
    // The map is passed as CURRENT_FILE only when one was handed back. MapFile_ is kept unquoted
    // and quoted here, while CurrentFile_ is stored already quoted.
    if (!MapFile_.empty()) {
        args.push_back(Quoted("CURRENT_FILE"));
        args.push_back(Quoted(MapFile_));
    }
    StartProgram(VIEWER_PROGRAM, args, "Error", false);
}

// The map is trained in the suite's own window, on the file the explorer would open.
void ControlCenter::Cluster() {
    StartProgram(TRAINER_PROGRAM,
                 {Quoted("RETURN_NAME"), ReturnName_, Quoted("CURRENT_FILE"), CurrentFile_},
                 "Error", false);
}

void ControlCenter::WebHelp() {
    OpenInBrowser(HelpPageAddress(BaseDir_, "HelpHome.htm"), true);
}

void ControlCenter::OpenInBrowser(const std::string& address, bool logMissingBrowser) {
    std::string browser;
    // The browser comes from a stored setting of up to 400 characters; without one, nothing opens.
    if (GetDirectory(4, browser, 400) != 0 || browser.empty()) {
        if (logMissingBrowser) {
            WriteLog("Integrator::MessageProcessor() - Unable to get browser name.\n");
        }
        return;
    }
    // One argument, the address alone: without a shell, blanks around it would become part of
    // the address the browser is given.
    if (Launcher_.StartDetached(browser, {address}) != 0) {
        LogF("Integrator::MessageProcessor() - Unable to start browser %s (errno %d)\n",
             browser.c_str(), errno);
    }
}

std::string ControlCenter::WebSite() const {
    return SuiteWebSite(BaseDir_);
}
