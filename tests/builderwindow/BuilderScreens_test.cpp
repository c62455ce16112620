#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "ClassBuilder/BuilderDialog.h"
#include "ClassBuilder/BuilderWindow.h"
#include "ClassBuilder/core/BuilderController.h"
#include "ClassBuilder/core/DialogLayout.h"
#include "classlib/gui/WindowScreenshot.h"
#include "tests/support/ScreenshotRun.h"
#include "tests/support/TestSupport.h"

namespace {

const QColor BLACK(0, 0, 0);
const QColor WHITE(255, 255, 255);
// White under the XOR of the highlight brushes (0, 0, 130) and (130, 0, 0).
const QColor KEPT_BAND(255, 255, 125);
const QColor SKIP_BAND(125, 255, 255);

struct Screens {
    Screens() : Controller(Launcher), Window(Controller) {
        RawFile = Box.Work().File("sample.csv");
        std::string text;
        for (int i = 1; i <= 12; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%6d  %-8s%9.2f\n", i * 7, i % 2 ? "north" : "south",
                          i * 3.25);
            text += line;
        }
        WriteFileText(RawFile, text);
        Window.show();
        Chooser.Answers.push_back(RawFile);
        Window.MenuAction(COMMAND_OPEN_INPUT)->trigger();
    }
    QImage Grab(const char* name) {
        const QImage image = WindowScreenshot::Grab(&Window);
        if (const char* keep = std::getenv("KOLVANE_KEEP_SCREENS"))
            image.save(QString::fromStdString(std::string(keep) + "/" + name));
        // The dialog's own coordinates, as the display's rectangle is given in.
        Offset = Window.Dialog()->mapTo(&Window, QPoint(0, 0));
        return image;
    }
    QColor At(const QImage& image, int x, int y) const {
        return image.pixelColor(Offset + QPoint(x, y));
    }

    Sandbox Box;
    RecordingMessages Messages;
    ScriptedChooser Chooser;
    RecordingLauncher Launcher;
    BuilderController Controller;
    BuilderWindow Window;
    std::string RawFile;
    QPoint Offset;
};

}  // namespace

TEST(BuilderScreens, FixedModeFrameHandlesAndHighlight) {
    Screens s;
    ASSERT_EQ(s.Controller.Session.Layout.VariableCount, 3);
    const DisplayRect r = s.Controller.Display.Rect();
    const SampleDisplay& d = s.Controller.Display;
    const int end0 = s.Controller.Session.Layout.Variables[0].EndOffset;

    QImage image = s.Grab("fixed.png");
    EXPECT_EQ(s.At(image, r.Left, r.Top + 90), BLACK);
    EXPECT_EQ(s.At(image, r.Right, r.Top + 90), BLACK);
    EXPECT_EQ(s.At(image, r.Left + 90, r.Bottom), BLACK);
    EXPECT_EQ(s.At(image, r.Right - 3, r.Top + 10), WHITE);
    // The handle's body and the boundary line below it.
    EXPECT_EQ(s.At(image, d.BoundaryX(end0), r.Top + 3), BLACK);
    EXPECT_EQ(s.At(image, d.BoundaryX(end0), r.Bottom - 2), BLACK);
    // Variable 0 (Integer) is current: its band, above the text, is inverted with dark blue.
    EXPECT_EQ(s.At(image, d.BoundaryX(0) + 3, r.Top + 10), KEPT_BAND);
    EXPECT_EQ(s.At(image, d.BoundaryX(end0) + 3, r.Top + 10), WHITE);

    // A Skip variable is inverted with dark red.
    s.Controller.Session.Layout.Variables[0].Type = TYPE_SKIP;
    image = s.Grab("skip.png");
    EXPECT_EQ(s.At(image, d.BoundaryX(0) + 3, r.Top + 10), SKIP_BAND);
}

// Delimited columns show where they end, but have no handle to drag.
TEST(BuilderScreens, DelimitedModeShowsBoundariesWithoutHandles) {
    Screens s;
    QTest::mouseClick(s.Window.Dialog()->Control(ID_DELIMITED), Qt::LeftButton);
    QTest::mouseClick(s.Window.Dialog()->Control(ID_SPACE), Qt::LeftButton);
    ASSERT_FALSE(s.Controller.Session.Layout.FixedMode);
    ASSERT_EQ(s.Controller.Session.Layout.VariableCount, 3);
    const DisplayRect r = s.Controller.Display.Rect();
    const SampleDisplay& d = s.Controller.Display;
    const int end0 = s.Controller.Session.Layout.Variables[0].EndOffset;
    const QImage image = s.Grab("delimited.png");
    EXPECT_EQ(s.At(image, r.Left, r.Top + 90), BLACK);
    EXPECT_EQ(s.At(image, d.BoundaryX(end0), r.Top + 3), WHITE);
    EXPECT_EQ(s.At(image, d.BoundaryX(end0), r.Bottom - 2), BLACK);
    EXPECT_EQ(s.At(image, d.BoundaryX(end0) - 1, r.Top + 3), KEPT_BAND);
    EXPECT_EQ(s.At(image, d.BoundaryX(0) + 3, r.Top + 10), KEPT_BAND);
}

// The two delimited-input boxes lie inside "File Attributes" below the other delimiters, and
// ticking the quoted-fields box changes the pixels of its own indicator only.
TEST(BuilderScreens, SemicolonAndQuotedFieldsBoxes) {
    Screens s;
    BuilderDialog& dialog = *s.Window.Dialog();
    QTest::mouseClick(dialog.Control(ID_DELIMITED), Qt::LeftButton);
    const QRect group = dialog.Control(ID_FIRST_LINE_NAMES)->geometry();
    const QRect space = dialog.Control(ID_SPACE)->geometry();
    const QRect semicolon = dialog.Control(ID_SEMICOLON)->geometry();
    const QRect quoted = dialog.Control(ID_QUOTED_FIELDS)->geometry();
    EXPECT_GT(semicolon.top(), space.bottom());
    EXPECT_GT(quoted.top(), semicolon.bottom());
    EXPECT_EQ(quoted.left(), group.left());
    EXPECT_LT(quoted.bottom(), dialog.Control(ID_FILE)->geometry().top());
    const QImage before = s.Grab("quoted-off.png");
    QTest::mouseClick(dialog.Control(ID_QUOTED_FIELDS), Qt::LeftButton);
    ASSERT_TRUE(s.Controller.Session.Layout.QuotedFields);
    const QImage after = s.Grab("quoted-on.png");
    // The indicator: the square at the left end of the box.
    int changed = 0;
    for (int y = quoted.top(); y <= quoted.bottom(); ++y) {
        for (int x = quoted.left(); x < quoted.left() + quoted.height(); ++x)
            changed += s.At(before, x, y) != s.At(after, x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 0);
    // The caption beside it is drawn the same.
    for (int y = quoted.top(); y <= quoted.bottom(); ++y) {
        for (int x = quoted.left() + 2 * quoted.height(); x < quoted.right(); ++x)
            ASSERT_EQ(s.At(before, x, y), s.At(after, x, y)) << x << "," << y;
    }
}

// The program itself with KOLVANE_SCREENSHOT: it saves its window and exits 0.
TEST(BuilderScreens, ProgramSavesItsWindowAndExitsZero) {
    TempDir home;
    TempDir config;
    const QString png = QString::fromStdString(home.File("builder.png"));
    EXPECT_EQ(RunForScreenshot(BUILDER_PROGRAM, png, home, config), 0);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 600);
}

TEST(BuilderScreens, DeleteModeRedLineAndAddModeLine) {
    Screens s;
    const DisplayRect r = s.Controller.Display.Rect();
    const SampleDisplay& d = s.Controller.Display;
    const int end0 = s.Controller.Session.Layout.Variables[0].EndOffset;
    QWidget* dialog = s.Window.Dialog();

    QTest::mouseClick(dialog->findChild<QWidget*>(QString::number(ID_DELETE_VARIABLE)),
                      Qt::LeftButton);
    QTest::mouseMove(dialog, QPoint(d.BoundaryX(end0) + 3, r.Top + 60));
    QImage image = s.Grab("delete.png");
    EXPECT_EQ(s.At(image, d.BoundaryX(end0), r.Bottom - 2), QColor(255, 0, 0));
    QTest::keyClick(&s.Window, Qt::Key_Escape);

    QTest::mouseClick(dialog->findChild<QWidget*>(QString::number(ID_ADD_VARIABLE)),
                      Qt::LeftButton);
    const int cw = d.CharWidth();
    QTest::mouseMove(dialog, QPoint(r.Left + 2 * cw + 1, r.Top + 60));
    image = s.Grab("add.png");
    EXPECT_EQ(s.At(image, r.Left + 2 * cw + 5, r.Bottom - 2), BLACK);
    // No handle on it; it lies in variable 0's band, over which it is drawn.
    EXPECT_EQ(s.At(image, r.Left + 2 * cw + 5, r.Top + 3), KEPT_BAND);
}
