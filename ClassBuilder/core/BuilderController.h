#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/BuilderView.h"
#include "ClassBuilder/core/SampleDisplay.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/StoppableProgress.h"

class BuilderWindowView;
class CommandTarget;
class ImportJob;
class Launcher;
class Progress;

// Menu commands of the builder's window.
constexpr int COMMAND_OPEN_INPUT = 40003;
constexpr int COMMAND_CREATE_MINING_FILE = 40004;
constexpr int COMMAND_LOAD_DESCRIPTION = 40006;
constexpr int COMMAND_SAVE_DESCRIPTION = 40008;
constexpr int COMMAND_BUILDER_EXIT = 40009;
constexpr int COMMAND_BUILDER_HELP = 40013;

// The most characters a variable name may have: the profile's name field less its terminator
// (the layout and description files would hold more).
constexpr std::size_t MAX_PROFILE_NAME = 49;

// Everything the builder's window does apart from drawing and routing events: the menu and
// dialog commands, the variable dialog's show and store, the display's mouse and keyboard
// handling over the SampleDisplay arithmetic, the creation job and the way out. The window
// implements BuilderWindowView and forwards its events here.
class BuilderController : public BuilderView {
  public:
    enum class Key { Left, Right, Escape };

    explicit BuilderController(Launcher& launcher);
    ~BuilderController() override;
    BuilderController(const BuilderController&) = delete;
    BuilderController& operator=(const BuilderController&) = delete;

    // The program's start before the window exists: the log line, the base directory and the
    // command line ("RETURN_NAME").
    void Start(std::string_view commandLine);
    void SetView(BuilderWindowView* view);
    // Where the creation job shows its progress and posts its end; borrowed until Shutdown.
    // Either may be null.
    void SetJobPorts(Progress* progress, CommandTarget* target);
    // What the creation job and its scan report to: the display given to SetJobPorts with the
    // window's own stop. The program makes it the process-wide progress the scans use.
    Progress* JobProgress() { return &JobProgress_; }
    // Waits for the creation job and drops the file its scan fills (waiting for that scan).
    void Shutdown();
    // The dialog's client size and the display font's cell; places the display.
    void SetGeometry(int clientWidth, int clientHeight, int charWidth, int lineHeight);

    // Menu commands, dialog commands (control ids) and the creation job's 1024 and 1025.
    void HandleCommand(int command);
    void MouseMove(int x, int y);
    void MousePress(int x, int y);
    void MouseRelease(int x, int y);
    void KeyPress(Key key);
    // The scroll bar's new position; kept within the sample's width.
    void ScrollTo(int position);
    // The user asks to close the window. True when it may close now; while a creation job runs
    // the job is stopped as by Cancel (a partly written file is removed) and the window closes
    // when the job has reported its end, without the window thread waiting for it.
    bool MayClose();
    // The window is being closed by the user (not through "Exit").
    void Closing();

    // The dialog's operations on the current variable.
    void ShowVariable(int index) override;
    int StoreVariable();
    void NextVariable();
    void PreviousVariable();
    void MoveVariableWindow(int direction);

    DisplayScene Scene() const;

    Builder Session;
    SampleDisplay Display;

    bool RawFileOpen() const { return RawFileOpen_; }
    bool AddMode() const { return AddMode_; }
    bool DeleteMode() const { return DeleteMode_; }
    bool Dragging() const { return Dragging_; }
    int RedShift() const { return RedShift_; }
    const std::string& ReturnName() const { return ReturnName_; }
    const std::string& MiningFileName() const { return MiningFileName_; }
    const std::string& BaseDir() const { return BaseDir_; }
    // A creation job is writing its file, or its scan has not reported back yet.
    bool JobRunning() const;
    // Waits for the creation job's own thread (not for the scan it started).
    void WaitForJob() { Runner_.Wait(); }
    // The help page's address, when the window's help command opens it.
    std::string HelpAddress() const;

    // BuilderView: what the layout session reports.
    void FileOpened(const std::string& path) override;
    void SampleChanged(int lastLineLength) override;
    void LayoutChanged() override;

  private:
    bool NeedRawFile();
    void ParseAndShow();
    void SetModes(bool addMode, bool deleteMode);
    void SetDelimiter(char delimiter, int id);
    // A .csv, .tsv or .txt file that looks delimited opens in delimited mode.
    void TakeGuessedDelimiter();
    // The quoted-fields box: the user's choice, or until there is one, what the sample decided.
    bool QuotedFieldsTicked() const;
    void Redraw();
    int ScrollLimit() const;
    void UpdateScrollBar();
    void CreateMiningFile();
    void ScanDone(int command);
    void SaveLayout();
    void LoadLayout();
    void WarnAboutLoadedColumns();
    void Exit();
    // Stops a running creation job for the way out given; false when none runs.
    bool StopJobToLeave(int leaveCommand);
    void JobStopped();
    void LeaveIfPending();
    void Help();
    void StartDrag(int grabbed);

    Launcher& Launcher_;
    Progress* Progress_ = nullptr;
    CommandTarget* Target_ = nullptr;
    BuilderWindowView* View_ = nullptr;

    std::string BaseDir_;
    std::string ReturnName_;
    std::string MiningFileName_;
    bool RawFileOpen_ = false;
    bool AddMode_ = false;
    bool DeleteMode_ = false;
    bool Leaving_ = false;

    int Grabbed_ = -1;
    bool Dragging_ = false;
    int DragVariable_ = -1;
    int DragX_ = -1;
    int DragLeft_ = 0;
    int DragRight_ = 0;
    int RedShift_ = -1;

    // 0, or the command that leaves (COMMAND_BUILDER_EXIT, or 0 with CloseWhenStopped_) once
    // the stopped job has reported back.
    int LeaveWhenStopped_ = 0;
    bool CloseWhenStopped_ = false;

    Progress* JobDisplay_ = nullptr;
    StoppableProgress JobProgress_;
    JobRunner Runner_;
    std::unique_ptr<ImportJob> Job_;
};
