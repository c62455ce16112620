#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QXmlStreamReader>
#include <set>

#include "ClassProfile/FrequencyDefineWindow.h"
#include "ClassProfile/FrequencyPlotWindow.h"
#include "ClassProfile/core/PlotLayout.h"
#include "ClassProfile/core/ProfileLayout.h"
#include "classlib/gui/data/PlotPainter.h"
#include "tests/profile/PlotWindowFixture.h"
#include "tests/support/ScriptedPictureSize.h"

using namespace PlotControls;

namespace {

class FrequencyPlotWindowTest : public PlotWindowTest {
  protected:
    FrequencyDefineWindow* OpenDefinition() {
        Window.MenuAction(ProfileControls::FREQUENCY_PLOT)->trigger();
        return Window.FrequencyDefine();
    }
    static QList<FrequencyPlotWindow*> Plots(FrequencyDefineWindow* d) {
        return d->findChildren<FrequencyPlotWindow*>();
    }
    // The plot of Spend in three bins (two bars), shown.
    FrequencyPlotWindow* SpendPlot() {
        FrequencyDefineWindow* d = OpenDefinition();
        Select(d, "Spend");
        d->SetText(X_MIN, "");
        d->SetText(X_MAX, "");
        d->SetText(BIN_COUNT, "3");
        d->ControlAs<QPushButton>(PLOT)->click();
        FrequencyPlotWindow* plot = Plots(d).front();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot));
        return plot;
    }
    // "Save Picture..." answered with that name.
    void SaveAs(QWidget* plot, const std::string& path) {
        Chooser.Answers = {path};
        plot->findChild<QAction*>("SavePicture")->trigger();
    }
};

QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

}  // namespace

TEST_F(FrequencyPlotWindowTest, MenuOpensOneDefinitionListingNumericVariables) {
    FrequencyDefineWindow* d = OpenDefinition();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(OpenDefinition(), d);
    EXPECT_EQ(Window.findChildren<FrequencyDefineWindow*>().size(), 1);
    EXPECT_EQ(d->windowTitle(), "Select Plot Variable");
    EXPECT_EQ(d->size(), QSize(PlotLayout::Width(), PlotLayout::Height()));
    QStringList names;
    for (int i = 0; i < d->Variables()->count(); ++i)
        names << d->Variables()->item(i)->text();
    EXPECT_EQ(names, QStringList({"AgeGroup", "Income", "Age", "Spend"}));
    EXPECT_EQ(d->GetText(BIN_COUNT), "20");

    Select(d, "Age");
    EXPECT_EQ(d->GetText(X_MIN), "20.000000");
    EXPECT_EQ(d->GetText(X_MAX), "59.000000");

    // The up-down control stops at 100 and at 3.
    auto* up = d->findChild<QToolButton*>("Bin Count Up");
    auto* down = d->findChild<QToolButton*>("Bin Count Down");
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->accessibleName(), "Bin Count Up");
    d->SetText(BIN_COUNT, "99");
    up->click();
    up->click();
    EXPECT_EQ(d->GetText(BIN_COUNT), "100");
    d->SetText(BIN_COUNT, "4");
    down->click();
    down->click();
    EXPECT_EQ(d->GetText(BIN_COUNT), "3");

    // A refused press plots nothing and says why.
    d->SetText(X_MIN, "1e3");
    d->ControlAs<QPushButton>(PLOT)->click();
    EXPECT_TRUE(Plots(d).isEmpty());
    ASSERT_EQ(Messages.Shown.size(), 1u);
    EXPECT_EQ(Messages.Shown.back(),
              std::make_pair(std::string("Invalid X Min value"), std::string("Note")));
}

TEST_F(FrequencyPlotWindowTest, PlotDrawsTheComputedBarsAndSavesItsPicture) {
    FrequencyDefineWindow* d = OpenDefinition();
    ASSERT_NE(d, nullptr);
    Select(d, "Spend");
    d->SetText(X_MIN, "");
    d->SetText(X_MAX, "");
    d->SetText(BIN_COUNT, "3");
    d->ControlAs<QPushButton>(PLOT)->click();
    ASSERT_EQ(Plots(d).size(), 1);
    FrequencyPlotWindow* plot = Plots(d).front();
    EXPECT_EQ(plot->windowTitle(), "PlotView   Spend");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
    EXPECT_EQ(plot->size(), QSize(600, 320));
    // Spend is r % 7 over 40 records, three bins of 2 from 0 to 6: 0..2, 3..4 and 5..6 (the
    // maximum in the last bin).
    EXPECT_EQ(plot->Bins().Counts, std::vector<int>({18, 12, 10}));

    const QImage image = plot->grab().toImage();
    const FrequencyPlot::Picture picture =
        FrequencyPlot::Compute(plot->Bins(), "Spend", plot->width(), plot->height());
    ASSERT_EQ(picture.Bars.size(), 3u);
    for (const PlotBox& bar : picture.Bars) {
        const int x = bar.Rect.X + bar.Rect.Width / 2;
        EXPECT_EQ(Pixel(image, x, bar.Rect.Y), QColor(Qt::black)) << bar.Rect.X;
        EXPECT_EQ(Pixel(image, x, bar.Rect.Y + 3), PlotPainter::Color(bar.Fill)) << bar.Rect.X;
    }
    EXPECT_EQ(picture.Bars[1].Fill, (PlotColor{0, 255, 0}));
    // Bar 1 is 12 / 18 of the plot high: white above it, the grey background outside.
    EXPECT_EQ(Pixel(image, picture.Bars[1].Rect.X + 20, picture.Bars[1].Rect.Y - 3),
              QColor(Qt::white));
    EXPECT_EQ(Pixel(image, 3, 3), QColor(190, 190, 190));

    // "Save Picture..." writes a PNG that opens at the window's size.
    const std::string saved = Box.Work().File("plot.png");
    Chooser.Answers = {saved};
    QAction* save = plot->findChild<QAction*>("SavePicture");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Save Picture...");
    save->trigger();
    QImage reread;
    ASSERT_TRUE(reread.load(QString::fromStdString(saved)));
    EXPECT_EQ(reread.size(), plot->size());

    // Never lower than 200 pixels.
    plot->resize(600, 120);
    EXPECT_EQ(plot->height(), 200);
}

TEST_F(FrequencyPlotWindowTest, ClosingTheDefinitionOrOpeningAnotherFileClosesThePlots) {
    FrequencyDefineWindow* d = OpenDefinition();
    ASSERT_NE(d, nullptr);
    Select(d, "Income");
    // Selecting fills both limits; only with the boxes emptied is it the profile's histogram.
    d->SetText(X_MIN, "");
    d->SetText(X_MAX, "");
    d->ControlAs<QPushButton>(PLOT)->click();
    d->ControlAs<QPushButton>(PLOT)->click();
    QPointer<FrequencyPlotWindow> plot = Plots(d).front();
    EXPECT_EQ(Plots(d).size(), 2);
    EXPECT_FALSE(plot->Bins().FromFile);

    Chooser.Answers = {Path};
    Window.MenuAction(ProfileControls::OPEN_FILE)->trigger();
    EXPECT_EQ(Window.FrequencyDefine(), nullptr);
    EXPECT_TRUE(plot.isNull());

    // Forgotten once closed: the menu opens a new one.
    d = OpenDefinition();
    ASSERT_NE(d, nullptr);
    QPointer<FrequencyDefineWindow> closing = d;
    d->ControlAs<QPushButton>(CLOSE)->click();
    QTRY_VERIFY(closing.isNull());
    EXPECT_EQ(Window.FrequencyDefine(), nullptr);
    EXPECT_NE(OpenDefinition(), nullptr);
}

// A larger picture is laid out at its own size, not stretched: the bars' top edges lie where
// the layout puts them for that size, lines stay one pixel, and the window keeps its size.
TEST_F(FrequencyPlotWindowTest, SavesAPngAtAChosenLargerSize) {
    FrequencyPlotWindow* plot = SpendPlot();
    ScriptedPictureSize size;
    size.Answer = QSize(1200, 640);
    SaveAs(plot, Box.Work().File("twice"));  // no extension: PNG
    EXPECT_EQ(size.Calls, 1);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Box.Work().File("twice.png")), "PNG"));
    ASSERT_EQ(image.size(), QSize(1200, 640));
    EXPECT_EQ(plot->size(), QSize(600, 320));
    const FrequencyPlot::Picture big = FrequencyPlot::Compute(plot->Bins(), "Spend", 1200, 640);
    ASSERT_EQ(big.Bars.size(), 3u);
    // The shorter bar has white above it.
    EXPECT_EQ(Pixel(image, big.Bars[1].Rect.X + 20, big.Bars[1].Rect.Y - 1), QColor(Qt::white));
    for (const PlotBox& bar : big.Bars) {
        const int x = bar.Rect.X + bar.Rect.Width / 2;
        EXPECT_EQ(Pixel(image, x, bar.Rect.Y), QColor(Qt::black)) << bar.Rect.X;
        EXPECT_EQ(Pixel(image, x, bar.Rect.Y + 1), PlotPainter::Color(bar.Fill)) << bar.Rect.X;
    }

    // A size refused, a smaller size asked for: nothing, and the window's own size.
    size.Cancel = true;
    SaveAs(plot, Box.Work().File("refused.png"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Box.Work().File("refused.png"))));
    size.Cancel = false;
    size.Answer = QSize(100, 100);
    SaveAs(plot, Box.Work().File("small.png"));
    EXPECT_EQ(QImage(QString::fromStdString(Box.Work().File("small.png"))).size(), plot->size());
    EXPECT_TRUE(Messages.Shown.empty());
}

// An SVG is a drawing of the plot: its texts and bars as elements, at the chosen size.
TEST_F(FrequencyPlotWindowTest, SavesAnSvgHoldingThePlotsElements) {
    FrequencyPlotWindow* plot = SpendPlot();
    ScriptedPictureSize size;
    size.Answer = QSize(900, 480);
    const std::string path = Box.Work().File("plot.SVG");
    SaveAs(plot, path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QString width, height;
    std::set<QString> texts, fills;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == u"svg") {
            width = a.value("width").toString();
            height = a.value("height").toString();
        } else if (svg.name() == u"text") {
            texts.insert(svg.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
        } else if (a.hasAttribute("fill")) {
            fills.insert(a.value("fill").toString().toLower());
        }
    }
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_TRUE(width.startsWith("317")) << width.toStdString();  // 900 px in mm at 72 dpi
    EXPECT_FALSE(height.isEmpty());

    const FrequencyPlot::Picture picture = FrequencyPlot::Compute(plot->Bins(), "Spend", 900, 480);
    for (const PlotText& t : picture.Texts)
        EXPECT_EQ(texts.count(QString::fromStdString(t.Text).trimmed()), 1u) << t.Text;
    for (const PlotBox& bar : picture.Bars)
        EXPECT_EQ(fills.count(PlotPainter::Color(bar.Fill).name()), 1u) << bar.Rect.X;
    EXPECT_EQ(fills.count("#bebebe"), 1u);  // the background
}
