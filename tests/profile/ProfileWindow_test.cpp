/*
 * Drives a shown ProfileWindow through its menu actions, buttons, lists and side windows. The file
 * chooser answers from the queued paths in Chooser.Answers, and RecordingMessages keeps every
 * message shown and every question asked, replying from Messages.Answers. Each test starts with a
 * 40-record file written into its own sandbox and the window already shown. Tests that need a
 * loaded file call Open first, and Open clears the recorded messages so later counts hold only the
 * test's own. The checks cover layout and accessible names, which side window a variable gets,
 * input filtering and duplicate names, the disabled state during a rescan, shortened numbers,
 * close prompts and the composed picture.
 */
#include "ClassProfile/ProfileWindow.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "ClassProfile/ControlPane.h"
#include "ClassProfile/core/ProfileLayout.h"
#include "classlib/base/Routines.h"
#include "classlib/gui/ProgressWindow.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

using namespace ProfileControls;

namespace {

// Members are built in declaration order, so Launcher exists before Window is constructed with it,
// and Window is destroyed before the helpers it was given.
class ProfileWindowTest : public ::testing::Test {
  protected:
    // Only writes the file and shows the window, leaving it without a file, so a test can check
    // the empty state before it calls Open.
    void SetUp() override {
        Path = Box.Work().File("window.ydf");
        ASSERT_EQ(WriteExplorerFile(Path, 40, {"Age"}), 0);
        Messages.Shown.clear();
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    // The path is queued as the chooser's only answer before OPEN_FILE fires, because the dialog
    // that action raises takes its answer from that queue.
    void Open() {
        Chooser.Answers = {Path};
        Window.MenuAction(OPEN_FILE)->trigger();
        ASSERT_EQ(Window.Core().CurrentFile(), Path);
        Messages.Shown.clear();
    }
    // The const_cast lets this const helper call GetText, and the result becomes a QString so it
    // compares directly with Qt strings.
    QString Text(int id) const {
        return QString::fromStdString(const_cast<ProfileWindow&>(Window).GetText(id));
    }
    // Looks up a control of a pane by its layout id as the requested widget type; callers use the
    // pointer at once, so a wrong id or type shows up as a failure there.
    template <typename T>
    T* On(ControlPane* pane, int id) {
        return pane->ControlAs<T>(id);
    }

    Sandbox Box;
    RecordingMessages Messages;
    ScriptedChooser Chooser;
    RecordingLauncher Launcher;
    ProfileWindow Window{Launcher};
    std::string Path;
};

}  // namespace

TEST_F(ProfileWindowTest, WindowMenuAndControlsAreAsLaidOut) {
    EXPECT_EQ(Window.windowTitle(), " Kolvane Explore Data");
    EXPECT_EQ(Window.pos(), QPoint(50, 50));
    EXPECT_EQ(Window.Screen()->size(),
              QSize(ProfileLayout::ScreenWidth(), ProfileLayout::ScreenHeight()));
    QStringList captions;
    for (QAction* a : Window.menuBar()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Open File...", "Update File", "Exit", "Rescan File",
                                     "Scatter Plot", "Frequency Plot", "Help"}));
    EXPECT_TRUE(Window.MenuAction(SCATTER_PLOT)->isEnabled());
    EXPECT_TRUE(Window.MenuAction(FREQUENCY_PLOT)->isEnabled());

    // Every control is there, where the layout puts it, named for assistive tools.
    const struct {
        ControlPane* pane;
        const std::vector<ControlEntry>& table;
    } panes[] = {{Window.Screen(), ProfileLayout::Screen()},
                 {Window.FilterWindow(), ProfileLayout::Filter()},
                 {Window.StringsWindow(), ProfileLayout::Strings()}};
    for (const auto& p : panes) {
        for (const auto& control : p.table) {
            // Table entries with Id 0 are skipped; only nonzero ids are looked up as controls.
            if (control.Id == 0)
                continue;
            QWidget* w = p.pane->Control(control.Id);
            ASSERT_NE(w, nullptr) << control.Id;
            EXPECT_EQ(w->geometry(),
                      QRect(control.Rect.X, control.Rect.Y, control.Rect.W, control.Rect.H));
            EXPECT_EQ(w->accessibleName().toStdString(), control.AccessibleName);
            // The name is read both from the widget property and from the accessibility interface,
            // so it must actually reach assistive tools and not only be set on the widget.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(QAccessible::Name).toStdString(), control.AccessibleName);
        }
    }
    // Next must offer the standard press action, so an assistive tool can activate it without a
    // mouse.
    QAccessibleInterface* next =
        QAccessible::queryAccessibleInterface(Window.Screen()->Control(NEXT));
    ASSERT_NE(next->actionInterface(), nullptr);
    EXPECT_TRUE(
        next->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(Window.FilterWindow()->windowTitle(), "Variable Filter");
    EXPECT_EQ(Window.StringsWindow()->windowTitle(), "Character Strings");
}

TEST_F(ProfileWindowTest, BrowsingShowsOneSideWindowByTheVariablesType) {
    EXPECT_FALSE(Window.FilterWindow()->isVisible());
    Open();
    EXPECT_EQ(Text(FILE_NAME).toStdString(), Path);
    EXPECT_EQ(Window.VariableList()->count(), 5);
    EXPECT_EQ(Window.VariableList()->currentRow(), 0);
    ASSERT_TRUE(Window.FilterWindow()->isVisible());
    EXPECT_FALSE(Window.StringsWindow()->isVisible());
    const QRect frame = Window.frameGeometry();
    // QRect::right() is the last pixel column inside the frame, hence the +1: the filter window
    // starts SIDE_GAP pixels past the main frame and lines up with its top.
    EXPECT_EQ(Window.FilterWindow()->frameGeometry().topLeft(),
              QPoint(frame.right() + 1 + ProfileLayout::SIDE_GAP, frame.top()));

    // Two Next clicks move from row 0 to row 2, Region, whose values bring the strings window up
    // in place of the filter window, four quoted strings listed in it.
    QTest::mouseClick(On<QPushButton>(Window.Screen(), NEXT), Qt::LeftButton);
    QTest::mouseClick(On<QPushButton>(Window.Screen(), NEXT), Qt::LeftButton);
    EXPECT_EQ(Text(NAME), "Region");
    EXPECT_EQ(Window.VariableList()->currentRow(), 2);
    EXPECT_TRUE(Window.StringsWindow()->isVisible());
    EXPECT_FALSE(Window.FilterWindow()->isVisible());
    auto* strings = On<QListWidget>(Window.StringsWindow(), STRINGS_LIST);
    ASSERT_EQ(strings->count(), 4);
    EXPECT_EQ(strings->item(0)->text(), "\"east\"");
    EXPECT_EQ(strings->item(2)->text(), "\"South\"");
    EXPECT_EQ(On<QComboBox>(Window.Screen(), MINING_VARIABLE)->currentText(), "--");

    Window.VariableList()->setCurrentRow(3);  // as a click in the list does
    EXPECT_EQ(Text(NAME), "Age");
    EXPECT_EQ(On<QComboBox>(Window.Screen(), MINING_VARIABLE)->currentText(), "Yes");
    QTest::mouseClick(On<QPushButton>(Window.Screen(), PREVIOUS), Qt::LeftButton);
    EXPECT_EQ(Text(NAME), "Region");
}

// "-2.5x.7" is typed key by key; the x and the second point are refused, leaving "-2.57", so the
// box takes one sign and one decimal point.
TEST_F(ProfileWindowTest, LimitBoxesTakeSignedDecimals) {
    Open();
    auto* above = On<QLineEdit>(Window.FilterWindow(), ABOVE_LIMIT);
    above->clear();
    QTest::keyClicks(above, "-2.5x.7");
    EXPECT_EQ(above->text(), "-2.57");
}

// Three activations in a row must give a single "Note" message, and only after the posted events
// are flushed. The first list item gains a leading "* " for the chosen variable.
TEST_F(ProfileWindowTest, HintArrivesByItsOwnEventOnce) {
    Open();
    QComboBox* mining = Window.MiningList();
    for (int choice : {1, 0, 1}) {
        mining->setCurrentIndex(choice);
        emit mining->activated(choice);
    }
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].second, "Note");
    EXPECT_EQ(Window.VariableList()->item(0)->text().left(10), "* AgeGroup");
}

TEST_F(ProfileWindowTest, RescanGreysTheCommandsUntilTheUpdatedScreenIsBack) {
    // The progress window is installed before the scan starts and reset to null once the scan has
    // finished, before this local object goes out of scope.
    ProgressWindow progress;
    SetCurrentProgress(&progress);
    Open();
    Window.VariableList()->setCurrentRow(1);
    // Row 1 with DELETE_RECORD gives the rescan a filter to apply; DELETED afterwards shows 10
    // records.
    On<QRadioButton>(Window.FilterWindow(), DELETE_RECORD)->click();
    QTest::mouseClick(On<QPushButton>(Window.Screen(), RESCAN), Qt::LeftButton);
    EXPECT_TRUE(Window.Core().ScanRunning());
    for (int command : {OPEN_FILE, UPDATE_FILE, RESCAN_FILE})
        EXPECT_FALSE(Window.MenuAction(command)->isEnabled()) << command;
    EXPECT_FALSE(Window.Screen()->isEnabled());
    EXPECT_TRUE(Window.MenuAction(EXIT)->isEnabled());
    Messages.Answers = {Answer::No};
    // While the scan runs, closing asks once, and the answer No keeps the window open.
    EXPECT_FALSE(Window.close());  // asks to cancel the running scan first
    EXPECT_EQ(Messages.Asked.size(), 1u);

    // Waits up to 20 seconds for the scan to end; only then are the commands and the screen
    // enabled again and the progress window hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window.Core().ScanRunning(); }, 20000));
    SetCurrentProgress(nullptr);
    for (int command : {OPEN_FILE, UPDATE_FILE, RESCAN_FILE})
        EXPECT_TRUE(Window.MenuAction(command)->isEnabled()) << command;
    EXPECT_TRUE(Window.Screen()->isEnabled());
    EXPECT_FALSE(progress.Window()->isVisible());
    EXPECT_EQ(Messages.Shown.back().first, "File Has Been Updated/Created");
    EXPECT_EQ(Text(DELETED).toStdString(), "  10");
    EXPECT_EQ(Text(NAME), "Income");
    EXPECT_TRUE(Window.close());
}

// Records with r % 4 == 0 are marked deleted: 0, 4, ..., 36 makes 10 of 40, shown as "  10" and "
// 25.00%" straight after opening, with no rescan.
TEST_F(ProfileWindowTest, OpeningAFilteredFileShowsItsDeletedRecordsAtOnce) {
    Path = Box.Work().File("filtered.ydf");
    ASSERT_EQ(WriteMiningFile(Path, ExplorerColumns(), 40, ExplorerRow,
                              [](int r) { return r % 4 == 0 ? 'D' : ' '; }),
              0);
    ASSERT_EQ(BaseScan(Path), 0);
    Open();
    EXPECT_EQ(Text(DELETED).toStdString(), "  10");
    EXPECT_EQ(Text(DELETED_PERCENT).toStdString(), "  25.00%");
}

// A valid file first fills the boxes, so their emptiness afterwards proves the failed open cleared
// the previous file's values as well as both lists.
TEST_F(ProfileWindowTest, AFailedOpenClearsWhatThePreviousFileShowed) {
    Open();
    ASSERT_FALSE(Text(BASE_MEAN).isEmpty());
    const std::string junk = Box.Work().File("junk.ydf");
    WriteFileText(junk, "not a mining file");
    Chooser.Answers = {junk};
    Window.MenuAction(OPEN_FILE)->trigger();
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown[0].second, "Read Error");
    for (int id : {FILE_NAME, REC_COUNT, NAME, TYPE, DESCRIPTION, BASE_MEAN, ADJ_MEAN, BASE_MAXIMUM,
                   ADJ_MINIMUM, MISSING, DELETED, SUBSTITUTED_PERCENT, PROCESS_ID})
        EXPECT_TRUE(Text(id).isEmpty()) << id << " " << Text(id).toStdString();
    EXPECT_EQ(Window.MiningList()->count(), 0);
    EXPECT_EQ(Window.VariableList()->count(), 0);
}

// Names are compared without regard to case: "region" is refused like "Region". Each refusal gives
// one warning naming index 0 and the typed text, and the selection stays on row 0.
TEST_F(ProfileWindowTest, ARenameToAnotherVariablesNameIsRefusedAtOnce) {
    Open();
    for (const char* taken : {"Region", "region", "Cluster"}) {
        Messages.Shown.clear();
        On<QLineEdit>(Window.Screen(), NAME)->setText(taken);
        QTest::mouseClick(On<QPushButton>(Window.Screen(), NEXT), Qt::LeftButton);
        ASSERT_EQ(Messages.Shown.size(), 1u) << taken;
        EXPECT_EQ(Messages.Shown[0],
                  std::make_pair("Index: 0 Duplicate Variable Name: " + std::string(taken),
                                 std::string("Warning")));
        EXPECT_EQ(Window.VariableList()->currentRow(), 0);
    }
    // Its own name, and a new one, pass.
    On<QLineEdit>(Window.Screen(), NAME)->setText("AgeBand");
    QTest::mouseClick(On<QPushButton>(Window.Screen(), NEXT), Qt::LeftButton);
    EXPECT_EQ(Window.VariableList()->currentRow(), 1);
}

TEST_F(ProfileWindowTest, StatisticBoxesShowNumbersThatFitThem) {
    Open();
    QLabel* box = On<QLabel>(Window.Screen(), BASE_MEAN);
    ASSERT_NE(box, nullptr);
    const QFontMetrics metrics(box->font());
    // The usable width keeps one 'x' advance spare as a margin inside the box.
    const int room = box->contentsRect().width() - metrics.horizontalAdvance('x');
    // Too wide for "%10.3f" in the box: written with the significant digits that fit.
    for (const double value : {2.94211190416e18, -2965745223.3, 12.5, -1234567.25}) {
        Window.SetText(BASE_MEAN, FormatText("  %10.3f", value));
        const QString text = box->text().trimmed();
        EXPECT_LE(metrics.horizontalAdvance(box->text()), room) << text.toStdString();
        // At least four significant digits, and the value read back is the value.
        EXPECT_NEAR(text.toDouble(), value, std::fabs(value) * 1e-4) << text.toStdString();
    }
    // A number that fits keeps the Part's three decimals.
    Window.SetText(BASE_MEAN, FormatText("  %10.3f", 12.5));
    EXPECT_EQ(box->text().trimmed(), "12.500");
}

// Checking LESS_THAN changes the filter without a rescan, so closing asks one "Note" question;
// unlike a running scan, the answer No still lets the window close.
TEST_F(ProfileWindowTest, ClosingAfterAFilterChangeAsksAboutTheRescan) {
    Open();
    On<QCheckBox>(Window.FilterWindow(), LESS_THAN)->click();
    Messages.Answers = {Answer::No};
    EXPECT_TRUE(Window.close());
    ASSERT_EQ(Messages.Asked.size(), 1u);
    EXPECT_EQ(Messages.Asked[0].second, "Note");
}

TEST_F(ProfileWindowTest, PictureShowsTheWindowAndItsFilterWindow) {
    Open();
    // The picture places the main window at its origin with the filter window to its right after a
    // SIDE_GAP-wide white strip, as tall as the main window.
    const QImage picture = Window.Picture();
    picture.save(QString::fromStdString(Box.Work().File("profile.png")));
    const QImage main = Window.grab().toImage();
    const int gap = ProfileLayout::SIDE_GAP;
    ASSERT_EQ(picture.width(), main.width() + gap + ProfileLayout::FILTER_WIDTH);
    ASSERT_EQ(picture.height(), main.height());
    // The gap between the windows is white.
    EXPECT_EQ(picture.pixelColor(main.width() + gap / 2, 5), QColor(Qt::white));
    // The selected first variable is highlighted, right of its text.
    QListWidget* list = Window.VariableList();
    const QRect row = list->visualItemRect(list->item(0));
    // The point lies 4 pixels inside the row's right end, past its text, and is mapped from the
    // viewport to window coordinates because the picture is laid out in those.
    const QPoint inRow =
        list->viewport()->mapTo(&Window, QPoint(row.right() - 4, row.center().y()));
    EXPECT_EQ(picture.pixelColor(inRow), list->palette().color(QPalette::Highlight));
    // The filter window's background stands right of the gap.
    EXPECT_EQ(picture.pixelColor(main.width() + gap + 2, ProfileLayout::FILTER_HEIGHT - 3),
              Window.FilterWindow()->palette().color(QPalette::Window));
}
