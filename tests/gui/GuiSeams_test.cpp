/*
 * Exercises the Qt adapters behind the programs' platform seams: command events posted across
 * threads, named fonts sized to a line height, the file chooser, message boxes, the picture size
 * question and the program icons. Modal dialogs are driven by WhenModalOpens, which starts a
 * polling timer before the blocking call so the test's action runs inside the dialog's own event
 * loop; AcceptFile keeps accepting until a file dialog really closes. The worker-thread cases
 * check that posts and questions are carried over to the window thread and take effect only when
 * its events are processed.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <thread>

#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/PictureSizeChooser.h"
#include "classlib/gui/PictureSizeDialog.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/QtCommandTarget.h"
#include "classlib/gui/QtFileChooser.h"
#include "classlib/gui/QtUserMessages.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs act on the modal dialog as soon as one is open (polled from the nested event loop).
void WhenModalOpens(std::function<void(QWidget*)> act) {
    // The timer has no parent and outlives this call, since it can only fire once the caller is
    // inside a blocking exec; it stops before act runs, so an act that enters its own nested loop
    // cannot fire it again, and deleteLater defers the delete until the slot has returned.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// The dialog lists its directory asynchronously; until it has, a selection may not take, so
// keep offering the file until the dialog closes.
void AcceptFile(QFileDialog* d, const QString& file) {
    // The call is repeated every 20 ms while the dialog stays visible; the retry has d as its
    // context, so Qt drops it if the dialog is destroyed first.
    d->selectFile(file);
    static_cast<QDialog*>(d)->accept();
    if (d->isVisible())
        QTimer::singleShot(20, d, [d, file] { AcceptFile(d, file); });
}

class Receiver : public QObject {
  public:
    std::vector<std::pair<int, long>> Got;
    // Records each CommandEvent's command and parameter in arrival order and reports it handled;
    // any other event goes on to QObject.
    bool event(QEvent* e) override {
        if (e->type() != CommandEvent::EventType())
            return QObject::event(e);
        auto* c = static_cast<CommandEvent*>(e);
        Got.emplace_back(c->Command(), c->Parameter());
        return true;
    }
};

TEST(CommandEvent, WorkerPostsReachTheWindowThreadInOrder) {
    Receiver receiver;
    QtCommandTarget target(&receiver);
    // Both posts are made and the worker joined before any event is processed, so delivery can
    // only come from the later processEvents on this thread, and Got is written only there.
    std::thread worker([&] {
        target.PostCommand(1024, 0);
        target.PostCommand(1028, 7);
    });
    worker.join();
    EXPECT_TRUE(receiver.Got.empty());  // queued, not delivered on the worker
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.Got.size(), 2u);
    EXPECT_EQ(receiver.Got[0], std::make_pair(1024, 0L));
    EXPECT_EQ(receiver.Got[1], std::make_pair(1028, 7L));
}

// The height a layout gives is the text line's (ascent and descent): the largest pixel size
// whose line fits it.
TEST(CreateNamedFont, LineFitsTheHeightPlainStyle) {
    for (const char* face : {"Arial", "Courier New", "MS Sans Serif"}) {
        for (int height : {8, 11, 13, 14, 16, 20, 40}) {
            const QFont font = CreateNamedFont(face, height);
            EXPECT_LE(QFontMetrics(font).height(), height) << face << " " << height;
            QFont larger = font;
            larger.setPixelSize(font.pixelSize() + 1);
            EXPECT_GT(QFontMetrics(larger).height(), height) << face << " " << height;
        }
    }
    QFont arial = CreateNamedFont("Arial", 16);
    // QFontInfo reports the family actually matched, so these expect the test system's
    // substitution for Arial and Courier New rather than the requested names.
    EXPECT_EQ(QFontInfo(arial).family(), "Liberation Sans");
    EXPECT_EQ(arial.weight(), QFont::Normal);
    EXPECT_FALSE(arial.italic() || arial.underline() || arial.strikeOut());
    EXPECT_EQ(QFontInfo(CreateNamedFont("Courier New", 12)).family(), "Liberation Mono");
}

TEST(QtFileChooser, StartsInTheDirectoryWithThePatternAndReturnsTheChoice) {
    TempDir dir;
    WriteFileText(dir.File("a.bvf"), "x");
    WriteFileText(dir.File("b.txt"), "x");
    QtFileChooser chooser;

    // The buffer carries in both the start directory and the pattern; on OK it is overwritten with
    // the chosen path, and the dialog lists the pattern before "All files (*)".
    std::string path = dir.Path() + "/*.bvf";
    QString title, directory;
    QStringList filters;
    WhenModalOpens([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        directory = d->directory().absolutePath();
        filters = d->nameFilters();
        AcceptFile(d, QString::fromStdString(dir.File("a.bvf")));
    });
    EXPECT_EQ(chooser.SelectFile("*.bvf", path, "FILE_MUST_EXIST"), 1);
    EXPECT_EQ(path, dir.File("a.bvf"));
    EXPECT_EQ(title, "Select File Name");
    EXPECT_EQ(directory.toStdString(), dir.Path());
    EXPECT_EQ(filters, (QStringList{"*.bvf", "All files (*)"}));

    // Cancel leaves the buffer as it was.
    std::string unchanged = dir.Path() + "/*.bvf";
    WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(chooser.SelectFile("*.bvf", unchanged, "FILE_MUST_EXIST"), 0);
    EXPECT_EQ(unchanged, dir.Path() + "/*.bvf");
}

TEST(QtFileChooser, NewNameOnlyWithoutFileMustExist) {
    TempDir dir;
    QtFileChooser chooser;
    auto choose = [&](const std::string& option, std::string& path) {
        WhenModalOpens([&](QWidget* modal) {
            AcceptFile(static_cast<QFileDialog*>(modal),
                       QString::fromStdString(dir.File("new.txt")));
        });
        return chooser.SelectFile("*.txt", path, option);
    };
    std::string path = dir.Path() + "/*.txt";
    // With an empty option, a name that does not exist yet is accepted and returned.
    EXPECT_EQ(choose("", path), 1);
    EXPECT_EQ(path, dir.File("new.txt"));

    // With FILE_MUST_EXIST the dialog itself only confirms existing files.
    std::string strict = dir.Path() + "/*.txt";
    // Preset to AnyFile, so the check below passes only if the dialog was really switched to
    // ExistingFile.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenModalOpens([&](QWidget* modal) {
        mode = static_cast<QFileDialog*>(modal)->fileMode();
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(chooser.SelectFile("*.txt", strict, "FILE_MUST_EXIST"), 0);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(strict, dir.Path() + "/*.txt");
}

// A save dialog that accepts an existing name without its own question: SelectSaveFile asks
// once the caller's name rule has given the final name.
TEST(QtFileChooser, SaveDialogLeavesTheReplaceQuestionToTheCaller) {
    TempDir dir;
    WriteFileText(dir.File("old.bvf"), "x");
    QtFileChooser chooser;
    // Both start at the values the chooser must change, so the test passes only if AcceptSave and
    // DontConfirmOverwrite are set.
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    bool confirms = true;
    WhenModalOpens([&](QWidget* modal) {
        auto* d = static_cast<QFileDialog*>(modal);
        accept = d->acceptMode();
        confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
        AcceptFile(d, QString::fromStdString(dir.File("old.bvf")));
    });
    std::string path = dir.Path() + "/*.bvf";
    EXPECT_EQ(chooser.SelectFile("*.bvf", path, SAVE_FILE), 1);
    EXPECT_EQ(path, dir.File("old.bvf"));
    EXPECT_EQ(accept, QFileDialog::AcceptSave);
    EXPECT_FALSE(confirms);
}

TEST(QtUserMessages, OpensOverTheActiveWindowRatherThanTheOwner) {
    QWidget owner;
    owner.setGeometry(0, 0, 300, 200);
    owner.show();
    QWidget plotDefinition;
    plotDefinition.setGeometry(400, 300, 300, 250);
    plotDefinition.show();
    plotDefinition.activateWindow();
    // Window activation is asynchronous, so the test waits until plotDefinition is active; the box
    // must then take it as parent rather than the owner given to QtUserMessages.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plotDefinition));
    QtUserMessages messages(&owner);
    QWidget* parent = nullptr;
    WhenModalOpens([&](QWidget* modal) {
        parent = modal->parentWidget();
        static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    messages.ShowMessage("Invalid X Min value", "Note");
    EXPECT_EQ(parent, &plotDefinition);
}

TEST(QtUserMessages, ShowsCaptionAndTextAndMapsAnswers) {
    QtUserMessages messages;
    QString caption, text;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    messages.ShowMessage("Unable to load KvBuilder", "Load Error");
    EXPECT_EQ(caption, "Load Error");
    EXPECT_EQ(text, "Unable to load KvBuilder");

    WhenModalOpens(
        [](QWidget* modal) { static_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click(); });
    EXPECT_EQ(messages.Ask("Save changes?", "Query:", AskButtons::YesNo), Answer::No);

    // From a worker the box still opens on the window thread and the worker gets the answer.
    Answer fromWorker = Answer::Ok;
    bool done = false;
    std::thread worker([&] {
        fromWorker = messages.Ask("Continue?", "Query:", AskButtons::OkCancel);
        done = true;
    });
    WhenModalOpens([](QWidget* modal) {
        static_cast<QMessageBox*>(modal)->button(QMessageBox::Cancel)->click();
    });
    // Ask blocks the worker until the box on the window thread is answered; meanwhile this thread
    // pumps events in 10 ms slices so the polling timer and the box can run.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(fromWorker, Answer::Cancel);
}

}  // namespace

// The programs' size question: at least the window's size, the other side following while
// "Keep Proportions" is on; Cancel keeps the size.
TEST(PictureSizeDialog, ChoosesALargerSizeInProportion) {
    // With no chooser set, PictureSizes() opens the real PictureSizeDialog, as the cast inside the
    // action confirms.
    SetPictureSizeChooser(nullptr);
    QWidget window;
    window.resize(600, 320);
    QSize size = window.size();
    WhenModalOpens([](QWidget* modal) {
        auto* d = qobject_cast<PictureSizeDialog*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Picture Size");
        QStringList names;
        // Only focusable controls with an accessible name are collected, then sorted, so the check
        // does not depend on their creation order.
        for (QWidget* control : d->findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && !control->accessibleName().isEmpty())
                names << control->accessibleName();
        names.sort();
        EXPECT_EQ(names, QStringList({"Cancel", "Height", "Keep Proportions", "OK", "Width"}));
        EXPECT_EQ(d->Chosen(), QSize(600, 320));
        d->WidthBox()->setValue(100);  // below the window's size: held at it
        EXPECT_EQ(d->Chosen(), QSize(600, 320));
        // From the window's 600 x 320, a width of 1200 gives 1200 * 320 / 600 = 640 and a height
        // of 480 gives 480 * 600 / 320 = 900; once unchecked, a height of 500 leaves the width at
        // 900.
        d->WidthBox()->setValue(1200);
        EXPECT_EQ(d->Chosen(), QSize(1200, 640));
        d->HeightBox()->setValue(480);
        EXPECT_EQ(d->Chosen(), QSize(900, 480));
        d->findChild<QCheckBox*>()->setChecked(false);
        d->HeightBox()->setValue(500);
        EXPECT_EQ(d->Chosen(), QSize(900, 500));
        d->accept();
    });
    // On OK the chosen size is written into size and true returned; on Cancel false comes back and
    // size is left as it was.
    EXPECT_TRUE(PictureSizes().ChooseSize(&window, size));
    EXPECT_EQ(size, QSize(900, 500));

    WhenModalOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    size = window.size();
    EXPECT_FALSE(PictureSizes().ChooseSize(&window, size));
    EXPECT_EQ(size, window.size());
}

// Each program's main window gets its own icon, drawn from its SVG file (opaque in the middle,
// the rounded corner left clear), and the application's icon for the windows it opens.
TEST(ProgramIcon, EachProgramsMainWindowGetsItsOwnIcon) {
    // The application name selects which program's icon Set applies, so it is saved here and
    // restored at the end.
    const QString kept = QApplication::applicationName();
    std::vector<QImage> drawn;
    for (const char* program :
         {"Kolvane", "KvBuilder", "KvProfile", "KvViewer", "KvTrainer", "Setup"}) {
        SCOPED_TRACE(program);
        QApplication::setApplicationName(program);
        QWidget window;
        ProgramIcon::Set(window);
        ASSERT_FALSE(window.windowIcon().isNull());
        EXPECT_FALSE(QApplication::windowIcon().isNull());
        const QImage image = window.windowIcon().pixmap(48, 48).toImage();
        ASSERT_EQ(image.size(), QSize(48, 48));
        EXPECT_EQ(image.pixelColor(24, 24).alpha(), 255);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        // Comparing each image with all earlier ones makes the six icons pairwise distinct.
        for (const QImage& other : drawn)
            EXPECT_NE(image, other);
        drawn.push_back(image);
    }
    QApplication::setApplicationName("NoSuchProgram");
    QWidget window;
    ProgramIcon::Set(window);
    // For an unknown name, For yields a null icon and Set falls back to the application's icon,
    // the same one by cache key.
    EXPECT_TRUE(ProgramIcon::For("NoSuchProgram").isNull());
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QApplication::setApplicationName(kept);
}
