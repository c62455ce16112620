/*
 * Runs the builder window's behaviour apart from drawing: menu and dialog commands, the variable
 * dialog, mouse and keyboard editing of column boundaries over the sample, the mining-file
 * creation job and leaving the program. Commands and events reach it from the window through the
 * view. It changes the layout held in Session, asks Display for marker and pixel arithmetic, and
 * tells View_ what to show, with every view call skipped while View_ is null. The creation job
 * runs on Runner_ with Job_ owned here, and a request to leave while it runs is held until the job
 * reports back.
 */
#include "ClassBuilder/core/BuilderController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ClassBuilder/core/BuilderWindowView.h"
#include "ClassBuilder/core/DelimiterGuess.h"
#include "ClassBuilder/core/DescriptionFile.h"
#include "ClassBuilder/core/DialogLayout.h"
#include "ClassBuilder/core/ImportJob.h"
#include "ClassBuilder/core/VariableNames.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/base/WebSite.h"
#include "classlib/mining/BdfFile.h"

namespace {

// Shown by NeedRawFile when a command that needs sample data arrives before any data file has
// opened.
constexpr const char* NEED_RAW_FILE = "A source data file must be open";
// The name box's text is cut to this many characters before trimming; the tighter MAX_PROFILE_NAME
// check comes afterwards in StoreVariable.
constexpr std::size_t NAME_BOX_CAPACITY = 199;

// Returns a copy with both ends cleaned by CleanFront and CleanBack.
std::string Trimmed(std::string text) {
    CleanFront(text);
    CleanBack(text);
    return text;
}

// The Field box's text for a variable of the given type, or false to leave the box alone.
bool FieldText(std::string_view line, const BuildVariable& v, bool haveLine, std::string& out) {
    // With no field line in the sample the box is filled with three spaces, so no previous
    // variable's value stays shown.
    if (!haveLine) {
        out = "   ";
        return true;
    }
    std::string text;
    // Offsets outside the line leave the text empty, substr stops at the line's end, and an end
    // before the begin gives zero length. Example: on "id 12345 x" with offsets 3 and 7 the text
    // is "1234".
    if (v.BeginOffset >= 0 && static_cast<std::size_t>(v.BeginOffset) < line.size()) {
        text = std::string(
            line.substr(static_cast<std::size_t>(v.BeginOffset),
                        static_cast<std::size_t>(std::max(0, v.EndOffset - v.BeginOffset))));
    }
    char buffer[64];
    switch (v.Type) {
        case TYPE_CHARACTER:
            out = text;
            return true;
        case TYPE_DECIMAL:
            // Text that does not parse gives 0, so "1234" shows as "1234.000000" and "" as
            // "0.000000".
            std::snprintf(buffer, sizeof buffer, "%f", std::strtod(text.c_str(), nullptr));
            out = buffer;
            return true;
        case TYPE_INTEGER:
            std::snprintf(buffer, sizeof buffer, "%ld", std::strtol(text.c_str(), nullptr, 10));
            out = buffer;
            return true;
        // Any other type returns false and leaves the Field box as it was.
        default:
            return false;
    }
}

}  // namespace

// Registers itself as the session's view so the session's reports (FileOpened, SampleChanged,
// LayoutChanged) come back here.
BuilderController::BuilderController(Launcher& launcher) : Launcher_(launcher) {
    Session.SetView(this);
    // Until the window reports its size the display is 80 columns wide.
    Display.SetGeometry({0, 0, 80 + 2 * SampleDisplay::MARGIN, 180}, 1, 1);
}

BuilderController::~BuilderController() {
    Shutdown();
}

// JobProgress_ wraps the given display. Progress_ points at that wrapper only when a display was
// given, and stays null otherwise.
void BuilderController::SetJobPorts(Progress* progress, CommandTarget* target) {
    JobDisplay_ = progress;
    JobProgress_.Begin(progress);
    Progress_ = progress ? &JobProgress_ : nullptr;
    Target_ = target;
}

// Waits for the runner's thread before dropping the job, so the job is not destroyed while that
// thread still uses it.
void BuilderController::Shutdown() {
    Runner_.Wait();
    Job_.reset();
}

void BuilderController::Start(std::string_view commandLine) {
    PlaceLogInBaseDirectory();
    LogF("<<-Builder main started--> CmdLine = \"%.*s\"\n", static_cast<int>(commandLine.size()),
         commandLine.data());
    // A failure is only logged; start-up continues with BaseDir_ possibly empty, and HelpAddress
    // builds on it later.
    if (GetDirectory(3, BaseDir_, 300) != 0 || BaseDir_.empty()) {
        LogF("Builder-main: Unable to find bin directory: %s\n", "dorvale\\dir");
    }
    const LaunchRequest request = ReadLaunchCommandLine(commandLine, true);
    ReturnName_ = request.ReturnName;
    if (!ReturnName_.empty()) {
        LogF("Builder-main() - ReturnName = \"%s\"\n", ReturnName_.c_str());
    } else if (commandLine.find("\"RETURN_NAME\"") != std::string_view::npos) {
        WriteLog("Builder-main() - Error parsing ReturnName\n");
    }
}

// Gives a newly attached view the starting state: integer type, comma delimiter, empty column and
// name boxes, and a fitted scroll bar.
void BuilderController::SetView(BuilderWindowView* view) {
    View_ = view;
    if (!View_)
        return;
    View_->SetTypeSelection(TYPE_INTEGER);
    View_->SetChecked(ID_COMMA, true);
    for (int id : {ID_START_COL, ID_END_COL, ID_NAME})
        View_->SetText(id, "");
    UpdateScrollBar();
}

void BuilderController::SetGeometry(int clientWidth, int clientHeight, int charWidth,
                                    int lineHeight) {
    Display.SetGeometry(SampleDisplay::RectFor(clientWidth, clientHeight), charWidth, lineHeight);
    // A larger window lowers the scroll limit, so the first visible column is pulled back inside
    // it before the boundaries are marked for the new cell size.
    Display.FirstVisibleColumn = std::clamp(Display.FirstVisibleColumn, 0, ScrollLimit());
    Display.MarkBoundaries(Session.Layout);
    UpdateScrollBar();
}

// The flag is set only after OpenDatFile succeeds, so every command that needs sample data is
// refused with a note until then.
bool BuilderController::NeedRawFile() {
    if (RawFileOpen_)
        return true;
    Messages().ShowMessage(NEED_RAW_FILE, "Note");
    return false;
}

void BuilderController::HandleCommand(int command) {
    BuildLayout& layout = Session.Layout;
    switch (command) {
        case COMMAND_OPEN_INPUT:
            // OpenDatFile returns 0 on success. The delimiter is guessed before the parse, so the
            // first parse already reads the file in the guessed mode.
            if (Session.OpenDatFile() == 0) {
                RawFileOpen_ = true;
                TakeGuessedDelimiter();
                ParseAndShow();
            }
            return;
        case COMMAND_CREATE_MINING_FILE:
            if (NeedRawFile())
                CreateMiningFile();
            return;
        case COMMAND_SAVE_DESCRIPTION:
            if (NeedRawFile())
                SaveLayout();
            return;
        case COMMAND_LOAD_DESCRIPTION:
            if (NeedRawFile())
                LoadLayout();
            return;
        case COMMAND_BUILDER_EXIT:
            Exit();
            return;
        case COMMAND_BUILDER_HELP:
            Help();
            return;
        // A finished and a failed scan both go to ScanDone, which passes the command on to the
        // session.
        case COMMAND_SCAN_DONE:
        case COMMAND_SCAN_FAILED:
            ScanDone(command);
            return;
        case COMMAND_IMPORT_STOPPED:
            JobStopped();
            return;
        default:
            break;
    }

    // Dialog commands: the keyboard goes back to the main window afterwards.
    switch (command) {
        // Entering delete mode leaves add mode, and the reverse; each mode ends with the next
        // press on the display or with Escape.
        case ID_DELETE_VARIABLE:
            SetModes(false, true);
            break;
        case ID_ADD_VARIABLE:
            SetModes(true, false);
            break;
        case ID_NEXT:
            NextVariable();
            break;
        case ID_PREVIOUS:
            PreviousVariable();
            break;
        case ID_FIRST_LINE_NAMES:
            layout.FirstLineNames = !layout.FirstLineNames;
            if (View_)
                View_->SetChecked(ID_FIRST_LINE_NAMES, layout.FirstLineNames);
            ParseAndShow();
            break;
        case ID_DELIMITED:
            // The box shows delimited mode, the opposite of FixedMode, so the flag is toggled and
            // its inverse is ticked.
            layout.FixedMode = !layout.FixedMode;
            if (View_)
                View_->SetChecked(ID_DELIMITED, !layout.FixedMode);
            ParseAndShow();
            break;
        case ID_TAB:
            SetDelimiter('\t', ID_TAB);
            break;
        case ID_COMMA:
            SetDelimiter(',', ID_COMMA);
            break;
        case ID_SPACE:
            SetDelimiter(' ', ID_SPACE);
            break;
        case ID_SEMICOLON:
            SetDelimiter(';', ID_SEMICOLON);
            break;
        // A ticked box stores Off and an unticked one stores On, so each click flips what the box
        // shows, whatever the sample had decided.
        case ID_QUOTED_FIELDS:
            // The user's choice from now on; the sample no longer decides for this file.
            Session.Quoting =
                QuotedFieldsTicked() ? QuotedFieldsChoice::Off : QuotedFieldsChoice::On;
            ParseAndShow();
            break;
        // Unknown ids return here, so only the handled dialog commands move the keyboard focus.
        default:
            return;
    }
    if (View_)
        View_->FocusMain();
}

// On wins outright, Automatic follows what the last parse of the sample decided, and Off always
// shows unticked.
bool BuilderController::QuotedFieldsTicked() const {
    // In fixed mode nothing is read with quotes, but a choice the user made stays shown.
    return Session.Quoting == QuotedFieldsChoice::On ||
           (Session.Quoting == QuotedFieldsChoice::Automatic && Session.Layout.QuotedFields);
}

// A zero result means no guess, and the layout and boxes keep their current mode.
void BuilderController::TakeGuessedDelimiter() {
    const char delimiter = DelimiterGuess::FromFile(Session.DataFileName);
    if (delimiter == 0)
        return;
    Session.Layout.FixedMode = false;
    Session.Layout.Delimiter = delimiter;
    if (!View_)
        return;
    View_->SetChecked(ID_DELIMITED, true);
    // Only tab and semicolon have a box of their own here; any other guessed delimiter ticks the
    // comma box.
    const int box = delimiter == '\t' ? ID_TAB : delimiter == ';' ? ID_SEMICOLON : ID_COMMA;
    for (int id : {ID_TAB, ID_COMMA, ID_SPACE, ID_SEMICOLON})
        View_->SetChecked(id, id == box);
}

// Ticks only the box whose id was given, like a radio group, then reparses the sample with the new
// delimiter.
void BuilderController::SetDelimiter(char delimiter, int id) {
    Session.Layout.Delimiter = delimiter;
    if (View_) {
        for (int box : {ID_TAB, ID_COMMA, ID_SPACE, ID_SEMICOLON})
            View_->SetChecked(box, box == id);
    }
    ParseAndShow();
}

void BuilderController::ParseAndShow() {
    // While the sample is read again (its message boxes run events) no variable's fields are
    // stored; afterwards the dialog shows variable 0 of the new layout.
    Session.CurrentVariable = -1;
    // Leaves add and delete mode and clears their markers before the sample is read again.
    SetModes(false, false);
    if (View_) {
        // Variables are added and deleted by hand only in fixed mode, because in delimited mode
        // the delimiter decides the columns.
        View_->SetEnabled(ID_ADD_VARIABLE, Session.Layout.FixedMode);
        View_->SetEnabled(ID_DELETE_VARIABLE, Session.Layout.FixedMode);
    }
    Session.ParseTry();
    // The sample may have switched quoted fields on.
    if (View_)
        View_->SetChecked(ID_QUOTED_FIELDS, QuotedFieldsTicked());
    // Variable 0 becomes current and the view scrolls back to the first column for the newly
    // parsed sample.
    Session.CurrentVariable = 0;
    Display.FirstVisibleColumn = 0;
    UpdateScrollBar();
    // A file whose sample could not be read leaves no variable: nothing of the previous
    // file's stays in the boxes.
    if (View_ && Session.Layout.VariableCount == 0) {
        for (int id : {ID_START_COL, ID_END_COL, ID_NAME, ID_FIELD, ID_DESCRIPTION})
            View_->SetText(id, "");
    }
    ShowVariable(0);
    Redraw();
}

// Leaving delete mode forgets the highlighted boundary; leaving add mode removes every add marker,
// because AddLine keeps returning one until none is left and it then returns -1.
void BuilderController::SetModes(bool addMode, bool deleteMode) {
    AddMode_ = addMode;
    DeleteMode_ = deleteMode;
    if (!DeleteMode_)
        RedShift_ = -1;
    if (!AddMode_) {
        for (int x = Display.AddLine(); x >= 0; x = Display.AddLine())
            Display.SetMarker(x, 0);
    }
}

// While a boundary is dragged the markers are not rebuilt from the layout, so the dragged marker
// stays where the mouse left it.
void BuilderController::Redraw() {
    if (!Dragging_)
        Display.MarkBoundaries(Session.Layout);
    if (View_)
        View_->Redraw();
}

int BuilderController::ScrollLimit() const {
    // The widest line shown: in delimited mode the rendered lines, which are wider than the
    // raw ones, so every column can be scrolled into view.
    int widest = 0;
    for (int s = 0; s < Session.LineArrayCount; ++s)
        widest = std::max(widest, static_cast<int>(Session.LineArray[s].size()));
    // Example: a widest line of 120 characters in an 80-character view lets the view scroll by up
    // to 40 columns.
    return std::max(0, widest - Display.WidthInChars());
}

void BuilderController::UpdateScrollBar() {
    if (View_)
        View_->SetScrollBar(ScrollLimit(), Display.WidthInChars(), Display.FirstVisibleColumn);
}

void BuilderController::ScrollTo(int position) {
    const int clamped = std::clamp(position, 0, ScrollLimit());
    // A position outside the range still updates the bar, so its thumb jumps back to the clamped
    // column.
    if (clamped == Display.FirstVisibleColumn && clamped == position)
        return;
    Display.FirstVisibleColumn = clamped;
    UpdateScrollBar();
    Redraw();
}

// Puts the path in the title and file box and returns the option boxes to their starting state;
// the layout itself is not changed here.
void BuilderController::FileOpened(const std::string& path) {
    SetModes(false, false);
    if (!View_)
        return;
    View_->SetTitle(path);
    View_->SetText(ID_FILE, path);
    View_->SetChecked(ID_DELIMITED, false);
    View_->SetChecked(ID_FIRST_LINE_NAMES, false);
    for (int box : {ID_TAB, ID_COMMA, ID_SPACE, ID_SEMICOLON})
        View_->SetChecked(box, box == ID_COMMA);
    View_->SetChecked(ID_QUOTED_FIELDS, false);
}

void BuilderController::SampleChanged(int lastLineLength) {
    (void)lastLineLength;
    // A new sample starts at its first column.
    Display.FirstVisibleColumn = 0;
    UpdateScrollBar();
}

void BuilderController::LayoutChanged() {
    Redraw();
}

// Out-of-range indexes and a missing view do nothing. In delimited mode the column boxes show
// "---" because the delimiter decides the columns.
void BuilderController::ShowVariable(int index) {
    const BuildLayout& layout = Session.Layout;
    if (!View_ || index < 0 || index >= layout.VariableCount)
        return;
    const BuildVariable& v = layout.Variables[static_cast<std::size_t>(index)];
    View_->SetText(ID_START_COL, layout.FixedMode ? std::to_string(v.BeginOffset) : "---");
    View_->SetText(ID_END_COL, layout.FixedMode ? std::to_string(v.EndOffset) : "---");
    View_->SetText(ID_NAME, v.Name);
    std::string field;
    // The Field box takes its text from the field line only while that line lies within the
    // sample.
    if (FieldText(Session.FieldLineText(), v, Session.FieldLine < Session.LineArrayCount, field))
        View_->SetText(ID_FIELD, field);
    View_->SetTypeSelection(v.Type);
    View_->SetText(ID_DESCRIPTION, v.Description);
}

// Returns 0 when the dialog's name, type and description were stored, or when there is no view or
// current variable; returns -1 after a refusal note, and callers then stay on the variable.
int BuilderController::StoreVariable() {
    BuildLayout& layout = Session.Layout;
    const int p = Session.CurrentVariable;
    if (!View_ || p < 0 || p >= layout.VariableCount)
        return 0;
    std::string name = Trimmed(View_->Text(ID_NAME).substr(0, NAME_BOX_CAPACITY));
    std::string refusal;
    if (name.find(' ') != std::string::npos) {
        refusal = "Spaces are not valid within a variable name: " + name;
    } else {
        // Any other variable with the same name refuses it; the note names the current index.
        for (int k = 0; k < layout.VariableCount && refusal.empty(); ++k) {
            if (k != p && layout.Variables[static_cast<std::size_t>(k)].Name == name)
                refusal = "Index: " + std::to_string(p) + " Duplicate Variable Name: " + name;
        }
    }
    // The checks run in order and only the first refusal is shown: spaces, duplicate, empty, too
    // long, then NameFault.
    if (refusal.empty() && name.empty())
        refusal = "Please enter a name for this variable";
    if (refusal.empty() && name.size() > MAX_PROFILE_NAME) {
        refusal = "A variable name may have at most " + std::to_string(MAX_PROFILE_NAME) +
                  " characters: " + name;
    }
    if (refusal.empty()) {
        if (const std::string fault = NameFault(name); !fault.empty())
            refusal = "The variable name " + name + " " + fault + ".";
    }
    if (!refusal.empty()) {
        Messages().ShowMessage(refusal, "Note");
        return -1;
    }
    BuildVariable& v = layout.Variables[static_cast<std::size_t>(p)];
    v.Name = name;
    const int type = View_->TypeSelection();
    // A negative selection keeps the type. Only an actual change clears Untyped, so reselecting
    // the same type leaves the flag as it was.
    if (type >= 0 && type != v.Type) {
        v.Type = type;
        v.Untyped = false;
    }
    // The description is cut to MAX_VARIABLE_DESCRIPTION characters, with no refusal.
    v.Description = View_->Text(ID_DESCRIPTION).substr(0, MAX_VARIABLE_DESCRIPTION);
    return 0;
}

void BuilderController::NextVariable() {
    // Stores first, so a refused name leaves the user on this variable with the typed text; the
    // last variable is the end of the road.
    if (!RawFileOpen_ || StoreVariable() != 0)
        return;
    if (Session.CurrentVariable + 1 >= Session.Layout.VariableCount)
        return;
    ++Session.CurrentVariable;
    ShowVariable(Session.CurrentVariable);
    MoveVariableWindow(1);
    Redraw();
}

void BuilderController::PreviousVariable() {
    if (!RawFileOpen_ || StoreVariable() != 0)
        return;
    if (Session.CurrentVariable <= 0)
        return;
    --Session.CurrentVariable;
    ShowVariable(Session.CurrentVariable);
    MoveVariableWindow(-1);
    Redraw();
}

void BuilderController::MoveVariableWindow(int direction) {
    const BuildLayout& layout = Session.Layout;
    const int cv = Session.CurrentVariable;
    if (cv < 0 || cv >= layout.VariableCount) {
        WriteLog("Builder::MoveVariableWindow() - Invalid Selected Variable\n");
        return;
    }
    const int width = Display.WidthInChars();
    // Scrolls only when the last variable ends at or beyond the view's width, that is, when the
    // layout is wider than the view.
    if (direction == 0 ||
        layout.Variables[static_cast<std::size_t>(layout.VariableCount - 1)].EndOffset < width)
        return;
    const BuildVariable& v = layout.Variables[static_cast<std::size_t>(cv)];
    int& first = Display.FirstVisibleColumn;
    // Example: a width of 80, an end offset of 100 and a first column of 0 scroll to column 20, so
    // the variable's end is at the right edge.
    if (direction > 0 && v.EndOffset - first > width)
        first = v.EndOffset - width;
    // Going back, a variable that starts left of the view brings its begin offset to the left
    // edge.
    if (direction < 0 && first > 0 && v.BeginOffset < first)
        first = v.BeginOffset;
    first = std::clamp(first, 0, ScrollLimit());
    UpdateScrollBar();
}

DisplayScene BuilderController::Scene() const {
    const BuildLayout& layout = Session.Layout;
    const int first = layout.FirstLineNames ? 1 : 0;
    const int count = Session.LineArrayCount;
    const int red = DeleteMode_ ? RedShift_ : -1;
    const int add = AddMode_ ? Display.AddLine() : -1;
    if (layout.FixedMode || !layout.FirstLineNames || count < 1) {
        return Display.Scene(layout, Session.LineArray.data(), count > 0 ? first : 0, count,
                             Session.CurrentVariable, red, add);
    }
    // Delimited with a names line: the names head their columns.
    std::vector<std::string> lines(Session.LineArray.begin(), Session.LineArray.begin() + count);
    lines[0] = SampleDisplay::NamesLine(layout);
    return Display.Scene(layout, lines.data(), 0, count, Session.CurrentVariable, red, add);
}

void BuilderController::MouseMove(int x, int y) {
    const DisplayRect& r = Display.Rect();
    const int cw = Display.CharWidth();
    if (Dragging_) {
        // The drag stays within the limits StartDrag set from the neighbouring boundaries, and it
        // moves only up to the longest sample line.
        const int clamped = std::clamp(x, r.Left + DragLeft_, r.Left + DragRight_);
        if (Display.ColumnAt(clamped) <= Session.MaxLineLength && clamped != DragX_) {
            Display.SetMarker(DragX_, 0);
            Display.SetMarker(clamped, SampleDisplay::MARK_BOUNDARY);
            DragX_ = clamped;
            if (View_)
                View_->Redraw();
        }
        return;
    }
    // Delimited columns show their boundaries but are cut by the delimiter, not dragged.
    const int near = Session.Layout.FixedMode && Display.InHandleZone(y) && Display.Inside(x, y)
                         ? Display.BoundaryNear(x)
                         : -1;
    // A boundary near the pointer in the handle zone takes precedence: the cross cursor shows and
    // a press will start a drag.
    if (near >= 0) {
        Grabbed_ = near;
        if (View_)
            View_->SetCrossCursor(true);
        return;
    }
    Grabbed_ = -1;
    if (View_)
        View_->SetCrossCursor(false);
    if (DeleteMode_ && Display.StrictlyInside(x, y)) {
        // The boundary nearest the pointer turns red and is the one a press deletes; the view
        // redraws only when that choice changes.
        const int red = Display.NearestBoundary(x);
        if (red != RedShift_) {
            RedShift_ = red;
            if (View_)
                View_->Redraw();
        }
    } else if (AddMode_ && Display.StrictlyInside(x, y)) {
        for (int old = Display.AddLine(); old >= 0; old = Display.AddLine())
            Display.SetMarker(old, 0);
        // Snaps to the character cell: with a cell 8 wide, x = r.Left + 45 gives c = 5 and a
        // marker at r.Left + 40 + MARGIN. Cell 0 and existing boundaries get no add marker.
        const int c = (x - r.Left) / cw;
        const int pixel = r.Left + c * cw + SampleDisplay::MARGIN;
        if (c >= 1 && Display.Marker(pixel) != SampleDisplay::MARK_BOUNDARY)
            Display.SetMarker(pixel, SampleDisplay::MARK_ADD);
        if (View_)
            View_->Redraw();
    }
}

void BuilderController::StartDrag(int grabbed) {
    const DisplayRect& r = Display.Rect();
    const int cw = Display.CharWidth();
    Dragging_ = true;
    DragX_ = grabbed;
    // The variable found just left of the grabbed boundary is the one whose end moves.
    DragVariable_ = Display.FindVariableAt(Session.Layout, grabbed - 1, r.Top + 1);
    const int left = Display.BoundaryLeftOf(grabbed);
    const int right = Display.BoundaryRightOf(grabbed);
    // The drag limits keep one cell clear of each neighbouring boundary; without a neighbour the
    // display's own edges bound them.
    DragLeft_ = left >= 0 ? left - r.Left + cw : cw;
    DragRight_ = right >= 0 ? right - r.Left - cw : (r.Right - r.Left) - cw;
    if (View_)
        View_->SetCrossCursor(true);
}

void BuilderController::MousePress(int x, int y) {
    const DisplayRect& r = Display.Rect();
    const int cw = Display.CharWidth();
    // A press always follows a move to its place; automation may press without one.
    MouseMove(x, y);
    if (DeleteMode_) {
        const int red = RedShift_;
        SetModes(false, false);
        if (red < 0)
            return Redraw();
        // The red boundary must lie within the display's width before any column is derived from
        // it.
        if (red - r.Left >= r.Right - r.Left) {
            LogF("Builder::DelVariable() - Invalid value for RedShift: %d\n", red);
            return Redraw();
        }
        Display.SetMarker(red, 0);
        // The pixel is turned back into a sample column: red = r.Left + MARGIN + 40 with a cell 8
        // wide gives column 5 plus the first visible column.
        Session.DelVariable(
            (red - r.Left - SampleDisplay::MARGIN) / cw + Display.FirstVisibleColumn, red);
        return Redraw();
    }
    if (AddMode_) {
        int count = 0;
        const int clickLoc = Display.AddLine(&count);
        SetModes(false, false);
        if (count == 0) {
            WriteLog("No click location found\n");
        } else {
            if (count > 1)
                WriteLog("Builder::AddVariable() ClickLoc Already set\n");
            // The inverse of MouseMove's snap: the marker at r.Left + 40 + MARGIN with cell 8
            // gives character 5, shifted by the scroll position.
            const int newVarChar = (clickLoc - SampleDisplay::MARGIN - r.Left) / cw;
            if (newVarChar < 0)
                WriteLog("Builder::AddVariable() - NewVarChar < 0\n");
            else
                Session.AddVariable(newVarChar + Display.FirstVisibleColumn);
        }
        return Redraw();
    }
    // Boundaries are dragged only in fixed mode; the press starts the drag and MouseRelease ends
    // it.
    if (Grabbed_ >= 0 && Session.Layout.FixedMode) {
        StartDrag(Grabbed_);
        return;
    }
    // A press on a variable stores the dialog's current variable before selecting the one clicked.
    const int v = Display.FindVariableAt(Session.Layout, x, y);
    if (v < 0)
        return;
    // A refused name keeps the user on the variable with the typed text, as Next does.
    if (StoreVariable() != 0)
        return;
    Session.CurrentVariable = v;
    ShowVariable(v);
    Redraw();
}

void BuilderController::MouseRelease(int x, int y) {
    (void)x;
    (void)y;
    if (!Dragging_)
        return;
    Dragging_ = false;
    Grabbed_ = -1;
    BuildLayout& layout = Session.Layout;
    const int v = DragVariable_;
    if (v >= 0 && v < layout.VariableCount) {
        BuildVariable& dragged = layout.Variables[static_cast<std::size_t>(v)];
        int column = Display.ColumnAt(DragX_);
        // The drag limits keep a column between the neighbours; this holds it there when the
        // neighbour lies outside the view.
        column = std::max(column, dragged.BeginOffset + 1);
        // The next variable's begin follows the same column, so the two stay adjacent. Example:
        // begin 4 and next end 12 keep the column within 5 to 11.
        if (v + 1 < layout.VariableCount) {
            BuildVariable& next = layout.Variables[static_cast<std::size_t>(v + 1)];
            column = std::min(column, next.EndOffset - 1);
            next.BeginOffset = column;
        }
        dragged.EndOffset = column;
        // The dialog refreshes only when it shows one of the two variables whose offsets moved.
        if (Session.CurrentVariable == v || Session.CurrentVariable == v + 1)
            ShowVariable(Session.CurrentVariable);
    }
    DragVariable_ = -1;
    DragX_ = -1;
    if (View_)
        View_->SetCrossCursor(false);
    Redraw();
}

void BuilderController::KeyPress(Key key) {
    switch (key) {
        case Key::Right:
            if (RawFileOpen_)
                NextVariable();
            break;
        case Key::Left:
            if (RawFileOpen_)
                PreviousVariable();
            break;
        case Key::Escape:
            // Escape does nothing unless add or delete mode is on.
            if (!DeleteMode_ && !AddMode_)
                return;
            SetModes(false, false);
            Redraw();
            break;
    }
}

void BuilderController::CreateMiningFile() {
    // Only one creation job at a time; the check also covers a job whose scan has not reported
    // back yet.
    if (JobRunning()) {
        Messages().ShowMessage("A mining file is being created; wait until it is done.", "Note");
        return;
    }
    // The dialog's variable is stored first, so a refused name stops the creation before a file
    // name is asked for.
    if (StoreVariable() != 0)
        return;
    std::string name;
    if (ChooseMiningFileName(name) != 0)
        return;
    // Kept for Exit, which hands this name to the return program; JobStopped clears it.
    MiningFileName_ = name;
    JobProgress_.Begin(JobDisplay_);
    Job_ = std::make_unique<ImportJob>(Session);
    // Without a display given to SetJobPorts the job still reports to JobProgress_, whose stop the
    // window uses.
    StartImport(Runner_, *Job_, name, Progress_ ? Progress_ : &JobProgress_, Target_);
}

bool BuilderController::JobRunning() const {
    // A written file stays with its job until the scan's command has come back.
    return Runner_.IsBusy() || (Job_ && Job_->MiningFile);
}

void BuilderController::ScanDone(int command) {
    // The job's own thread is joined before its result is taken and the job is dropped.
    Runner_.Wait();
    if (!Job_)
        return;
    SetModes(false, false);
    Session.EndImport(*Job_, command, Progress_);
    Job_.reset();
    Redraw();
    // A leave requested while the job ran is carried out now that it has finished.
    LeaveIfPending();
}

void BuilderController::JobStopped() {
    // The job removed what it had written, or never wrote: there is no file to hand on.
    Runner_.Wait();
    Job_.reset();
    // No file was written, so Exit hands an empty name on.
    MiningFileName_.clear();
    Redraw();
    LeaveIfPending();
}

bool BuilderController::StopJobToLeave(int leaveCommand) {
    if (!JobRunning())
        return false;
    // Logged only for the first request; later requests just record which way out to take.
    if (!CloseWhenStopped_ && LeaveWhenStopped_ == 0)
        WriteLog("Builder::Leave() - stopping the creation job before leaving\n");
    if (leaveCommand == COMMAND_BUILDER_EXIT)
        LeaveWhenStopped_ = COMMAND_BUILDER_EXIT;
    else
        CloseWhenStopped_ = true;
    // The job sees the stop through JobProgress_ and later posts its end, which reaches ScanDone
    // or JobStopped and then LeaveIfPending.
    JobProgress_.RequestStop();
    return true;
}

void BuilderController::LeaveIfPending() {
    if (JobRunning())
        return;
    // Exit runs again, now with no job, so it completes; a pending close quits the view instead.
    if (LeaveWhenStopped_ == COMMAND_BUILDER_EXIT) {
        LeaveWhenStopped_ = 0;
        Exit();
    } else if (CloseWhenStopped_) {
        CloseWhenStopped_ = false;
        if (View_)
            View_->Quit(0);
    }
}

// Stores the dialog first; a refused name saves nothing.
void BuilderController::SaveLayout() {
    if (StoreVariable() != 0)
        return;
    SaveDescription(Session.Layout);
}

void BuilderController::LoadLayout() {
    // On failure only the note is shown, with no reparse or redisplay.
    if (LoadDescription(Session.Layout) != 0) {
        Messages().ShowMessage("Error loading description file.", "Note");
        return;
    }
    Session.CurrentVariable = 0;
    ShowVariable(0);
    Redraw();
    WarnAboutLoadedColumns();
}

// Flags a variable that ends beyond the widest sample line, starts before an earlier variable's
// end, or has no width. Example: A at 0 to 10 and B at 8 to 15 flag B, because 8 is less than 10.
void BuilderController::WarnAboutLoadedColumns() {
    const BuildLayout& layout = Session.Layout;
    int widest = 0;
    for (int s = 0; s < Session.LineArrayCount; ++s)
        widest = std::max(widest, static_cast<int>(Session.LineArray[s].size()));
    std::string names;
    int previousEnd = 0;
    for (int k = 0; k < layout.VariableCount; ++k) {
        const BuildVariable& v = layout.Variables[static_cast<std::size_t>(k)];
        if (v.EndOffset > widest || v.BeginOffset < previousEnd || v.EndOffset <= v.BeginOffset)
            names += (names.empty() ? "" : ", ") + v.Name;
        previousEnd = std::max(previousEnd, v.EndOffset);
    }
    if (!names.empty()) {
        Messages().ShowMessage(
            "These variables lie beyond the longest sample line or out of order: " + names,
            "Warning");
    }
}

void BuilderController::Exit() {
    // A running job is stopped first, and Exit is called again once the job has reported back.
    if (StopJobToLeave(COMMAND_BUILDER_EXIT))
        return;
    // Set before the process is replaced and the view quits, so Closing does not hand off a second
    // time.
    Leaving_ = true;
    if (!ReturnName_.empty()) {
        // Hands the mining file's name on under CURRENT_FILE; the name is empty when no file was
        // created or the job was stopped.
        Launcher_.ReplaceProcess(ReturnName_, {Quoted("CURRENT_FILE"), Quoted(MiningFileName_)});
    }
    if (View_)
        View_->Quit(0);
}

// Closes at once when leaving has begun or no job runs; otherwise the job is stopped and
// LeaveIfPending closes the window later.
bool BuilderController::MayClose() {
    return Leaving_ || !StopJobToLeave(0);
}

void BuilderController::Closing() {
    // After Exit the hand-off has already happened; a close by the user hands off to the return
    // program without a file.
    if (Leaving_)
        return;
    Leaving_ = true;
    if (!ReturnName_.empty())
        Launcher_.ReplaceProcess(ReturnName_, {});
}

std::string BuilderController::HelpAddress() const {
    return HelpPageAddress(BaseDir_, "HelpHome.htm");
}

void BuilderController::Help() {
    std::string browser;
    // Without a browser path nothing opens and nothing is reported.
    if (GetDirectory(4, browser, 400) != 0 || browser.empty())
        return;
    Launcher_.StartDetached(browser, {HelpAddress()});
}
