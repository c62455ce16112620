/*
 * Checks that the data windows save pictures of themselves. Each window carries a save action in
 * its context menu, which asks a scripted chooser for a path and writes a picture there at the
 * window's own size or at a size given through ScriptedPictureSize. A cancelled choice, a path
 * that cannot be written and a larger picture of the scrolled grid are each checked for their
 * effect on files, messages and window state.
 */
#include "classlib/gui/data/SavePictureAction.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/gui/data/SegmentWindow.h"
#include "classlib/gui/data/StudyWindow.h"
#include "classlib/gui/data/VariableWindow.h"
#include "classlib/visual/DispError.h"
#include "tests/support/ScriptedPictureSize.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/StudyFixtures.h"

namespace {

// Finds the save action by its caption; returns nullptr when no action carries it, which the
// caller asserts against.
QAction* SaveAction(QWidget& w) {
    for (QAction* a : w.actions())
        if (a->text() == SavePictureAction::CAPTION)
            return a;
    return nullptr;
}

TEST(SavePicture, EveryWindowSavesItselfAsPng) {
    Sandbox box;
    RecordingMessages messages;
    auto study = MakeStudy({100, 60, 40}, 3, "RC");
    DispError history;
    // Held as plain QWidget owners so one loop checks all four kinds the same way.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<ErrorPlotWindow>(&history));
    windows.emplace_back(StudyWindow::PlotAll(study.get(), 1));
    auto segment = std::make_unique<SegmentWindow>(study.get(), 1, nullptr);
    segment->DoCreateWindow("Segment: 1   Selected: 60");
    windows.push_back(std::move(segment));
    auto variable = std::make_unique<VariableWindow>(study.get(), 1, 1, nullptr);
    variable->DoCreateWindow("Segment: 1   ");
    windows.push_back(std::move(variable));

    for (std::size_t i = 0; i < windows.size(); ++i) {
        QWidget& w = *windows[i];
        SCOPED_TRACE(w.objectName().toStdString());
        w.show();
        QAction* save = SaveAction(w);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(w.contextMenuPolicy(), Qt::ActionsContextMenu);
        ScriptedChooser chooser;
        const std::string path = box.Work().File("window" + std::to_string(i) + ".png");
        chooser.Answers.push_back(path);
        chooser.Answers.push_back("");  // the second time: cancelled
        save->trigger();
        // One trigger consumes one queued answer; the empty second answer is left for the direct
        // call below.
        ASSERT_EQ(chooser.Calls.size(), 1u);
        EXPECT_EQ(chooser.Calls[0].InitialPath, SavePictureAction::PATTERN);
        const QImage saved(QString::fromStdString(path));
        EXPECT_EQ(saved.size(), w.size());
        // Background grey in the corner is common to every window, so it shows the picture was
        // painted and not left blank.
        EXPECT_EQ(saved.pixelColor(2, 2), QColor(190, 190, 190));
        // Takes the queued empty answer: a cancelled choice writes nothing and returns false.
        EXPECT_FALSE(SavePictureAction::ChooseAndSave(&w));

        // Twice the size: painted at that size (its background reaches the far corner), and
        // the window keeps its own.
        const QSize own = w.size();
        ScriptedPictureSize twice;
        // Asks for twice the window's own size, e.g. 640 x 480 becomes 1280 x 960 in the saved
        // file.
        twice.Answer = own * 2;
        const std::string large = box.Work().File("large" + std::to_string(i) + ".png");
        chooser.Answers.push_back(large);
        save->trigger();
        const QImage big(QString::fromStdString(large));
        EXPECT_EQ(big.size(), own * 2);
        EXPECT_EQ(big.pixelColor(big.width() - 2, big.height() - 2), QColor(190, 190, 190));
        EXPECT_EQ(w.size(), own);
        // Still on the screen: a shown window is not taken from the window system for it.
        ASSERT_NE(w.windowHandle(), nullptr);
        EXPECT_TRUE(w.windowHandle()->isVisible());
        EXPECT_TRUE(w.isVisible());
    }
    // Neither the saves nor the cancel may show a message.
    EXPECT_TRUE(messages.Shown.empty());

    // A name that cannot be written is told.
    ScriptedChooser chooser;
    // The directory is never created, so the write fails and exactly one message is expected.
    chooser.Answers.push_back(box.Work().File("missing/dir/picture.png"));
    EXPECT_FALSE(SavePictureAction::ChooseAndSave(windows[0].get()));
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].second, "Note:");
}

// A larger picture lays the grid out at its size for a moment; the resize rule (back to the
// first row and column) is for the user's resizes, not for that.
TEST(SavePicture, LargerPictureOfTheGridKeepsTheUsersScroll) {
    Sandbox box;
    RecordingMessages messages;
    // Twelve segments and eight variables give the grid room to scroll both down and right; the
    // two asserts below make sure it did.
    auto study = MakeStudy(std::vector<std::int32_t>(12, 50), 8, "R");
    std::unique_ptr<StudyWindow> grid(StudyWindow::PlotAll(study.get(), 1));
    grid->show();
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QTest::keyClick(grid.get(), Qt::Key_Right);
    const int row = study->RowScroll;
    const int column = study->FirstColumn;
    ASSERT_GT(row, 0);
    ASSERT_GT(column, 0);

    ScriptedChooser chooser;
    chooser.Answers.push_back(box.Work().File("grid.svg"));
    ScriptedPictureSize twice;
    twice.Answer = grid->size() * 2;
    ASSERT_TRUE(SavePictureAction::ChooseAndSave(grid.get()));
    EXPECT_EQ(study->RowScroll, row);
    EXPECT_EQ(study->FirstColumn, column);

    // A real resize, unlike the larger picture, resets the grid to its first row and column.
    grid->resize(grid->size() + QSize(10, 10));
    EXPECT_EQ(study->RowScroll, 0);
    EXPECT_EQ(study->FirstColumn, 0);
}

}  // namespace
