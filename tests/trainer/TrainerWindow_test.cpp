/*
 * Drives the trainer window through its widgets, which the tests find by accessible name. Each
 * test builds a Fixture with a fresh sandbox, recorded messages, a recording launcher and a
 * 1000-record training file. The tests check control names and fit, the defaults filled in when a
 * file opens, and that training through the window produces byte for byte what the batch
 * MapTrainer::Run produces. They also check that cancelling leaves the file unchanged, that the
 * window's pixels are drawn as expected, and that the built program saves its own picture.
 */
#include "Trainer/TrainerWindow.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "classlib/gui/ButtonArt.h"
#include "classlib/gui/PictureButton.h"
#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/mining/MiningFile.h"
#include "tests/support/ScreenshotRun.h"
#include "tests/trainer/core/TrainerFixture.h"

namespace {

using namespace trainer_test;
namespace fs = std::filesystem;

// Members are built in declaration order: Box sets up the sandbox first, and Launcher exists
// before Window takes it.
struct Fixture {
    Fixture() : Window(Launcher) {
        Ydf = Box.Work().File("survey.ydf");
        Ok = WriteTrainingFile(Ydf, 1000);
        // Anything shown before the test begins is dropped, so later checks on Shown see only what
        // the test caused.
        Messages.Shown.clear();
        Window.Core().Start("");
        Window.show();
    }
    Sandbox Box;
    RecordingMessages Messages;
    RecordingLauncher Launcher;
    TrainerWindow Window;
    std::string Ydf;
    bool Ok = false;
};

// Returns the first child of type T whose accessible name matches, or nullptr when there is none.
template <typename T>
T* Find(QWidget& root, const QString& name) {
    for (T* w : root.findChildren<T*>()) {
        if (w->accessibleName() == name)
            return w;
    }
    return nullptr;
}

// Presses and releases at (75, 75), the same point inside the button that the picture test
// samples.
void Click(PictureButton* b) {
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(75, 75));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(75, 75));
}

// Waits up to a minute for training to end, then up to five seconds for Train to be enabled again,
// since the button can come back after the training flag clears.
bool WaitUntilIdle(TrainerWindow& w) {
    return QTest::qWaitFor([&] { return !w.Core().Training(); }, 60000) &&
           QTest::qWaitFor([&] { return w.TrainButton()->isEnabled(); }, 5000);
}

TEST(TrainerWindow, EveryControlIsNamedByItsCaption) {
    Fixture f;
    // Each form row's field is named by the row's caption, without the colon.
    int rows = 0;
    for (QFormLayout* form : f.Window.findChildren<QFormLayout*>()) {
        for (int r = 0; r < form->rowCount(); ++r) {
            // A row without a label widget gives nullptr here and is skipped below.
            auto* label =
                qobject_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)
                                          ? form->itemAt(r, QFormLayout::LabelRole)->widget()
                                          : nullptr);
            QLayoutItem* item = form->itemAt(r, QFormLayout::FieldRole);
            if (!label || !item)
                continue;
            QWidget* field = item->widget();
            // A field that is a layout is named through its first widget.
            if (!field && item->layout())
                field = item->layout()->itemAt(0)->widget();
            ASSERT_NE(field, nullptr) << label->text().toStdString();
            QString caption = label->text();
            // chop(1) drops the caption's trailing colon.
            caption.chop(1);
            EXPECT_EQ(field->accessibleName(), caption);
            ++rows;
        }
    }
    // Ten labelled rows over all of the window's form layouts.
    EXPECT_EQ(rows, 10);
    for (QAbstractButton* b : f.Window.findChildren<QAbstractButton*>())
        EXPECT_EQ(b->accessibleName(), b->text());
    for (const char* caption : {"Train", "Open in Viewer"}) {
        QWidget* w = Find<PictureButton>(f.Window, caption);
        ASSERT_NE(w, nullptr) << caption;
        // The picture buttons must report themselves to accessibility tools as buttons.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        EXPECT_EQ(a->role(), QAccessible::Button);
    }
}

TEST(TrainerWindow, TextsFitTheirPlaces) {
    Fixture f;
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(f.Window.Core().OpenFile(f.Ydf), 0);
    for (QGroupBox* group : f.Window.findChildren<QGroupBox*>()) {
        SCOPED_TRACE(group->title().toStdString());
        EXPECT_LE(group->minimumSizeHint().width(), group->width());
        EXPECT_LE(group->minimumSizeHint().height(), group->height());
    }
    for (QLabel* label : f.Window.findChildren<QLabel*>()) {
        // Word-wrapped, hidden and multi-line labels are skipped, because a single-line width
        // check would not hold for them.
        if (label->wordWrap() || !label->isVisible() || label->text().contains('\n'))
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
}

TEST(TrainerWindow, OpensTheFileWithADefaultMapBesideIt) {
    Fixture f;
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(f.Window.Core().OpenFile(f.Ydf), 0);
    EXPECT_EQ(Find<QLabel>(f.Window, "Records")->text(), "1000");
    EXPECT_EQ(Find<QLabel>(f.Window, "Left after filters")->text(), "950");
    EXPECT_EQ(Find<QLabel>(f.Window, "Mining variables")->text(), "X, Y");
    // Of 1000 records, 950 pass the filters. Five cells per square root of 950 is about 154 cells,
    // and the largest side with a square under that is 12 (144 cells).
    EXPECT_EQ(Find<QSpinBox>(f.Window, "Side")->value(), 12);  // 154 cells: 5 per root of 950
    EXPECT_EQ(f.Window.findChild<QLabel*>("Cells")->text(), "= 144 cells");
    EXPECT_EQ(Find<QSpinBox>(f.Window, "Segments")->value(), 6);
    EXPECT_EQ(Find<QSpinBox>(f.Window, "Epochs")->value(), 5);
    EXPECT_EQ(Find<QLineEdit>(f.Window, "Map file")->text().toStdString(),
              f.Box.Work().File("survey.bvf"));
    EXPECT_EQ(Find<QComboBox>(f.Window, "Method")->currentText(), "Step (shrinking square)");
    // Changing the side updates the cells label and the core's settings straight away.
    Find<QSpinBox>(f.Window, "Side")->setValue(9);
    EXPECT_EQ(f.Window.findChild<QLabel*>("Cells")->text(), "= 81 cells");
    EXPECT_EQ(f.Window.Core().Settings().Side, 9);
}

TEST(TrainerWindow, TheWindowTrainsWhatTheBatchToolTrains) {
    Fixture f;
    ASSERT_TRUE(f.Ok);
    const std::string bvf = f.Box.Work().File("survey.bvf");
    MapTrainer::Settings settings;
    settings.VisFile = bvf;
    settings.Side = 7;
    settings.Epochs = 3;
    settings.Segments = 5;
    settings.Seed = 11;
    // The batch run rewrites the file, so its bytes are kept first. After the run, the original is
    // put back and the map is removed, so the window starts from the same state.
    const std::vector<std::uint8_t> original = ReadFileBytes(f.Ydf);
    {
        MiningFile::Opened opened = MiningFile::Open(f.Ydf);
        ASSERT_TRUE(opened.File);
        MapTrainer::Summary summary;
        ASSERT_TRUE(MapTrainer::Run(*opened.File,
                                    MiningVariables::Read(*opened.File, *opened.File->GetProfile()),
                                    settings, nullptr, summary)
                        .Ok());
    }
    const std::vector<std::uint8_t> refYdf = ReadFileBytes(f.Ydf), refBvf = ReadFileBytes(bvf);
    WriteFileBytes(f.Ydf, original);
    fs::remove(bvf);

    ASSERT_EQ(f.Window.Core().OpenFile(f.Ydf), 0);
    EXPECT_FALSE(f.Window.ViewerButton()->isEnabled());
    Find<QSpinBox>(f.Window, "Side")->setValue(7);
    Find<QSpinBox>(f.Window, "Epochs")->setValue(3);
    Find<QSpinBox>(f.Window, "Segments")->setValue(5);
    // The same seed as the batch run makes the two trainings comparable byte for byte.
    Find<QSpinBox>(f.Window, "Random seed")->setValue(11);
    Click(f.Window.TrainButton());
    // Train stays disabled while training runs.
    EXPECT_FALSE(f.Window.TrainButton()->isEnabled());
    ASSERT_TRUE(WaitUntilIdle(f.Window));
    EXPECT_TRUE(f.Messages.Shown.empty());
    EXPECT_EQ(ReadFileBytes(bvf), refBvf);
    EXPECT_EQ(ReadFileBytes(f.Ydf), refYdf);
    EXPECT_TRUE(f.Window.ViewerButton()->isEnabled());
    EXPECT_TRUE(f.Window.SummaryText()->text().contains("Quantisation error: 0."));
    EXPECT_TRUE(Find<QLabel>(f.Window, "Epoch errors")->text().startsWith("Error by epoch: "));
    EXPECT_EQ(Find<QLabel>(f.Window, "Step")->text(), "Map written");

    Click(f.Window.ViewerButton());
    ASSERT_EQ(f.Launcher.Calls.size(), 1u);
    // The viewer is started with both arguments quoted: the "CURRENT_FILE" marker and the new
    // map's path.
    EXPECT_EQ(f.Launcher.Calls[0].Args,
              (std::vector<std::string>{"\"CURRENT_FILE\"", "\"" + bvf + "\""}));
}

TEST(TrainerWindow, CancelTrainingStopsAndLeavesTheFileAlone) {
    Fixture f;
    ASSERT_TRUE(f.Ok);
    const std::vector<std::uint8_t> before = ReadFileBytes(f.Ydf);
    ASSERT_EQ(f.Window.Core().OpenFile(f.Ydf), 0);
    // A huge epoch count keeps training running long enough to cancel it.
    Find<QSpinBox>(f.Window, "Epochs")->setValue(100000);
    Click(f.Window.TrainButton());
    auto* cancel = Find<QPushButton>(f.Window, "Cancel Training");
    // The first step count on the screen: the epochs are running.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Find<QLabel>(f.Window, "Step")->text().startsWith("Step "); }, 30000));
    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    ASSERT_TRUE(WaitUntilIdle(f.Window));
    EXPECT_EQ(f.Window.Core().LastResult().Code(), TrainingResult::CANCELLED);
    // A cancelled training leaves the file's bytes as they were and writes no map. It reports a
    // single message captioned "Note".
    EXPECT_EQ(ReadFileBytes(f.Ydf), before);
    EXPECT_FALSE(fs::exists(f.Box.Work().File("survey.bvf")));
    ASSERT_EQ(f.Messages.Shown.size(), 1u);
    EXPECT_EQ(f.Messages.Shown[0].second, "Note");
    EXPECT_FALSE(f.Window.ViewerButton()->isEnabled());
}

QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Grabs the central widget offscreen and samples single pixels from it.
TEST(TrainerWindow, PictureOfTheWindow) {
    Fixture f;
    ASSERT_TRUE(f.Ok);
    ASSERT_EQ(f.Window.Core().OpenFile(f.Ydf), 0);
    QWidget* client = f.Window.centralWidget();
    const QImage shot = client->grab().toImage();
    // The control center's background between the groups and the buttons.
    EXPECT_EQ(Pixel(shot, 462, 100), TrainerWindow::BACKGROUND);
    // "Train" shows the control center's "Cluster" picture; "Open in Viewer" is faded until a
    // map was trained.
    const QImage train = ButtonArt::Picture("CLUSTERUP");
    EXPECT_EQ(Pixel(shot, TrainerWindow::TRAIN_X + 75, TrainerWindow::BUTTON_Y + 75),
              train.pixelColor(75, 75));
    const QImage viewer = ButtonArt::Picture("VISUALIZEUP");
    // Viewer is disabled before any training, so its centre pixel differs from the plain
    // "VISUALIZEUP" picture.
    EXPECT_NE(Pixel(shot, TrainerWindow::VIEWER_X + 75, TrainerWindow::BUTTON_Y + 75),
              viewer.pixelColor(75, 75));
    // The error curve's plot is white inside its frame.
    ErrorPlotWindow* curve = f.Window.Curve();
    // Ten pixels above the curve widget's centre falls inside its plot area.
    const QPoint inPlot =
        curve->mapTo(client, QPoint(curve->width() / 2, curve->height() / 2 - 10));
    EXPECT_EQ(Pixel(shot, inPlot.x(), inPlot.y()), QColor(Qt::white));
}

// Runs the built KvTrainer as a separate process on a 200-record file. It must exit with 0 and
// save a picture at least as large as the window.
TEST(TrainerWindow, TheProgramSavesItsPicture) {
    TempDir home, config;
    ASSERT_TRUE(WriteTrainingFile(home.File("survey.ydf"), 200));
    const QString png = QString::fromStdString(home.File("trainer.png"));
    EXPECT_EQ(RunForScreenshot(KOLVANE_BINARY_DIR "/bin/KvTrainer", png, home, config,
                               {QString::fromStdString(home.File("survey.ydf"))}),
              0);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), TrainerWindow::WIDTH);
    EXPECT_GE(image.height(), TrainerWindow::HEIGHT);
}

}  // namespace
