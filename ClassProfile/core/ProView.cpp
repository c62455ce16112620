/*
 * Drives the profile screen of one open file. It opens the file and its profile, shows one
 * variable at a time, writes what the user edited back into the profile before moving on, and runs
 * the rescan as a background job. LoadScreen and ShowVariable fill the controls from
 * CurrentVariable_. UnloadScreen reads them back and may refuse; a refusal abandons the move and
 * keeps the old variable selected. ScanRunning_ blocks opening, moving and the file commands while
 * the job runs, and the job's end comes back as a posted command through HandleCommand.
 */
#include "ClassProfile/core/ProView.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "ClassProfile/core/ProfileLayout.h"
#include "ClassProfile/core/ProfileTexts.h"
#include "ClassProfile/core/ProfileView.h"
#include "ClassProfile/core/ThrottledProgress.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/FileChooser.h"
#include "classlib/base/Launcher.h"
#include "classlib/base/Options.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/base/WebSite.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/FilterSequence.h"
#include "classlib/mining/MiningFile.h"
#include "classlib/mining/MiningVariables.h"
#include "classlib/mining/Profile.h"

using namespace ProfileControls;

namespace {

// This is the capacity handed to every GetDirectory lookup of a directory.
constexpr int DIRECTORY_CAPACITY = 300;
// The limit quoted in the comment warning is one less than PROFILE_COMMENTS_SIZE.
constexpr int COMMENTS_LIMIT = PROFILE_COMMENTS_SIZE - 1;

void ShowProgressWindow(bool show) {
    // Without a progress display there is nothing to show or hide.
    if (Progress* progress = CurrentProgress())
        progress->MakeVisible(show ? 1 : 0);
}

std::string CurrentDirectory() {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    // When the current path cannot be read, the relative "." is returned.
    return ec ? std::string(".") : dir;
}

}  // namespace

ProView::ProView(ProfileView& view, Launcher& launcher, CommandTarget* notify)
    : View_(view), Launcher_(launcher), Notify_(notify) {}

ProView::~ProView() {
    // The destructor blocks until a running job ends, because that job holds raw pointers to the
    // file and to the throttle this object owns.
    WaitForScan();
}

void ProView::WaitForScan() {
    Jobs_.Wait();
}

int ProView::VariableCount() const {
    return Profile_ ? Profile_->GetVariableCount() : 0;
}

std::string ProView::Start(std::string_view commandLine) {
    std::string base;
    // A failed or empty lookup falls back to the working directory, and the help directory is then
    // built from that base.
    if (GetDirectory(3, base, DIRECTORY_CAPACITY) != 0 || base.empty()) {
        LogF("Profile(): Unable to find key: %s\n", "dorvale\\dir");
        base = CurrentDirectory();
    }
    HelpDirectory_ = SuiteWebSite(base) + "/Help";
    // Request_ is filled here before FileToOpen picks the file from the same command line.
    ReadCommandLine(commandLine);
    return FileToOpen(commandLine, Request_);
}

void ProView::ReadCommandLine(std::string_view commandLine) {
    // Up to the first empty token; the file named by "CURRENT_FILE" ends the reading, so what
    // follows it never changes the return program.
    Request_ = LaunchRequest();
    std::string token;
    std::size_t pos = 0;
    for (;;) {
        // pos advances by the count GetQuotedToken returns, so each round reads the next token.
        pos += GetQuotedToken(commandLine.substr(pos), token, LAUNCH_PATH_CAPACITY);
        if (token.empty())
            return;
        if (token == "RETURN_NAME") {
            Request_.Recognised = true;
            // The value after RETURN_NAME is consumed here, so it is never read as a keyword on
            // the next round; unknown tokens are skipped.
            pos +=
                GetQuotedToken(commandLine.substr(pos), Request_.ReturnName, LAUNCH_PATH_CAPACITY);
        } else if (token == "CURRENT_FILE") {
            Request_.Recognised = true;
            GetQuotedToken(commandLine.substr(pos), Request_.CurrentFile, LAUNCH_PATH_CAPACITY);
            return;
        } else if (token == "DEBUG") {
            Request_.Recognised = true;
            Request_.Debug = true;
        }
    }
}

// ---- Opening a file ----

int ProView::OpenFile(const std::string& name) {
    // The result is 0 only when the chosen file could not be read. A running scan, a cancelled
    // choice or a successful open all return 1.
    if (ScanRunning_)
        return 1;
    std::string directory;
    GetDirectory(1, directory, DIRECTORY_CAPACITY);
    std::error_code ec;
    // A relative name (a command line typed in a shell) means the directory it was typed in,
    // which stops being the current one below.
    std::string path = name;
    if (!path.empty()) {
        // The name is made absolute while the old current directory still applies.
        const std::filesystem::path whole = std::filesystem::absolute(path, ec);
        if (!ec)
            path = whole.string();
    }
    if (!directory.empty())
        std::filesystem::current_path(directory, ec);

    if (path.empty()) {
        path = (directory.empty() ? CurrentDirectory() : directory) + "/*.ydf";
        // A cancelled choice returns before anything is closed, so the file already open stays
        // loaded.
        if (SelectFile("*.ydf", path, "FILE_MUST_EXIST") == 0)
            return 1;
    }

    // The old file and everything shown from it go before the new file opens, so a failed open
    // leaves no file loaded at all.
    File_.reset();
    InitVars();

    auto file = std::make_unique<BdfFile>(path);
    const int error = file->Open();
    if (error != 0) {
        ShowReadError(error);
        return 0;
    }
    // File_ takes the reader only after Open succeeded.
    File_ = std::move(file);
    Profile_ = File_->GetProfile();
    // Records a rescan deleted stay deleted in the file; the count shows them from the start.
    MiningFile::RecordCounts counts;
    // When the count fails, the profile keeps the deleted count it was read with.
    if (MiningFile::CountRecords(*File_, counts) == 0)
        Profile_->SetDeletedCount(counts.Deleted);
    FillNames();
    View_.SetText(FILE_NAME, path);
    // The first variable is selected only for a valid profile that has variables; CurrentVariable_
    // is already 0 from InitVars.
    if (Profile_->GetValidProfile() == 1 && VariableCount() > 0)
        View_.SelectVariable(0);

    CurrentFile_ = path;
    // The chooser does not move the current directory: remember the file's own directory as
    // the place to start the next choice.
    const std::string chosenDirectory = std::filesystem::absolute(path, ec).parent_path().string();
    // Directory slot 1 is written only when the file's directory differs from the stored one.
    if (!ec && !chosenDirectory.empty() && chosenDirectory != directory)
        SetDirectory(1, chosenDirectory);

    // MiningSelection_ must be sized before RefreshVariableList indexes it. ScreenFilled_ is still
    // false from InitVars, so the UnloadScreen inside stores nothing from the cleared controls.
    ReadMiningSelection();
    RefreshVariableList();
    ProfileLoaded_ = true;
    LoadScreen();
    OfferRescanOfInterruptedUpdate();
    return 1;
}

// A file whose last filter was interrupted holds records marked by two sets of filters and a
// profile of neither; the statistics shown are not to be trusted until the filter runs again.
void ProView::OfferRescanOfInterruptedUpdate() {
    // Without an open file, or for a file not marked as mid-filter, there is nothing to ask.
    if (!File_ || File_->GetUpdateMark() != BDF_MARK_FILTERING)
        return;
    const std::string question =
        std::string("File: ") + CurrentFile_ + ": " + BDF_INTERRUPTED_MESSAGE + ".\nRescan it now?";
    if (Messages().Ask(question, "Query:", AskButtons::YesNo) == Answer::Yes)
        Rescan();
}

void ProView::InitVars() {
    // Plots close first because they borrow the profile that is dropped on the next line.
    View_.ClosePlots();
    Profile_ = nullptr;
    MiningSelection_.clear();
    CurrentVariable_ = 0;
    ProfileLoaded_ = false;
    ScreenFilled_ = false;
    FiltersChanged_ = false;
    HintShown_ = false;
    CurrentFile_.clear();
    View_.SetVariableItems({});
    View_.SetText(FILE_NAME, "");
    // ClearScreen empties the controls while HintShown_ and the other flags above start again for
    // the next file.
    ClearScreen();
    View_.ShowFilterWindow(false);
    View_.ShowStringsWindow(false);
}

void ProView::ClearScreen() {
    // Nothing of a file that is no longer open stays on the screen.
    ClearStatistics();
    for (int id : {NAME, DESCRIPTION, TYPE, DELETED, DELETED_PERCENT, PROCESS_ID, COMMENTS,
                   REFERENCE, REC_COUNT, SUBSTITUTED, SUBSTITUTED_PERCENT})
        View_.SetText(id, "");
    View_.SetMiningChoices({}, -1);
}

// The message is cut to fit 120 bytes if the error number is long.
void ProView::ShowReadError(int error) {
    LogF("Proview::OpenFile() - Read of BDF File failed. Error = %d\n", error);
    char text[120];
    std::snprintf(text, sizeof text, "Unable to read the profile in this file.  Error code =  %d",
                  error);
    Messages().ShowMessage(text, "Read Error");
}

void ProView::FillNames() {
    std::vector<std::string> names;
    for (int i = 0; i < VariableCount(); ++i)
        names.push_back(Profile_->GetName(i));
    View_.SetVariableItems(names);
}

void ProView::ReadMiningSelection() {
    // Every flag starts at 0, then each index MiningVariables::Read returns is set to 1.
    MiningSelection_.assign(VariableCount(), 0);
    for (int v : MiningVariables::Read(*File_, *Profile_))
        MiningSelection_[v] = 1;
}

// ---- The profile screen ----

void ProView::LoadScreen() {
    // Without a profile or variables nothing is shown and ScreenFilled_ is left unchanged.
    if (!Profile_ || VariableCount() == 0)
        return;
    if (CurrentVariable_ < 0) {
        WriteLog("ProView::LoadScreen() entered with Current line < 0\n");
        return;
    }
    // From here on UnloadScreen reads the controls back into the profile.
    ScreenFilled_ = true;
    ShowVariable(CurrentVariable_);
}

void ProView::ShowVariable(int v) {
    const Profile& p = *Profile_;
    // Deleted and substituted percentages are both taken against this line count.
    const long lines = p.GetLineCount();
    View_.SetText(NAME, p.GetName(v));
    View_.SetText(DESCRIPTION, p.GetDescription(v));
    View_.SetText(TYPE, ProfileTexts::TypeName(p.GetType(v)));
    View_.SetText(DELETED, ProfileTexts::Count(p.GetDeletedCount()));
    View_.SetText(DELETED_PERCENT, ProfileTexts::Percent(p.GetDeletedCount(), lines));
    View_.SetText(PROCESS_ID, ProfileTexts::Count(p.GetProcessID()));
    View_.SetText(COMMENTS, p.GetComments());
    View_.SetText(REFERENCE, p.GetReference());
    View_.SetText(REC_COUNT, ProfileTexts::Count(lines));
    View_.SetText(SUBSTITUTED, ProfileTexts::Count(p.GetLinesSubstituted(v)));
    View_.SetText(SUBSTITUTED_PERCENT, ProfileTexts::Percent(p.GetLinesSubstituted(v), lines));

    // A numeric variable gets statistics and the filter box. Any other variable gets "--" as its
    // only mining choice and empty statistics.
    if (Profile::IsNumeric(p.GetType(v))) {
        ShowNumeric(v);
        return;
    }
    View_.SetMiningChoices({"--"}, 0);
    ClearStatistics();
    View_.ShowFilterWindow(false);
    // Only 'C' variables list their category strings; every other non-numeric type hides the
    // strings window.
    if (p.GetType(v) != 'C') {
        View_.ShowStringsWindow(false);
        return;
    }
    std::vector<std::string> values;
    for (int number = 0; number < p.GetCategoryCount(v); ++number) {
        const auto text = p.GetCategoryText(v, number);
        // A missing category text ends the list there, while the variation count still uses
        // GetCategoryCount.
        if (!text) {
            WriteLog("ProView::LoadScreen - CharPtr is NULL\n");
            break;
        }
        values.push_back(*text);
    }
    View_.SetStrings(ProfileTexts::Variations(p.GetCategoryCount(v)),
                     ProfileTexts::QuotedSorted(std::move(values)));
    View_.ShowStringsWindow(true);
}

void ProView::ShowNumeric(int v) {
    const Profile& p = *Profile_;
    // Choice index 1 is "Yes".
    View_.SetMiningChoices({"No", "Yes"}, MiningSelection_[v] ? 1 : 0);
    View_.SetText(BASE_STD_DEV, ProfileTexts::Statistic(p.GetBaseStdDev(v)));
    View_.SetText(BASE_MEAN, ProfileTexts::Statistic(p.GetBaseMean(v)));
    View_.SetText(BASE_VARIANCE, ProfileTexts::Statistic(p.GetBaseVariance(v)));
    View_.SetText(ADJ_STD_DEV, ProfileTexts::Statistic(p.GetAdjStdDev(v)));
    View_.SetText(ADJ_MEAN, ProfileTexts::Statistic(p.GetAdjMean(v)));
    View_.SetText(ADJ_VARIANCE, ProfileTexts::Statistic(p.GetAdjVariance(v)));
    View_.SetText(MISSING, ProfileTexts::WideCount(p.GetMissingCount(v)));
    View_.SetText(INVALID, ProfileTexts::WideCount(p.GetInvalidCount(v)));
    View_.ShowStringsWindow(false);
    View_.ShowFilterWindow(true);
    ShowFilter();
    // 'I' variables show the integer extremes, and every other numeric type shows the real ones.
    if (p.GetType(v) == 'I') {
        View_.SetText(BASE_MAXIMUM, ProfileTexts::IntExtreme(p.GetBaseMaxInt(v)));
        View_.SetText(BASE_MINIMUM, ProfileTexts::IntExtreme(p.GetBaseMinInt(v)));
        View_.SetText(ADJ_MAXIMUM, ProfileTexts::IntExtreme(p.GetAdjMaxInt(v)));
        View_.SetText(ADJ_MINIMUM, ProfileTexts::IntExtreme(p.GetAdjMinInt(v)));
    } else {
        View_.SetText(BASE_MAXIMUM, ProfileTexts::RealExtreme(p.GetBaseMaxReal(v)));
        View_.SetText(BASE_MINIMUM, ProfileTexts::RealExtreme(p.GetBaseMinReal(v)));
        View_.SetText(ADJ_MAXIMUM, ProfileTexts::RealExtreme(p.GetAdjMaxReal(v)));
        View_.SetText(ADJ_MINIMUM, ProfileTexts::RealExtreme(p.GetAdjMinReal(v)));
    }
}

void ProView::ClearStatistics() {
    for (int id : {BASE_STD_DEV, BASE_MEAN, BASE_VARIANCE, ADJ_STD_DEV, ADJ_MEAN, ADJ_VARIANCE,
                   BASE_MAXIMUM, BASE_MINIMUM, ADJ_MAXIMUM, ADJ_MINIMUM, MISSING, INVALID})
        View_.SetText(id, "");
}

void ProView::ShowFilter() {
    // The filter shown is always that of CurrentVariable_.
    const int v = CurrentVariable_;
    View_.SetText(BELOW_LIMIT, ProfileTexts::Limit(Profile_->GetFilterBelow(v)));
    View_.SetText(ABOVE_LIMIT, ProfileTexts::Limit(Profile_->GetFilterAbove(v)));
    // A switch shows as checked only when its value is 1.
    View_.SetCheck(LESS_THAN, Profile_->GetFilterBelowSwitch(v) == 1);
    View_.SetCheck(GREATER_THAN, Profile_->GetFilterAboveSwitch(v) == 1);
    const char action = Profile_->GetFilterAction(v);
    // For any other action neither box is checked.
    View_.SetCheck(USE_MEAN, action == 'M');
    View_.SetCheck(DELETE_RECORD, action == 'D');
}

int ProView::StoreFilter(int v) {
    // A box still showing the stored limit as ShowFilter wrote it keeps the limit exactly: its
    // six decimals would otherwise change a limit nobody touched.
    auto readLimit = [this](int control, double stored) {
        std::string text = View_.GetText(control);
        std::string shown = ProfileTexts::Limit(stored);
        // Both sides are trimmed at both ends, so blanks typed around an untouched limit do not
        // count as a change.
        if (CleanBack(CleanFront(text)) == CleanBack(CleanFront(shown)))
            return stored;
        FiltersChanged_ = true;
        return ProfileTexts::ReadLimit(text);
    };
    const double above = readLimit(ABOVE_LIMIT, Profile_->GetFilterAbove(v));
    const double below = readLimit(BELOW_LIMIT, Profile_->GetFilterBelow(v));
    // The limits and switches are written before the range check below, so a refused store still
    // leaves them in the profile.
    Profile_->SetFilterAbove(v, above);
    Profile_->SetFilterBelow(v, below);

    const int aboveOn = View_.GetCheck(GREATER_THAN) ? 1 : 0;
    const int belowOn = View_.GetCheck(LESS_THAN) ? 1 : 0;
    if (aboveOn != Profile_->GetFilterAboveSwitch(v) ||
        belowOn != Profile_->GetFilterBelowSwitch(v))
        FiltersChanged_ = true;
    Profile_->SetFilterAboveSwitch(v, aboveOn);
    Profile_->SetFilterBelowSwitch(v, belowOn);

    // This applies only when both switches are on; equal limits are refused too, e.g. below 10
    // with above 10.
    if (aboveOn == 1 && belowOn == 1 && !(above > below)) {
        Messages().ShowMessage("Warning: Minimum value must be less than Maximum value.",
                               "Warning");
        return 1;
    }
    char action = Profile_->GetFilterAction(v);
    // Use Mean wins when both boxes are checked, and with neither the stored action stays.
    if (View_.GetCheck(USE_MEAN))
        action = 'M';
    else if (View_.GetCheck(DELETE_RECORD))
        action = 'D';
    if (action != Profile_->GetFilterAction(v)) {
        FiltersChanged_ = true;
        Profile_->SetFilterAction(v, action);
    }
    return 0;
}

int ProView::UnloadScreen(int v) {
    // The result is 0, with nothing stored, before the first LoadScreen, without a profile, or for
    // an index out of range. A result of 1 means a refusal the user has been told of; nothing
    // after the refusing check is stored.
    if (!ScreenFilled_ || !Profile_ || v < 0 || v >= VariableCount())
        return 0;
    const bool numeric = Profile::IsNumeric(Profile_->GetType(v));
    // Filters exist for numeric variables only: a range filter on text would end the rescan.
    if (numeric && StoreFilter(v) != 0)
        return 1;

    const std::string name = View_.GetText(NAME);
    const bool mining = numeric && View_.MiningChoice() > 0;
    // This is checked before MiningSelection_ changes, and on refusal the control is set back to
    // the stored choice.
    if (mining && name.size() > Options::MAX_VALUE_LENGTH) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "A mining variable's name is limited to %zu characters.\nShorten the name "
                      "or choose No.",
                      Options::MAX_VALUE_LENGTH);
        Messages().ShowMessage(text, "Warning");
        View_.SelectMiningChoice(MiningSelection_[v] ? 1 : 0);
        return 1;
    }
    MiningSelection_[v] = mining ? 1 : 0;

    std::string processId = View_.GetText(PROCESS_ID);
    errno = 0;
    // Text that is not all digits gives -1, which fails the range check. A number like 3000000000
    // passes the digit test but exceeds INT_MAX, and errno catches an overflow of strtoll itself.
    const long long id =
        IsDigitString(processId) == 0 ? std::strtoll(processId.c_str(), nullptr, 10) : -1;
    if (id < 0 || id > INT_MAX || errno != 0) {
        Messages().ShowMessage("Process ID must be all digits and \rcontain no embedded spaces",
                               "Warning");
        return 1;
    }
    Profile_->SetProcessID(int(id));

    // The reference and description are stored before the comment and name checks, so a refused
    // comment or name still keeps them.
    Profile_->SetReference(View_.GetText(REFERENCE));
    Profile_->SetDescription(v, View_.GetText(DESCRIPTION));
    // A non-zero result from SetComments means the text did not fit.
    if (Profile_->SetComments(View_.GetText(COMMENTS)) != 0) {
        char text[80];
        std::snprintf(text, sizeof text, "Comment field limited to %d Characters", COMMENTS_LIMIT);
        Messages().ShowMessage(text, "Warning");
        return 1;
    }
    if (name.size() > std::size_t(MAX_NAME_LENGTH)) {
        char text[80];
        std::snprintf(text, sizeof text, "Variable name limited to %d Characters", MAX_NAME_LENGTH);
        Messages().ShowMessage(text, "Warning");
        return 1;
    }
    // Names pick the mining variables with letter case ignored, and the file must stay
    // readable: another entry's name (the Cluster column's too) is refused now, not at saving.
    // A name left as it was is never refused, so a file that came with a clash stays workable.
    for (int k = 0; name != Profile_->GetName(v) && k < Profile_->GetEntryCount(); ++k) {
        if (k != v && strcasecmp(Profile_->GetName(k).c_str(), name.c_str()) == 0) {
            Messages().ShowMessage(
                "Index: " + std::to_string(v) + " Duplicate Variable Name: " + name, "Warning");
            return 1;
        }
    }
    Profile_->SetName(v, name);
    return 0;
}

int ProView::RefreshVariableList() {
    if (!Profile_)
        return 0;
    // previous is the variable the screen still shows, and selected is the list's new choice.
    const int previous = CurrentVariable_;
    const int selected = View_.SelectedVariable();
    // With no selection nothing is stored and 0 is returned.
    if (selected < 0)
        return 0;
    CurrentVariable_ = selected;
    if (UnloadScreen(previous) != 0) {
        // The screen still shows the variable whose input was refused.
        CurrentVariable_ = previous;
        View_.SelectVariable(previous);
        return 1;
    }
    const int current = CurrentVariable_;
    const bool numericCurrent = Profile::IsNumeric(Profile_->GetType(current));
    std::vector<std::string> items;
    for (int i = 0; i < VariableCount(); ++i) {
        const bool numeric = Profile::IsNumeric(Profile_->GetType(i));
        // A non-numeric current variable shows no correlations. With a numeric current variable,
        // non-numeric items show no mining mark, and numeric ones show their correlation with the
        // current variable.
        if (!numericCurrent)
            items.push_back(
                ProfileTexts::ListItem(MiningSelection_[i], Profile_->GetName(i), false, 0));
        else if (!numeric)
            items.push_back(ProfileTexts::ListItem(false, Profile_->GetName(i), false, 0));
        else
            items.push_back(ProfileTexts::ListItem(MiningSelection_[i], Profile_->GetName(i), true,
                                                   Profile_->GetCorrelation(i, current)));
    }
    View_.SetVariableItems(items);
    // The selection is set again after the items are replaced.
    View_.SelectVariable(current);
    return 0;
}

int ProView::UpdateOptions() {
    if (!Profile_)
        return 1;
    std::vector<int> chosen;
    for (int i = 0; i < VariableCount(); ++i) {
        // Only flags equal to 1 count as chosen.
        if (MiningSelection_[i] == 1)
            chosen.push_back(i);
    }
    // Checked on a copy first: a choice the option block cannot hold changes nothing.
    if (!MiningVariables::Fits(*File_, *Profile_, chosen)) {
        Messages().ShowMessage("The mining variables chosen do not fit the file's option block.",
                               "Warning");
        return 1;
    }
    // A failed store returns 1, like a choice that does not fit, but shows no message.
    return MiningVariables::Store(*File_, *Profile_, chosen) == 0 ? 0 : 1;
}

// ---- Events of the profile screen ----

void ProView::MoveTo(int variable) {
    // The current variable is stored first, and a refusal keeps the screen where it is.
    if (UnloadScreen(CurrentVariable_) != 0)
        return;
    CurrentVariable_ = variable;
    LoadScreen();
    View_.SelectVariable(variable);
    RefreshVariableList();
}

void ProView::Next() {
    // Moving stops at the last variable and does not wrap around.
    if (ProfileLoaded_ && !ScanRunning_ && CurrentVariable_ < VariableCount() - 1)
        MoveTo(CurrentVariable_ + 1);
}

void ProView::Previous() {
    if (ProfileLoaded_ && !ScanRunning_ && CurrentVariable_ > 0)
        MoveTo(CurrentVariable_ - 1);
}

void ProView::ListSelectionChanged() {
    if (!ProfileLoaded_ || ScanRunning_)
        return;
    // The screen reloads only when the old variable's store succeeded.
    if (RefreshVariableList() == 0)
        LoadScreen();
}

void ProView::ListDoubleClicked(int item) {
    // Only a double click on the current item of a numeric variable flips the choice. The flipped
    // control is then stored by the UnloadScreen inside RefreshVariableList.
    if (!ProfileLoaded_ || ScanRunning_ || item != CurrentVariable_)
        return;
    if (!Profile::IsNumeric(Profile_->GetType(item)))
        return;
    View_.SelectMiningChoice(View_.MiningChoice() > 0 ? 0 : 1);
    RefreshVariableList();
}

void ProView::MiningChoiceChanged() {
    if (!ProfileLoaded_ || ScanRunning_ || CurrentVariable_ >= VariableCount())
        return;
    const int choice = View_.MiningChoice() > 0 ? 1 : 0;
    // The hint is posted at most once per opened file (InitVars clears HintShown_), and only when
    // the choice differs from the stored one.
    if (choice != MiningSelection_[CurrentVariable_] && !HintShown_) {
        HintShown_ = true;
        View_.PostHint();
    }
    RefreshVariableList();
}

void ProView::ShowHint() {
    Messages().ShowMessage(
        "You can also select/deselect mining variables\nby double clicking on the variable name",
        "Note");
}

// ---- Commands ----

void ProView::HandleCommand(int command, long parameter) {
    switch (command) {
        case OPEN_FILE:
            OpenFile("");
            break;
        case UPDATE_FILE:
            UpdateFile();
            break;
        case RESCAN_FILE:
        // Both commands start the same rescan.
        case RESCAN:
            Rescan();
            break;
        case HELP:
            Help();
            break;
        case COMMAND_SCAN_DONE:
            // ScanEnded runs after each way a job can end, so a pending close happens only once
            // that end has been shown.
            ScanDone();
            ScanEnded();
            break;
        case COMMAND_SCAN_FAILED:
            ScanFailed(FilterSequence::Result(parameter));
            ScanEnded();
            break;
        case COMMAND_RESCAN_FAILED:
            ScanStopped("Rescan Action Canceled", false);
            ScanEnded();
            break;
        default:
            break;
    }
}

void ProView::SetScanRunning(bool running) {
    ScanRunning_ = running;
    View_.SetScanRunning(running);
}

void ProView::Rescan() {
    if (!Profile_ || ScanRunning_)
        return;
    // The screen is stored before the rescan, so edits on the current variable take part in it.
    if (UnloadScreen(CurrentVariable_) != 0)
        return;
    // The mining-variable choice goes back with the new statistics, so a rescan never leaves
    // the file with a choice other than the one on the screen.
    if (UpdateOptions() != 0) {
        WriteLog("Proview(): failure on UpdateOptions\n");
        return;
    }
    Progress* display = CurrentProgress();
    // A new throttle is made for each rescan, writing to Silent_ when there is no display, and
    // MayClose cancels the job through it.
    Throttle_ =
        std::make_unique<ThrottledProgress>(display ? *display : Silent_, PROGRESS_INTERVAL);
    Progress* progress = Throttle_.get();
    ShowProgressWindow(true);
    SetScanRunning(true);
    // Rescan, adjusted scan and the write-back run as one job under the file's update lock;
    // the window hears of its end by command: 1024 done, 1027 the rescan stopped, 1025 the
    // adjusted scan stopped or the sequence could not run (the parameter says why).
    BdfFile* file = File_.get();
    // The job and its callback capture raw pointers rather than this. The file and throttle must
    // outlive the job, which the waits in Leave and the destructor ensure.
    CommandTarget* notify = Notify_;
    Jobs_.Start([file, progress] { return int(FilterSequence::Run(*file, progress)); },
                [notify](int result) {
                    // Without a target the result is dropped.
                    if (!notify)
                        return;
                    const auto r = FilterSequence::Result(result);
                    // Done becomes COMMAND_SCAN_DONE and RescanStopped becomes
                    // COMMAND_RESCAN_FAILED. Any other result becomes COMMAND_SCAN_FAILED with the
                    // result as parameter, which HandleCommand turns back into a Result for
                    // ScanFailed.
                    const int command = r == FilterSequence::Result::Done ? COMMAND_SCAN_DONE
                                        : r == FilterSequence::Result::RescanStopped
                                            ? COMMAND_RESCAN_FAILED
                                            : COMMAND_SCAN_FAILED;
                    notify->PostCommand(command, result);
                });
}

void ProView::ScanFailed(FilterSequence::Result result) {
    using R = FilterSequence::Result;
    switch (result) {
        case R::InUse:  // the user has been told
            // A null message shows nothing.
            ScanStopped(nullptr, true);
            break;
        case R::NotScanned:
            ScanStopped("The profile of this file has not been scanned; it cannot be filtered.",
                        true);
            break;
        case R::LimitOnText:
            ScanStopped("A range filter is set on a variable that is not numeric.", true);
            break;
        case R::NotWritten:
            ScanStopped("The new profile could not be written to the file.", true);
            break;
        default:
            ScanStopped("Scan Data Action Canceled", true);
            break;
    }
}

void ProView::ScanEnded() {
    // This applies only when MayClose asked to close while the scan ran.
    if (!CloseWhenStopped_)
        return;
    CloseWhenStopped_ = false;
    // LeaveNow_ lets the MayClose triggered by this close return true without asking again.
    LeaveNow_ = true;
    View_.CloseWindow();
}

void ProView::ScanDone() {
    if (!Profile_)
        return;
    // A finished rescan clears the changed flag, so closing no longer offers a rescan.
    FiltersChanged_ = false;
    ShowProgressWindow(false);
    SetScanRunning(false);
    FillNames();
    ProfileLoaded_ = true;
    LoadScreen();
    View_.SelectVariable(CurrentVariable_);
    RefreshVariableList();
}

void ProView::ScanStopped(const char* message, bool messageFirst) {
    // A stopped scan always restarts the screen from variable 0.
    CurrentVariable_ = 0;
    // messageFirst decides whether the message appears before or after the progress window is
    // hidden.
    if (message && messageFirst)
        Messages().ShowMessage(message, "Note:");
    ShowProgressWindow(false);
    if (message && !messageFirst)
        Messages().ShowMessage(message, "Note:");
    SetScanRunning(false);
    // The screen follows the current variable, so that the next store writes where it read.
    if (Profile_ && VariableCount() > 0) {
        LoadScreen();
        View_.SelectVariable(0);
        RefreshVariableList();
    }
}

void ProView::UpdateFile() {
    if (!Profile_ || ScanRunning_)
        return;
    if (UnloadScreen(CurrentVariable_) != 0) {
        WriteLog("Proview(): failure on UnloadScreen\n");
        return;
    }
    if (UpdateOptions() != 0) {
        WriteLog("Proview(): failure on UpdateOptions\n");
        return;
    }
    // The profile is written without a rescan, after the same store and option steps as Rescan.
    File_->UpdateProfile();
}

void ProView::Help() {
    std::string browser;
    // Without a browser from directory slot 4, Help does nothing.
    if (GetDirectory(4, browser, 400) != 0 || browser.empty())
        return;
    Launcher_.StartDetached(browser, {HelpDirectory_ + "/" + HELP_PAGE});
}

bool ProView::MayClose() {
    if (LeaveNow_)
        return true;
    // While a scan runs, closing is always refused. Answering Yes asks for the cancel and leaves
    // the close to ScanEnded, and a second close during the wait asks nothing.
    if (ScanRunning_) {
        // The window goes once the job has stopped and its end has been shown.
        if (!CloseWhenStopped_ &&
            Messages().Ask("A scan is running.\nCancel it and close the window?", "Note",
                           AskButtons::YesNo) == Answer::Yes) {
            CloseWhenStopped_ = true;
            Throttle_->RequestCancel();
        }
        return false;
    }
    // A refused store keeps the window open.
    if (Profile_ && UnloadScreen(CurrentVariable_) != 0)
        return false;
    // Yes starts a rescan and keeps the window open; No closes without one.
    if (FiltersChanged_ &&
        Messages().Ask("Data have changed, do you wish a rescan and save before closing?", "Note",
                       AskButtons::YesNo) == Answer::Yes) {
        Rescan();
        return false;
    }
    return true;
}

int ProView::Leave() {
    // Waiting first means the job no longer uses the file when it is released below.
    WaitForScan();
    // The path is copied here and then handed to the return program after the file is released.
    const std::string file = CurrentFile_;
    Profile_ = nullptr;
    File_.reset();
    return StartReturnProgram(Launcher_, Request_, file);
}
