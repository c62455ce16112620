/*
 * Drives the mining-file builder window through its menu actions, dialog controls, mouse, keys and
 * accessibility actions, and checks the controller's session layout, the messages it records and
 * the programs it launches. Each test builds a Fixture that writes a fixed-width sample into a
 * sandbox, gives the controller a silent progress display and a Qt command target, and shows the
 * window. Most tests then open that file by queueing it as the scripted chooser's next answer.
 * Creating a mining file runs off the window thread, so those tests poll with qWaitFor.
 * GateProgress parks such a job so a test can leave the window while the job is still running.
 */
#include "ClassBuilder/BuilderWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "ClassBuilder/BuilderDialog.h"
#include "ClassBuilder/SampleDisplayWidget.h"
#include "ClassBuilder/core/BuilderController.h"
#include "ClassBuilder/core/DialogLayout.h"
#include "classlib/base/Registry.h"
#include "classlib/base/SilentProgress.h"
#include "classlib/base/WebSite.h"
#include "classlib/gui/ProgressWindow.h"
#include "classlib/gui/QtCommandTarget.h"
#include "tests/builderwindow/BuilderFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Members are built in declaration order, so the launcher exists before the controller that takes
// it, the controller before the window, and the window before the command target that wraps it;
// they are destroyed in the reverse order.
struct Fixture {
    Fixture() : Controller(Launcher), Window(Controller), Target(&Window) {
        RawFile = Box.Work().File("survey.dat");
        // FixedSample's three columns, [0,4), [4,10) and [10,19), are the three variables that the
        // tests below expect after Open.
        WriteFileText(RawFile, FixedSample());
        // The controller's jobs report to these two ports. Tests that must watch or hold a job
        // replace them with a ProgressWindow or a GateProgress before they start it.
        Controller.SetJobPorts(&Silent, &Target);
        Window.show();
    }

    QWidget* Control(int id) { return Window.Dialog()->Control(id); }
    // Some boxes, such as ID_FILE and the column boxes, may be labels rather than edits, so a line
    // edit is tried first and a label second.
    QString Text(int id) {
        if (auto* edit = qobject_cast<QLineEdit*>(Control(id)))
            return edit->text();
        return qobject_cast<QLabel*>(Control(id))->text();
    }
    void SetName(const QString& name) { qobject_cast<QLineEdit*>(Control(ID_NAME))->setText(name); }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
    void Command(int command) { Window.MenuAction(command)->trigger(); }
    // The chooser answer must be queued before the command, because the open command takes its
    // path from the chooser. Calling Open again with the same answer reopens the file.
    void Open() {
        Chooser.Answers.push_back(RawFile);
        Command(COMMAND_OPEN_INPUT);
        ASSERT_TRUE(Controller.RawFileOpen());
    }
    const BuildVariable& Variable(int k) { return Controller.Session.Layout.Variables[k]; }
    int Count() { return Controller.Session.Layout.VariableCount; }
    // Returns an empty string when no message has been shown, so tests can compare against it
    // without checking the size first.
    std::string LastMessage() { return Messages.Shown.empty() ? "" : Messages.Shown.back().first; }

    // Pixel of a column's boundary and a row inside the handle zone.
    int BoundaryX(int column) { return Controller.Display.BoundaryX(column); }
    // Three pixels below the display's top lies in the handle zone, where a press grabs a
    // boundary. Forty pixels down lies in the text rows, where a click picks the variable under
    // it.
    int HandleY() { return Controller.Display.Rect().Top + 3; }
    int TextY() { return Controller.Display.Rect().Top + 40; }
    // Mouse events go to the dialog at dialog coordinates, which are the coordinates that
    // Display.Rect and BoundaryX are given in.
    void Move(int x, int y) { QTest::mouseMove(Window.Dialog(), QPoint(x, y)); }
    void Press(int x, int y) {
        QTest::mousePress(Window.Dialog(), Qt::LeftButton, {}, QPoint(x, y));
    }
    void Release(int x, int y) {
        QTest::mouseRelease(Window.Dialog(), Qt::LeftButton, {}, QPoint(x, y));
    }

    // The sandbox is declared first, so its files outlive every other member.
    Sandbox Box;
    RecordingMessages Messages;
    ScriptedChooser Chooser;
    RecordingLauncher Launcher;
    SilentProgress Silent;
    BuilderController Controller;
    BuilderWindow Window;
    QtCommandTarget Target;
    std::string RawFile;
};

// A display whose first item text holds the job until the test lets it go.
class GateProgress : public Progress {
  public:
    int SetTitle(const std::string&) override { return 0; }
    int SetItemLabel(const std::string&) override { return 0; }
    // Only the first call blocks. It marks Reached_ and then waits until Release sets Open_, and
    // every later call returns at once, so the job is held at its first item text.
    int SetItemText(const std::string&) override {
        std::unique_lock lock(Mutex_);
        if (!Reached_) {
            Reached_ = true;
            // The predicate form returns straight away if Release already ran, and it survives
            // spurious wakeups.
            Wake_.wait(lock, [this] { return Open_; });
        }
        return 0;
    }
    void MakeVisible(int) override {}
    // This is read from the window thread while the job thread writes it, so it takes the same
    // mutex.
    bool Reached() {
        std::lock_guard lock(Mutex_);
        return Reached_;
    }
    // Open_ is set under the lock, and waiters are notified after the lock is dropped, so a woken
    // job thread can take the lock at once.
    void Release() {
        {
            std::lock_guard lock(Mutex_);
            Open_ = true;
        }
        Wake_.notify_all();
    }

  private:
    std::mutex Mutex_;
    std::condition_variable Wake_;
    bool Reached_ = false;
    bool Open_ = false;
};

}  // namespace

// With no raw file open, the three file commands each show exactly one "must be open" note. The
// chooser is never asked, so the refusal comes before any file prompt.
TEST(BuilderWindow, StartsEmptyAndRefusesWithoutARawFile) {
    Fixture f;
    EXPECT_EQ(f.Window.windowTitle(), "Create Mining File");
    // The central widget takes exactly the dialog's size.
    EXPECT_EQ(f.Window.centralWidget()->size(),
              QSize(f.Window.Dialog()->width(), f.Window.Dialog()->height()));
    const char* captions[] = {"Open Input Data File",
                              "Create Mining File",
                              "Save Data Description",
                              "Load Data Description",
                              "Exit",
                              "Help"};
    // The command ids are matched to the captions by position.
    const int commands[] = {40003, 40004, 40008, 40006, 40009, 40013};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f.Window.MenuAction(commands[i])->text(), captions[i]);
    auto* types = qobject_cast<QComboBox*>(f.Control(ID_TYPE));
    // There are four types, with Decimal at index 2 and the first type selected at start. Comma is
    // ticked before any file is opened.
    ASSERT_EQ(types->count(), 4);
    EXPECT_EQ(types->itemText(2), "Decimal");
    EXPECT_EQ(types->currentIndex(), 0);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(f.Control(ID_COMMA))->isChecked());

    for (int command :
         {COMMAND_CREATE_MINING_FILE, COMMAND_SAVE_DESCRIPTION, COMMAND_LOAD_DESCRIPTION}) {
        f.Messages.Shown.clear();
        f.Command(command);
        ASSERT_EQ(f.Messages.Shown.size(), 1u);
        EXPECT_EQ(
            f.Messages.Shown[0],
            std::make_pair(std::string("A source data file must be open"), std::string("Note")));
    }
    EXPECT_TRUE(f.Chooser.Calls.empty());
}

TEST(BuilderWindow, OpenThenNextAndPreviousByButtonAndKey) {
    Fixture f;
    f.Open();
    EXPECT_EQ(f.Window.windowTitle().toStdString(), f.RawFile);
    EXPECT_EQ(f.Text(ID_FILE).toStdString(), f.RawFile);
    ASSERT_EQ(f.Count(), 3);
    // The expected boxes match the second sample line, "   2 delta    3.00". The Integer field
    // shows as "2", the Character field [4,10) keeps its leading blank as " delta", and the
    // Decimal field shows as "3.000000".
    struct Shown {
        const char *Start, *End, *Name, *Field;
        int Type;
    } shown[] = {
        {"0", "4", "VAR0", "2", TYPE_INTEGER},
        {"4", "10", "VAR1", " delta", TYPE_CHARACTER},
        {"10", "19", "VAR2", "3.000000", TYPE_DECIMAL},
    };
    auto expectShown = [&](int k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(f.Controller.Session.CurrentVariable, k);
        EXPECT_EQ(f.Text(ID_START_COL), shown[k].Start);
        EXPECT_EQ(f.Text(ID_END_COL), shown[k].End);
        EXPECT_EQ(f.Text(ID_NAME), shown[k].Name);
        EXPECT_EQ(f.Text(ID_FIELD), shown[k].Field);
        EXPECT_EQ(qobject_cast<QComboBox*>(f.Control(ID_TYPE))->currentIndex(), shown[k].Type);
    };
    expectShown(0);
    f.Click(ID_NEXT);
    expectShown(1);
    f.Click(ID_NEXT);
    // Next at the last variable and Previous at variable 0 leave the current variable where it is.
    // The Left and Right keys act like Previous and Next.
    f.Click(ID_NEXT);  // the last variable stays
    expectShown(2);
    QTest::keyClick(&f.Window, Qt::Key_Left);
    expectShown(1);
    f.Click(ID_PREVIOUS);
    f.Click(ID_PREVIOUS);  // variable 0 stays
    expectShown(0);
    QTest::keyClick(&f.Window, Qt::Key_Right);
    expectShown(1);
    // No note is expected, because no name was changed along the way.
    EXPECT_TRUE(f.Messages.Shown.empty());
}

TEST(BuilderWindow, RenameRefusalsKeepTheTypedText) {
    Fixture f;
    f.Open();
    // Each refused name leaves the typed text in the box, keeps the stored name VAR0 and keeps
    // variable 0 current. A duplicate is refused because VAR1 already belongs to variable 1.
    struct Case {
        const char* Typed;
        std::string Message;
    } cases[] = {
        {"a b", "Spaces are not valid within a variable name: a b"},
        {"VAR1", "Index: 0 Duplicate Variable Name: VAR1"},
        {"   ", "Please enter a name for this variable"},
        {"n23456789012345678901234567890123456789012345678901",
         "A variable name may have at most 49 characters: "
         "n23456789012345678901234567890123456789012345678901"},
        {"a\"b", "The variable name a\"b holds a double quote."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        f.Messages.Shown.clear();
        f.SetName(c.Typed);
        f.Click(ID_NEXT);
        ASSERT_EQ(f.Messages.Shown.size(), 1u);
        EXPECT_EQ(f.Messages.Shown[0].first, c.Message);
        EXPECT_EQ(f.Messages.Shown[0].second, "Note");
        EXPECT_EQ(f.Controller.Session.CurrentVariable, 0);
        EXPECT_EQ(f.Text(ID_NAME), c.Typed);
        EXPECT_EQ(f.Variable(0).Name, "VAR0");
        // A click on another variable keeps the user here too.
        f.Messages.Shown.clear();
        // Column 6 lies in variable 1's range [4,10), so this click tries to move to variable 1
        // and is refused with a single note.
        f.Press(f.BoundaryX(6), f.TextY());
        f.Release(f.BoundaryX(6), f.TextY());
        EXPECT_EQ(f.Messages.Shown.size(), 1u);
        EXPECT_EQ(f.Controller.Session.CurrentVariable, 0);
    }
    // Its own name again, blanks around a name, a type and a description are taken.
    f.SetName("VAR0");
    f.Click(ID_NEXT);
    EXPECT_EQ(f.Controller.Session.CurrentVariable, 1);
    f.SetName("  City ");
    qobject_cast<QComboBox*>(f.Control(ID_TYPE))->setCurrentIndex(TYPE_SKIP);
    qobject_cast<QLineEdit*>(f.Control(ID_DESCRIPTION))->setText("where");
    f.Press(f.BoundaryX(12), f.TextY());  // a click on variable 2
    f.Release(f.BoundaryX(12), f.TextY());
    EXPECT_EQ(f.Controller.Session.CurrentVariable, 2);
    EXPECT_EQ(f.Variable(1).Name, "City");
    EXPECT_EQ(f.Variable(1).Type, TYPE_SKIP);
    EXPECT_EQ(f.Variable(1).Description, "where");
    EXPECT_TRUE(f.Messages.Shown.empty() || f.Messages.Shown.size() == 1u);
}

// Switching to delimited disables adding and deleting, shows "---" for the columns and rebuilds
// with Comma. The sample holds no commas, so one variable results. Space then splits at the blanks
// into three variables and unticks Comma, since the delimiter boxes are exclusive. Switching back
// to fixed re-enables the buttons.
TEST(BuilderWindow, DelimitedToggleRebuildsAndLocksTheBoundaries) {
    Fixture f;
    f.Open();
    f.Click(ID_DELIMITED);
    EXPECT_FALSE(f.Controller.Session.Layout.FixedMode);
    EXPECT_FALSE(f.Control(ID_ADD_VARIABLE)->isEnabled());
    EXPECT_FALSE(f.Control(ID_DELETE_VARIABLE)->isEnabled());
    EXPECT_EQ(f.Text(ID_START_COL), "---");
    EXPECT_EQ(f.Text(ID_END_COL), "---");
    EXPECT_EQ(f.Count(), 1);  // no commas: one field per line
    f.Click(ID_SPACE);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(f.Control(ID_SPACE))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(f.Control(ID_COMMA))->isChecked());
    EXPECT_EQ(f.Count(), 3);
    f.Click(ID_DELIMITED);
    EXPECT_TRUE(f.Controller.Session.Layout.FixedMode);
    EXPECT_TRUE(f.Control(ID_ADD_VARIABLE)->isEnabled());
    EXPECT_TRUE(f.Control(ID_DELETE_VARIABLE)->isEnabled());
    EXPECT_EQ(f.Text(ID_START_COL), "0");
}

// The quoted-fields box: ticked by a sample that quotes its delimiter, unticked by the user
// for the file; the semicolon is a fourth delimiter among the exclusive boxes.
TEST(BuilderWindow, QuotedFieldsBoxAndSemicolon) {
    // Each line is "a,b";"Smith; John",N. With quoting on and Comma as delimiter, the fields are
    // the quoted pair and N, so 2. With quoting off, the comma inside "a,b" also splits, so 3.
    // With Semicolon and no quoting, the fields are "a,b", "Smith and  John",N, so 3. With
    // Semicolon and quoting, they are "a,b" and "Smith; John",N, so 2.
    Fixture f;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "\"a,b\";\"Smith; John\"," + std::to_string(i) + "\n";
    WriteFileText(f.RawFile, text);
    f.Open();
    const auto checked = [&](int id) {
        return qobject_cast<QCheckBox*>(f.Control(id))->isChecked();
    };
    EXPECT_FALSE(checked(ID_QUOTED_FIELDS));
    f.Click(ID_DELIMITED);
    EXPECT_TRUE(checked(ID_QUOTED_FIELDS));  // the comma inside "a,b"
    EXPECT_EQ(f.Count(), 2);
    f.Click(ID_QUOTED_FIELDS);
    EXPECT_FALSE(checked(ID_QUOTED_FIELDS));
    EXPECT_EQ(f.Count(), 3);
    f.Click(ID_SEMICOLON);  // the user's choice stands for the new delimiter too
    EXPECT_TRUE(checked(ID_SEMICOLON));
    EXPECT_FALSE(checked(ID_COMMA));
    EXPECT_FALSE(checked(ID_QUOTED_FIELDS));
    EXPECT_EQ(f.Count(), 3);  // "Smith; John" is cut
    f.Click(ID_QUOTED_FIELDS);
    EXPECT_TRUE(checked(ID_QUOTED_FIELDS));
    EXPECT_EQ(f.Count(), 2);
    // A file opened again starts from the sample's own decision.
    f.Open();
    EXPECT_FALSE(checked(ID_QUOTED_FIELDS));
    EXPECT_TRUE(checked(ID_COMMA));
    EXPECT_FALSE(checked(ID_SEMICOLON));
    // Chosen in fixed mode, where quotes mean nothing, the choice shows and holds for the
    // delimited mode that follows.
    f.Click(ID_QUOTED_FIELDS);
    EXPECT_TRUE(checked(ID_QUOTED_FIELDS));
    // In fixed mode the box's tick is kept but the layout's QuotedFields stays false until
    // delimited mode uses it.
    EXPECT_FALSE(f.Controller.Session.Layout.QuotedFields);
    f.Click(ID_DELIMITED);
    EXPECT_TRUE(checked(ID_QUOTED_FIELDS));
    EXPECT_EQ(f.Count(), 2);
}

// Add mode takes one press. The press lies one pixel past column 2's boundary, so the new boundary
// lands at offset 2 and splits variable 0 into Insert0 [0,2) and the old [2,4). The mode then
// ends.
TEST(BuilderWindow, AddAndDeleteABoundaryWithTheMouse) {
    Fixture f;
    f.Open();
    f.Click(ID_ADD_VARIABLE);
    EXPECT_TRUE(f.Controller.AddMode());
    const int cw = f.Window.Dialog()->CharWidth();
    const int left = f.Controller.Display.Rect().Left;
    f.Move(left + 2 * cw + 1, f.TextY());
    f.Press(left + 2 * cw + 1, f.TextY());
    f.Release(left + 2 * cw + 1, f.TextY());
    EXPECT_FALSE(f.Controller.AddMode());
    ASSERT_EQ(f.Count(), 4);
    EXPECT_EQ(f.Variable(0).Name, "Insert0");
    EXPECT_EQ(f.Variable(0).EndOffset, 2);
    EXPECT_EQ(f.Variable(1).BeginOffset, 2);
    EXPECT_EQ(f.Text(ID_NAME), "Insert0");

    // Escape leaves delete mode without deleting.
    f.Click(ID_DELETE_VARIABLE);
    QTest::keyClick(&f.Window, Qt::Key_Escape);
    EXPECT_FALSE(f.Controller.DeleteMode());
    f.Click(ID_DELETE_VARIABLE);
    // In delete mode, hovering near a boundary makes RedShift report that boundary's pixel, where
    // the red line is drawn. The click there removes offset 2 and merges back to [0,4).
    f.Move(f.BoundaryX(2) + 2, f.TextY());
    EXPECT_EQ(f.Controller.RedShift(), f.BoundaryX(2));
    f.Press(f.BoundaryX(2) + 2, f.TextY());
    f.Release(f.BoundaryX(2) + 2, f.TextY());
    EXPECT_FALSE(f.Controller.DeleteMode());
    ASSERT_EQ(f.Count(), 3);
    EXPECT_EQ(f.Variable(0).EndOffset, 4);
}

// A press in the handle zone on a boundary starts a drag. The move sets where the boundary goes,
// clamped to its neighbours: one column short of the next boundary on the right, and column 1 at
// the left edge.
TEST(BuilderWindow, DraggingABoundaryStopsAtItsLimits) {
    Fixture f;
    f.Open();
    const int farRight = f.Controller.Display.Rect().Right - 2;
    // The boundary at 4 dragged right stops one column before the next boundary (10).
    f.Press(f.BoundaryX(4), f.HandleY());
    EXPECT_TRUE(f.Controller.Dragging());
    f.Move(farRight, f.HandleY());
    f.Release(farRight, f.HandleY());
    EXPECT_FALSE(f.Controller.Dragging());
    EXPECT_EQ(f.Variable(0).EndOffset, 9);
    EXPECT_EQ(f.Variable(1).BeginOffset, 9);
    // ... and dragged left, one column right of the display's start.
    f.Press(f.BoundaryX(9), f.HandleY());
    // x = 0 lies left of the display itself, so this checks the clamp and not just the nearest
    // column.
    f.Move(0, f.HandleY());
    f.Release(0, f.HandleY());
    EXPECT_EQ(f.Variable(0).EndOffset, 1);
    EXPECT_EQ(f.Variable(1).BeginOffset, 1);
    // The last boundary cannot pass the longest sample line.
    f.Press(f.BoundaryX(19), f.HandleY());
    f.Move(farRight, f.HandleY());
    f.Release(farRight, f.HandleY());
    EXPECT_EQ(f.Variable(2).EndOffset, f.Controller.Session.MaxLineLength);
}

// The new name is committed by Next before the save. The chooser answer has no extension, and the
// file is written with ".mdf" added.
TEST(BuilderWindow, SaveAndLoadADescription) {
    Fixture f;
    f.Open();
    f.SetName("Id");
    f.Click(ID_NEXT);
    const std::string saved = f.Box.Work().File("layout");
    f.Chooser.Answers.push_back(saved);
    f.Command(COMMAND_SAVE_DESCRIPTION);
    EXPECT_EQ(f.LastMessage(), "Description File Saved");
    // The file holds the variable count, then one line per variable: its name, its type index, a
    // zero, its begin and end offsets, and its quoted description.
    EXPECT_EQ(ReadFileText(saved + ".mdf"),
              "3\nId 0 0 0 4 \"\"\nVAR1 1 0 4 10 \"\"\nVAR2 2 0 10 19 \"\"\n");

    f.Click(ID_DELIMITED);
    f.Click(ID_DELIMITED);  // rebuilt: the edits are gone
    EXPECT_EQ(f.Variable(0).Name, "VAR0");
    f.Chooser.Answers.push_back(saved + ".mdf");
    f.Command(COMMAND_LOAD_DESCRIPTION);
    EXPECT_EQ(f.Variable(0).Name, "Id");
    EXPECT_EQ(f.Text(ID_NAME), "Id");

    // Columns beyond the sample or out of order load with a warning naming them.
    WriteFileText(f.Box.Work().File("odd.mdf"),
                  "3\nA 0 0 0 4 \"\"\nB 1 0 2 10 \"\"\nC 2 0 10 40 \"\"\n");
    f.Chooser.Answers.push_back(f.Box.Work().File("odd.mdf"));
    f.Command(COMMAND_LOAD_DESCRIPTION);
    EXPECT_EQ(f.Messages.Shown.back(),
              std::make_pair(std::string("These variables lie beyond the longest sample line or "
                                         "out of order: B, C"),
                             std::string("Warning")));
    // A cancelled choice is an error to the window.
    f.Command(COMMAND_LOAD_DESCRIPTION);
    EXPECT_EQ(f.LastMessage(), "Error loading description file.");
}

TEST(BuilderWindow, CreateMiningFileThenExitReturnsIt) {
    Fixture f;
    // Start is given the program to relaunch when the builder is left. Exit later launches that
    // path.
    f.Controller.Start("\"RETURN_NAME\" \"/opt/kolvane/Kolvane\"");
    f.Open();
    const std::string mining = f.Box.Work().File("survey.ydf");
    // The program's progress window, owned by the builder's window.
    ProgressWindow progress(&f.Window);
    ASSERT_EQ(progress.Window()->parentWidget(), &f.Window);
    f.Controller.SetJobPorts(&progress, &f.Target);
    f.Chooser.Answers.push_back(mining);
    f.Command(COMMAND_CREATE_MINING_FILE);
    // The job runs on another thread, so the test waits up to 20 seconds for it to finish before
    // it reads the messages and the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Controller.JobRunning(); }, 20000));
    EXPECT_FALSE(progress.Window()->isVisible());
    ASSERT_GE(f.Messages.Shown.size(), 2u);
    EXPECT_EQ(f.Messages.Shown[f.Messages.Shown.size() - 2].first, "File Has Been Updated/Created");
    // The closing note.
    EXPECT_EQ(f.LastMessage(), "12 records written from 12 lines");
    EXPECT_FALSE(ReadFileBytes(mining).empty());
    EXPECT_EQ(f.Controller.MiningFileName(), mining);

    // Exit hands the new mining file to the return program, as a quoted CURRENT_FILE pair, and the
    // window quits with 0.
    f.Command(COMMAND_BUILDER_EXIT);
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    EXPECT_EQ(f.Launcher.Calls[0].Path, "/opt/kolvane/Kolvane");
    EXPECT_EQ(f.Launcher.Calls[0].Args,
              (std::vector<std::string>{"\"CURRENT_FILE\"", "\"" + mining + "\""}));
    EXPECT_EQ(f.Window.QuitCode(), 0);
}

// Closing with no mining file made launches the return program with no arguments at all.
TEST(BuilderWindow, ClosingReturnsWithoutAFile) {
    Fixture f;
    f.Controller.Start("\"RETURN_NAME\" \"/opt/kolvane/Kolvane\"");
    f.Window.close();
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    EXPECT_EQ(f.Launcher.Calls[0].Path, "/opt/kolvane/Kolvane");
    EXPECT_TRUE(f.Launcher.Calls[0].Args.empty());
}

TEST(BuilderWindow, LeavingWhileCreatingStopsTheJobAndRemovesThePartialFile) {
    for (const bool byExit : {false, true}) {
        SCOPED_TRACE(byExit ? "Exit" : "close");
        Fixture f;
        f.Controller.Start("\"RETURN_NAME\" \"/opt/kolvane/Kolvane\"");
        std::string text;
        // Fifty copies of the sample, 600 lines, are written so the job is still running when the
        // gate holds it.
        for (int i = 0; i < 50; ++i)
            text += FixedSample();
        WriteFileText(f.RawFile, text);
        f.Open();
        GateProgress gate;
        f.Controller.SetJobPorts(&gate, &f.Target);
        const std::string mining = f.Box.Work().File("survey.ydf");
        f.Chooser.Answers.push_back(mining);
        f.Command(COMMAND_CREATE_MINING_FILE);
        // The job is parked inside GateProgress::SetItemText, so it cannot finish before the test
        // leaves the window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Reached(); }, 20000));

        // The window thread does not wait for the job: the request returns at once and the
        // window stays until the job has stopped.
        if (byExit)
            f.Command(COMMAND_BUILDER_EXIT);
        else
            EXPECT_FALSE(f.Window.close());
        // close() returned false above because the close was put off, and no launch happens while
        // the job runs.
        EXPECT_TRUE(f.Window.isVisible());
        EXPECT_TRUE(f.Launcher.Calls.empty());
        // Once released, the job sees the request to leave, deletes its partial output and stops,
        // and only then does the window hide and launch.
        gate.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Window.isVisible(); }, 20000));

        EXPECT_FALSE(f.Controller.JobRunning());
        EXPECT_FALSE(std::filesystem::exists(mining));
        EXPECT_EQ(f.LastMessage(), "Import file canceled");
        ASSERT_EQ(f.Launcher.Calls.size(), 1u);
        // Exit hands on no file: the cancelled one is gone.
        const std::vector<std::string> none;
        const std::vector<std::string> noFile = {"\"CURRENT_FILE\"", "\"\""};
        EXPECT_EQ(f.Launcher.Calls[0].Args, byExit ? noFile : none);
        EXPECT_EQ(f.Window.QuitCode(), 0);
    }
}

// Whether a file opens delimited follows both its extension and its content. The extension is
// matched without regard to case, a semicolon is found as well as a comma, ".dat" is never
// guessed, and a file separated by blanks stays fixed. The expected box is ticked either way, with
// Comma as the default for fixed files.
TEST(BuilderWindow, DelimitedFilesOpenDelimitedWithTheirNamesAndColumns) {
    const struct {
        const char* name;
        char delimiter;  // written between the fields
        bool delimited;  // opens delimited
        int box;
    } cases[] = {
        {"survey.csv", ',', true, ID_COMMA},  {"survey.CSV", ';', true, ID_SEMICOLON},
        {"survey.tsv", '\t', true, ID_TAB},   {"survey.txt", '\t', true, ID_TAB},
        {"survey.dat", ',', false, ID_COMMA},  // not a kind that is guessed
        {"survey.txt", ' ', false, ID_COMMA},  // blanks tell nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::string text = std::string("id") + c.delimiter + "town" + c.delimiter + "score\n";
        for (int i = 1; i <= 12; ++i) {
            text += std::to_string(i) + c.delimiter + (i % 2 ? "Oslo" : "Bergen") + c.delimiter +
                    std::to_string(i * 3) + ".5\n";
        }
        f.RawFile = f.Box.Work().File(c.name);
        WriteFileText(f.RawFile, text);
        f.Open();
        EXPECT_EQ(!f.Controller.Session.Layout.FixedMode, c.delimited);
        EXPECT_EQ(qobject_cast<QCheckBox*>(f.Control(ID_DELIMITED))->isChecked(), c.delimited);
        EXPECT_TRUE(qobject_cast<QCheckBox*>(f.Control(c.box))->isChecked());
        if (!c.delimited)
            continue;
        EXPECT_FALSE(f.Control(ID_ADD_VARIABLE)->isEnabled());
        EXPECT_EQ(f.Count(), 3);

        // With the names line: it heads the columns, and each column's end is drawn, without a
        // handle to drag.
        f.Click(ID_FIRST_LINE_NAMES);
        const DisplayScene scene = f.Controller.Scene();
        ASSERT_FALSE(scene.Texts.empty());
        // Set over their values as the values are, to the right of their columns.
        EXPECT_EQ(scene.Texts[0].Text, "id   town scor");
        EXPECT_EQ(scene.Texts[1].Text.substr(0, 14), " 1   Oslo  3.5");
        EXPECT_GE(scene.Lines.size(), 2u);
        EXPECT_TRUE(scene.Handles.empty());
        // On the screen: the boundary between the first two columns is a black line.
        auto* display = f.Window.Dialog()->findChild<SampleDisplayWidget*>();
        ASSERT_NE(display, nullptr);
        const QImage shown = display->grab().toImage();
        const DisplayLine& first = scene.Lines[0];
        // Scene lines are in dialog coordinates. Subtracting the display's position gives the
        // pixel in the widget's own grab.
        const QPoint at = QPoint(first.X, (first.Top + first.Bottom) / 2) - display->pos();
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::black));
        // A boundary is not grabbed in delimited mode.
        f.Move(first.X, f.HandleY());
        EXPECT_EQ(f.Window.Dialog()->cursor().shape(), Qt::ArrowCursor);
    }
}

// The empty file fails its sample. Every variable box is cleared so nothing from survey.dat is
// left, while the File box names the file that failed.
TEST(BuilderWindow, AFileWhoseSampleFailsClearsThePreviousFilesBoxes) {
    Fixture f;
    f.Open();
    f.SetName("Id");
    f.Click(ID_NEXT);
    ASSERT_FALSE(f.Text(ID_NAME).isEmpty());
    const std::string emptyFile = f.Box.Work().File("empty.dat");
    WriteFileText(emptyFile, "");
    f.Chooser.Answers.push_back(emptyFile);
    f.Command(COMMAND_OPEN_INPUT);
    EXPECT_EQ(f.LastMessage(), "The file holds no data line.");
    for (int id : {ID_START_COL, ID_END_COL, ID_NAME, ID_FIELD, ID_DESCRIPTION})
        EXPECT_TRUE(f.Text(id).isEmpty()) << id << " " << f.Text(id).toStdString();
    EXPECT_EQ(f.Text(ID_FILE).toStdString(), emptyFile);
}

TEST(BuilderWindow, KeysOpenSaveLeaveAndHelp) {
    Fixture f;
    // Key shortcuts fire only in the active window, so the test waits for activation before it
    // sends Ctrl+O.
    f.Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Window));
    const struct {
        int command;
        QKeySequence keys;
    } cases[] = {{COMMAND_OPEN_INPUT, QKeySequence(Qt::CTRL | Qt::Key_O)},
                 {COMMAND_SAVE_DESCRIPTION, QKeySequence(Qt::CTRL | Qt::Key_S)},
                 {COMMAND_BUILDER_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
                 {COMMAND_BUILDER_HELP, QKeySequence(Qt::Key_F1)}};
    for (const auto& c : cases)
        EXPECT_EQ(f.Window.MenuAction(c.command)->shortcut(), c.keys) << c.command;
    // Ctrl+O asks for the raw file.
    f.Chooser.Answers.push_back(f.RawFile);
    QTest::keyClick(&f.Window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.Chooser.Calls.size(), 1u);
    EXPECT_TRUE(f.Controller.RawFileOpen());
}

TEST(BuilderWindow, HelpOpensTheHelpHomePageInTheBrowser) {
    Fixture f;
    // The browser comes from the BROWSER variable and the site from the registry setting. The help
    // page path is appended to that site. BROWSER is unset at once so later tests do not see it.
    setenv("BROWSER", "/usr/bin/test-browser", 1);
    RegistrySet(RegistryRoot::ClassesRoot, WEB_SITE_SETTING,
                std::string("https://kolvane.example/"));
    f.Command(COMMAND_BUILDER_HELP);
    unsetenv("BROWSER");
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    EXPECT_FALSE(f.Launcher.Calls[0].Replace);
    EXPECT_EQ(f.Launcher.Calls[0].Path, "/usr/bin/test-browser");
    EXPECT_EQ(f.Launcher.Calls[0].Args,
              std::vector<std::string>{"https://kolvane.example/Help/HelpHome.htm"});
}

TEST(BuilderWindow, NextScrollsTheDisplayAndTheRangeCoversRenderedLines) {
    Fixture f;
    // 26 comma-separated fields of 5 characters: 155 raw characters, rendered 26 * 6 + 10.
    std::string text;
    for (int i = 1; i <= 12; ++i) {
        for (int k = 0; k < 26; ++k) {
            char field[16];
            std::snprintf(field, sizeof field, "%s%5d", k ? "," : "", i * 100 + k);
            text += field;
        }
        text += "\n";
    }
    WriteFileText(f.RawFile, text);
    f.Open();
    auto* bar = f.Window.Dialog()->ScrollBar();
    const int width = f.Controller.Display.WidthInChars();
    ASSERT_LT(width, 150);
    EXPECT_EQ(bar->pageStep(), width);
    // Fixed mode: one variable per blank-led word.
    EXPECT_EQ(bar->maximum(), 155 - width);

    int k = 0;
    // Next moves on until it reaches the first variable that ends past the visible width. The
    // display then scrolls just far enough that this variable's end meets the right edge, at end
    // minus width.
    while (f.Variable(k).EndOffset <= width) {
        f.Click(ID_NEXT);
        ++k;
    }
    EXPECT_EQ(f.Controller.Session.CurrentVariable, k);
    EXPECT_EQ(f.Controller.Display.FirstVisibleColumn, f.Variable(k).EndOffset - width);
    EXPECT_EQ(bar->value(), f.Controller.Display.FirstVisibleColumn);
    while (f.Controller.Session.CurrentVariable > 0)
        f.Click(ID_PREVIOUS);
    EXPECT_EQ(f.Controller.Display.FirstVisibleColumn, 0);

    // Delimited: the range follows the rendered lines, so the last columns can be reached.
    f.Click(ID_DELIMITED);
    ASSERT_EQ(f.Count(), 26);
    // In delimited mode the range follows the rendered lines, 26*6 + 10 characters wide, instead
    // of the 155 raw ones, and moving the bar sets FirstVisibleColumn directly.
    EXPECT_EQ(bar->maximum(), 26 * 6 + 10 - width);
    bar->setValue(bar->maximum());
    EXPECT_EQ(f.Controller.Display.FirstVisibleColumn, 26 * 6 + 10 - width);
}

TEST(BuilderWindow, EveryControlCarriesItsCaption) {
    Fixture f;
    const std::pair<int, const char*> names[] = {
        {ID_START_COL, "Start Col"},
        {ID_END_COL, "End Col"},
        {ID_TYPE, "Type"},
        {ID_NAME, "Name"},
        {ID_DESCRIPTION, "Desc"},
        {ID_FIELD, "Field"},
        {ID_FILE, "File"},
        {ID_DELETE_VARIABLE, "Delete Variable"},
        {ID_ADD_VARIABLE, "Add Variable"},
        {ID_NEXT, "Next"},
        {ID_PREVIOUS, "Previous"},
        {ID_FIRST_LINE_NAMES, "First Line Contains Column Names"},
        {ID_DELIMITED, "Delimited"},
        {ID_TAB, "Tab"},
        {ID_COMMA, "Comma"},
        {ID_SPACE, "Space"},
    };
    for (const auto& [id, name] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(f.Control(id)->accessibleName(), name);
    }
    // The buttons press through their accessible action too.
    f.Open();
    // The accessible press may be handled later, so the test waits for the current variable to
    // change rather than checking at once.
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(f.Control(ID_NEXT));
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Controller.Session.CurrentVariable == 1; }, 5000));
}

// The sample display is a control of its own: named, pressable through its accessible action
// (a click where the pointer last was over it, its centre before that), and clicks on it reach
// the controller in the dialog's coordinates.
TEST(BuilderWindow, SampleDisplayIsAnAccessibleControlWithAPress) {
    Fixture f;
    f.Open();
    auto* display = f.Window.Dialog()->findChild<SampleDisplayWidget*>();
    ASSERT_NE(display, nullptr);
    const DisplayRect& r = f.Controller.Display.Rect();
    // Rect's Right and Bottom are inclusive, so the widget's width is Right - Left + 1.
    EXPECT_EQ(display->geometry(),
              QRect(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(display);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Sample Display");
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    const auto press = [&] {
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const int cw = f.Window.Dialog()->CharWidth();
    // Before the pointer was over it: the centre, which lies right of every variable here, so
    // the current variable stays.
    EXPECT_EQ(display->PressPoint(), display->rect().center());
    // The centre lies right of every variable, so FindVariableAt returns -1 there. A press at the
    // centre after Next therefore keeps variable 1 current.
    EXPECT_EQ(f.Controller.Display.FindVariableAt(f.Controller.Session.Layout,
                                                  r.Left + display->width() / 2,
                                                  r.Top + display->height() / 2),
              -1);
    f.Click(ID_NEXT);
    press();
    EXPECT_EQ(f.Controller.Session.CurrentVariable, 1);

    // Where the pointer points: column 12 is the third variable's (10..19).
    const QPoint third(f.BoundaryX(12) - r.Left + cw / 2, f.TextY() - r.Top);
    QTest::mouseMove(display, third);
    EXPECT_EQ(display->PressPoint(), third);
    press();
    EXPECT_EQ(f.Controller.Session.CurrentVariable, 2);
    EXPECT_EQ(f.Text(ID_NAME), QString::fromStdString(f.Variable(2).Name));

    // A click on the display goes to the controller like one on the dialog: column 1.
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(f.BoundaryX(1) - r.Left, third.y()));
    EXPECT_EQ(f.Controller.Session.CurrentVariable, 0);
    // In add mode the press adds a boundary where the pointer is.
    f.Click(ID_ADD_VARIABLE);
    // One pixel past column 2's boundary, so in add mode the press adds a boundary there, as the
    // dialog click does, and the count rises to 4.
    QTest::mouseMove(display, QPoint(f.BoundaryX(2) - r.Left + 1, third.y()));
    press();
    EXPECT_FALSE(f.Controller.AddMode());
    EXPECT_EQ(f.Count(), 4);
}
