/*
 * Shows the weights of one map cell as horizontal bars, drawn on a central CanvasWidget whose
 * paint handler calls Paint. SetWeightCount and SetName supply the rows' labels and size the
 * window. ShowWeights remembers which layer and cell to show. Paint reads the neuron afresh at
 * each repaint and scales the bars by the mode that ToggleMode switches from the button.
 */
#include "classlib/gui/data/WeightsWindow.h"

#include <QFont>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/MapColor.h"
#include "classlib/gui/data/PictureSaver.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/visual/WeightBars.h"

// The position and size are only a start: SetWeightCount moves and resizes the window once the row
// count is known.
WeightsWindow::WeightsWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setWindowTitle("Weights");
    setAccessibleName("Weights");
    Canvas_ = new CanvasWidget("Weights", this);
    CanvasWidget::SetBackground(*Canvas_, BACKGROUND);
    CanvasWidget::Handlers handlers;
    handlers.Paint = [this](QPainter& painter) { Paint(painter); };
    Canvas_->SetHandlers(std::move(handlers));
    setCentralWidget(Canvas_);
    Button_ = new QPushButton("Absolute", Canvas_);
    Button_->setAccessibleName("Absolute");
    Button_->setGeometry(144, 10, 85, 20);
    connect(Button_, &QPushButton::clicked, this, [this] { ToggleMode(); });
    PictureSaver::AddMenu(*this);
    move(300, 0);
    resize(50, 200);
}

void WeightsWindow::SetWeightCount(int n) {
    // A negative n leaves no names and so no rows.
    Names_.assign(std::size_t(std::max(n, 0)), std::string());
    move(0, 0);
    // WindowHeight(n) covers the rows, and the menu bar's hint height is added so the rows are not
    // cut off by it.
    resize(WeightBars::WINDOW_WIDTH, WeightBars::WindowHeight(n) + menuBar()->sizeHint().height());
}

int WeightsWindow::SetName(int i, const std::string& name) {
    if (i < 0 || i >= int(Names_.size())) {
        LogF("DispWeights::SetName() Name Index (%d) > WeightCount (%d)\n", i, int(Names_.size()));
        return -1;
    }
    Names_[std::size_t(i)] = name;
    return 0;
}

void WeightsWindow::ShowWeights(const Layer* layer, int cell, int row, int column) {
    // Only the pointer is kept. Paint reads the layer through it at every repaint, so the layer
    // has to stay valid while it is shown here.
    Layer_ = layer;
    Cell_ = cell;
    Row_ = row;
    Column_ = column;
    // A hidden window skips the repaint; Show(1) repaints it when it appears.
    if (isVisible())
        Canvas_->update();
}

void WeightsWindow::Show(int flag) {
    // Only a flag of 1 shows the window; any other value hides it.
    setVisible(flag == 1);
    if (flag == 1)
        Canvas_->update();
}

void WeightsWindow::ToggleMode() {
    Normalized_ = !Normalized_;
    Button_->setText(Normalized_ ? "Normalized" : "Absolute");
    Button_->setAccessibleName(Button_->text());
    Canvas_->update();
}

void WeightsWindow::Paint(QPainter& painter) {
    QFont font("Arial");
    font.setPixelSize(14);
    painter.setFont(font);
    const int n = int(Names_.size());
    for (int i = 0; i < n; ++i)
        painter.drawText(QRect(WeightBars::TEXT_X, WeightBars::NameY(i), WeightBars::NAME_WIDTH,
                               WeightBars::ROW_HEIGHT),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(Names_[i]));
    // With no layer or a cell out of range, there are no bars or count text, but the names and the
    // grid are still drawn.
    const Neuron* neuron = Layer_ && Cell_ >= 0 && Cell_ < Layer_->GetNeuronCount()
                               ? Layer_->GetNeuron(Cell_)
                               : nullptr;
    if (neuron) {
        // A neuron that is not a NeuronKohonen shows a neighbourhood count of 0.
        const auto* k = dynamic_cast<const NeuronKohonen*>(neuron);
        const std::string text = WeightBars::CountText(k ? k->GetNeighborhoodCount() : 0,
                                                       neuron->GetHitCount(), Row_, Column_);
        // drawText at a point places the baseline there, so adding 14 (the font's pixel size)
        // moves the text down about one line.
        painter.drawText(QPoint(WeightBars::TEXT_X, WeightBars::COUNT_TEXT_Y + 14),
                         QString::fromStdString(text));
        std::vector<double> weights;
        // Only as many weights as there are both names and inputs are shown.
        for (int i = 0; i < n && i < neuron->GetInputCount(); ++i)
            weights.push_back(neuron->GetWeight(i));
        const double scale = WeightBars::Scale(weights, Normalized_);
        for (int i = 0; i < int(weights.size()); ++i) {
            const WeightBars::Rect bar =
                WeightBars::Bar(i, WeightBars::BarLength(weights[std::size_t(i)], scale));
            painter.fillRect(FillArea(bar), MapColor(WeightBars::BarColor(i)));
        }
    }
    painter.setPen(Qt::black);
    painter.drawRect(WeightBars::BAR_LEFT, WeightBars::BARS_TOP, WeightBars::BAR_WIDTH,
                     WeightBars::ROW_HEIGHT * n);
    // n rows need n + 1 lines. For example, n = 3 draws lines at BARS_TOP plus 0, 1, 2 and 3 row
    // heights.
    for (int i = 0; i <= n; ++i) {
        const int y = WeightBars::BARS_TOP + WeightBars::ROW_HEIGHT * i;
        painter.drawLine(WeightBars::BAR_LEFT, y, WeightBars::BAR_LEFT + WeightBars::BAR_WIDTH, y);
    }
}
