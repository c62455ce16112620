/*
 * Builds the frequency plot's definition window on the shared plot definition base, adds an up and
 * down stepper for the bin count, and turns each press of Plot into a new bar chart window.
 * Choosing a variable in the list fills the two range boxes from the profile. Plot reads the range
 * and bin count boxes back and has PlotDefinition::Check turn them into a request or a message;
 * only a filled request leads to counting the bins and opening a window. The base's Connect is
 * called last in the constructor, so the stepper and the default count are in place before any
 * signal reaches the overrides.
 */
#include "ClassProfile/FrequencyDefineWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ClassProfile/FrequencyPlotWindow.h"
#include "ClassProfile/core/FrequencyPlot.h"
#include "ClassProfile/core/PlotDefinition.h"
#include "ClassProfile/core/PlotLayout.h"
#include "classlib/base/UserMessages.h"
#include "classlib/mining/Profile.h"

using namespace PlotControls;

namespace {
// Auto-repeat makes a held arrow step the count again and again; the name serves both assistive
// tools and lookups by object name.
QToolButton* StepButton(Qt::ArrowType arrow, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setObjectName(name);
    button->setAutoRepeat(true);
    return button;
}
}  // namespace

FrequencyDefineWindow::FrequencyDefineWindow(const Profile& profile, std::string path,
                                             QWidget* owner)
    : PlotDefineWindow(PlotLayout::FrequencyDefinition(), "PlotDefine", PLOT, profile,
                       std::move(path), owner) {
    const ControlRect r = PlotLayout::BinStepper();
    auto* stepper = new QWidget(this);
    stepper->setObjectName(QString::number(BIN_STEPPER));
    stepper->setAccessibleName("Bin Count");
    stepper->setGeometry(r.X, r.Y, r.W, r.H);
    auto* column = new QVBoxLayout(stepper);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* up = StepButton(Qt::UpArrow, "Bin Count Up", stepper);
    auto* down = StepButton(Qt::DownArrow, "Bin Count Down", stepper);
    column->addWidget(up);
    column->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { StepBins(1); });
    connect(down, &QToolButton::clicked, this, [this] { StepBins(-1); });

    // The box starts at the default count, so Plot has a count to read before the user types one.
    SetText(BIN_COUNT, std::to_string(FrequencyPlot::DEFAULT_BINS));
    Connect();
}

void FrequencyDefineWindow::StepBins(int delta) {
    // atoi reads a box holding no number as zero, and the stepping rule decides the next count
    // from that.
    const int count = std::atoi(GetText(BIN_COUNT).c_str());
    SetText(BIN_COUNT, std::to_string(PlotDefinition::StepBinCount(count, delta)));
}

void FrequencyDefineWindow::Selected() {
    const std::optional<std::string> name = SelectedName();
    if (!name)
        return;
    const int v = PlotDefinition::FindLastVariable(Profile_, *name);
    // A negative index means no variable was found, and the range boxes keep their text.
    if (v < 0)
        return;
    SetText(X_MIN, PlotDefinition::MinText(Profile_, v));
    SetText(X_MAX, PlotDefinition::MaxText(Profile_, v));
}

QWidget* FrequencyDefineWindow::Plot() {
    std::optional<std::string> selected;
    // With no current item, selected stays empty and Check judges that case.
    if (QListWidgetItem* item = Variables()->currentItem())
        selected = item->text().toStdString();
    PlotDefinition::Request request;
    const std::string message = PlotDefinition::Check(Profile_, GetText(X_MIN), GetText(X_MAX),
                                                      GetText(BIN_COUNT), selected, request);
    // A non-empty message means the request was not filled: the user is told why and no window
    // opens.
    if (!message.empty()) {
        Messages().ShowMessage(message, PlotDefinition::MESSAGE_TITLE);
        return nullptr;
    }
    FrequencyPlot::Bins bins;
    // The bins are counted here, before the window exists, from the profile and the file at Path_,
    // so the window only has to paint them.
    FrequencyPlot::CalcBins(Profile_, Path_, request.Variable, request.BinCount, request.MinValue,
                            request.MaxValue, bins);
    // The plot window is a child of this one, so closing the definition window, which deletes
    // itself on close, takes every plot it opened along.
    auto* window =
        new FrequencyPlotWindow(std::move(bins), Profile_.GetName(request.Variable), this);
    window->show();
    return window;
}
