#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/base/JobRunner.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/SilentProgress.h"
#include "classlib/mining/FilterSequence.h"

class BdfFile;
class CommandTarget;
class Launcher;
class Profile;
class ProfileView;
class ThrottledProgress;

// The profile explorer without its widgets: the open mining file and its profile, the variable
// on the screen, the mining-variable choice, the filters, the scans and the commands. It writes
// to and reads from the screen only through ProfileView, talks to the user through Messages(),
// starts programs through the Launcher, and runs the filters (rescan, adjusted scan, write-back)
// as one job whose completion command the CommandTarget brings back to HandleCommand on the
// window thread.
class ProView {
  public:
    ProView(ProfileView& view, Launcher& launcher, CommandTarget* notify);
    ~ProView();
    ProView(const ProView&) = delete;
    ProView& operator=(const ProView&) = delete;

    // Program start: the help directory and the command line (already joined into one text).
    // Returns the file to open once the window exists, or an empty text.
    std::string Start(std::string_view commandLine);

    // The algorithms of the profile screen. OpenFile with an empty name asks for one; 1 when
    // a file was opened or the user cancelled the choice, 0 when the file could not be read.
    int OpenFile(const std::string& name);
    void LoadScreen();
    void ShowFilter();
    // 1 when the screen's input was refused (the user was told), else 0.
    int StoreFilter(int variable);
    int UnloadScreen(int variable);
    int RefreshVariableList();
    // Writes the mining-variable choice into the file's "KohSel" options; 1 without a
    // profile or when the option block has no room.
    int UpdateOptions();

    // Events of the profile screen.
    void Next();
    void Previous();
    void ListSelectionChanged();
    void ListDoubleClicked(int item);
    void MiningChoiceChanged();
    void ShowHint();

    // Menu commands and the filter job's completion commands (1024, 1025 with the job's
    // FilterSequence::Result as parameter, 1027).
    void HandleCommand(int command, long parameter = 0);
    // Exit and the window's close: whether the window may close now. During a scan it asks
    // whether to cancel the scan; the window then closes once the scan has stopped.
    bool MayClose();
    // After the window closed: starts the return program, replacing this process when it
    // starts. 0 without a return program, -1 when the start failed.
    int Leave();

    // State, for the window and the tests.
    int CurrentVariable() const { return CurrentVariable_; }
    int VariableCount() const;
    const std::vector<int>& MiningSelection() const { return MiningSelection_; }
    bool FiltersChanged() const { return FiltersChanged_; }
    bool ScanRunning() const { return ScanRunning_; }
    bool HasProfile() const { return Profile_ != nullptr; }
    Profile* GetProfile() const { return Profile_; }
    BdfFile* File() const { return File_.get(); }
    const std::string& CurrentFile() const { return CurrentFile_; }
    const std::string& ReturnName() const { return Request_.ReturnName; }
    const std::string& HelpDirectory() const { return HelpDirectory_; }
    // Waits for a scan still running (the window does before it goes away).
    void WaitForScan();

    static constexpr int MAX_NAME_LENGTH = 49;
    // How often a running scan's record count reaches the progress window.
    static constexpr std::chrono::milliseconds PROGRESS_INTERVAL{40};
    static constexpr const char* HELP_PAGE = "ProfileHome.htm";
    static constexpr const char* SELECTION_OPTION = "KohSel";

  private:
    void ReadCommandLine(std::string_view commandLine);
    void InitVars();
    void ShowReadError(int error);
    void FillNames();
    void ReadMiningSelection();
    void ShowVariable(int variable);
    void ShowNumeric(int variable);
    void ClearStatistics();
    void OfferRescanOfInterruptedUpdate();
    void ClearScreen();
    void Rescan();
    void UpdateFile();
    void Help();
    void ScanFailed(FilterSequence::Result result);
    void ScanEnded();
    void ScanDone();
    void ScanStopped(const char* message, bool messageFirst);
    void SetScanRunning(bool running);
    void MoveTo(int variable);

    ProfileView& View_;
    Launcher& Launcher_;
    CommandTarget* Notify_;
    LaunchRequest Request_;
    std::string HelpDirectory_;
    std::string CurrentFile_;
    std::unique_ptr<BdfFile> File_;
    Profile* Profile_ = nullptr;
    std::vector<int> MiningSelection_;
    int CurrentVariable_ = 0;
    bool ProfileLoaded_ = false;
    bool ScreenFilled_ = false;
    bool FiltersChanged_ = false;
    bool HintShown_ = false;
    bool ScanRunning_ = false;
    // Exit during a scan: the scan is told to stop, and the window closes when it has.
    bool CloseWhenStopped_ = false;
    bool LeaveNow_ = false;
    SilentProgress Silent_;
    std::unique_ptr<ThrottledProgress> Throttle_;
    // Last member: destroyed first, so a job still running finds the file and profile whole.
    JobRunner Jobs_;
};
