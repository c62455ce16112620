/*
 * Builds the training window from fixed-position groups and two picture buttons, and turns each
 * edit into a call on the TrainerMain core it owns. The core calls back through the TrainerView
 * methods to fill the labels, settings, summary and error curve. Settings written back are
 * signal-blocked, so they never echo into the core. Command events posted to the window, including
 * the start-file open, go to the core in event(), and closing asks the core first. The curve draws
 * a DispError history that the window owns and refills from each training status.
 */
#include "Trainer/TrainerWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "Trainer/core/TrainingMethod.h"
#include "Trainer/core/TrainingStatus.h"
#include "classlib/gui/AccessibleButton.h"
#include "classlib/gui/ButtonArt.h"
#include "classlib/gui/CommandEvent.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/PictureButton.h"
#include "classlib/gui/WindowScreenshot.h"
#include "classlib/gui/data/ErrorPlotWindow.h"
#include "classlib/visual/DispError.h"

namespace {

constexpr const char* WRITING_TEXT = "Writing the Cluster column and the map";

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A field of a form, named for screen readers and scripts by its caption.
template <typename Field>
Field* Named(Field* field, const QString& caption) {
    field->setAccessibleName(caption);
    return field;
}

// Read-only text that the user can still select and copy; the default dash marks a value not yet
// known.
QLabel* ValueLabel(QWidget* parent, const QString& text = "-") {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The history shown while a training runs: what the .bvf's error plot will show.
void FillHistory(DispError& history, const TrainingStatus& status, int visible) {
    // The curve's bounds start at zero, so the plotted range always includes zero. For errors 0.4
    // and 0.2 the range is 0 to 0.4.
    history.ErrorArray = status.History;
    history.StorageSize = static_cast<int>(status.History.size());
    history.FileCounter = history.StorageSize;
    history.StepsPerPoint = status.StepsPerPoint;
    history.Maximum = 0.0;
    history.Minimum = 0.0;
    for (double e : status.History) {
        history.Maximum = std::max(history.Maximum, e);
        history.Minimum = std::min(history.Minimum, e);
    }
    // The newest points stay in sight.
    history.ErrorArrayIndex = std::max(0, history.StorageSize - visible);
}

}  // namespace

// Notify_ is declared before Core_, so it exists when the core is given its address. History_ is
// declared after both and is built before the body creates the curve that borrows it.
TrainerWindow::TrainerWindow(Launcher& launcher, QWidget* parent)
    : QMainWindow(parent),
      Notify_(this),
      Core_(*this, launcher, &Notify_),
      History_(std::make_unique<DispError>()) {
    setWindowTitle(TrainerMain::TITLE);
    setFont(CreateNamedFont("Arial", FONT_HEIGHT));
    BuildMenu();
    auto* client = new QWidget(this);
    client->setObjectName("TrainerClient");
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, BACKGROUND);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // Absolute geometry on a fixed-size client. Only the group contents use layouts, so moving a
    // group means changing these numbers.
    BuildFileGroup(client)->setGeometry(15, 10, 440, 165);
    Settings_ = BuildSettingsGroup(client);
    Settings_->setGeometry(15, 185, 440, 235);
    Train_ = BuildPictureButton(client, "Train", "CLUSTER", TRAIN_X, &TrainerWindow::PressTrain);
    Viewer_ = BuildPictureButton(client, "Open in Viewer", "VISUALIZE", VIEWER_X,
                                 &TrainerWindow::PressViewer);
    auto* summary = new QGroupBox("Summary", client);
    summary->setGeometry(TRAIN_X, 215, WIDTH - TRAIN_X - 15, 205);
    Summary_ = new QLabel(summary);
    Summary_->setObjectName("Summary");
    Summary_->setAccessibleName("Summary");
    Summary_->setWordWrap(true);
    Summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(Summary_);
    BuildProgressGroup(client)->setGeometry(15, 430, WIDTH - 30, HEIGHT - 430 - 10);

    // The menu bar takes height from the central area, so it is added on top of HEIGHT to keep the
    // client at its designed size.
    resize(WIDTH, HEIGHT + menuBar()->sizeHint().height());
    // These calls set the idle look: no summary, a faded viewer button and the cancel button
    // disabled. They need every widget built first.
    ShowSummary({});
    SetTraining(false);
}

TrainerWindow::~TrainerWindow() {
    // The curve borrows the history: it goes first.
    delete Curve_;
    Curve_ = nullptr;
}

void TrainerWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("TrainerMenu");
    QMenu* file = bar->addMenu("File");
    file->setAccessibleName("File");
    // The menu item and the group's button both pass an empty path, which makes the core show a
    // file chooser.
    Open_ = file->addAction("Open...", this, [this] { Core_.OpenFile(""); });
    file->addSeparator();
    file->addAction("Exit", this, [this] { close(); });
    QAction* help = bar->addAction("Help", this, [this] { Core_.Help(); });
    help->setObjectName("Help");
}

QGroupBox* TrainerWindow::BuildFileGroup(QWidget* client) {
    auto* group = new QGroupBox("Mining File", client);
    auto* form = new QFormLayout(group);
    FileName_ = Named(ValueLabel(group), "File");
    Records_ = Named(ValueLabel(group), "Records");
    Kept_ = Named(ValueLabel(group), "Left after filters");
    Mining_ = Named(ValueLabel(group), "Mining variables");
    Mining_->setWordWrap(true);
    form->addRow("File:", FileName_);
    form->addRow("Records:", Records_);
    form->addRow("Left after filters:", Kept_);
    form->addRow("Mining variables:", Mining_);
    OpenButton_ = Named(new QPushButton("Open...", group), "Open...");
    connect(OpenButton_, &QPushButton::clicked, this, [this] { Core_.OpenFile(""); });
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(OpenButton_);
    form->addRow(row);
    return group;
}

QGroupBox* TrainerWindow::BuildSettingsGroup(QWidget* client) {
    auto* group = new QGroupBox("Map Settings", client);
    auto* form = new QFormLayout(group);
    Side_ = Named(new QSpinBox(group), "Side");
    // Side changes are pushed to the core at once and the cell count follows. For a side of 12 the
    // label reads "= 144 cells".
    Side_->setRange(MapTrainer::MIN_SIDE, MapTrainer::MAX_SIDE);
    Cells_ = new QLabel(group);
    Cells_->setObjectName("Cells");
    auto* sideRow = new QHBoxLayout();
    sideRow->addWidget(Side_);
    sideRow->addWidget(Cells_, 1);
    form->addRow("Side:", sideRow);
    connect(Side_, &QSpinBox::valueChanged, this, [this](int side) {
        Core_.SetSide(side);
        ShowCells(side);
    });

    Side_->setFixedWidth(FIELD_WIDTH);
    Epochs_ = Named(new QSpinBox(group), "Epochs");
    Epochs_->setRange(1, 100000);
    connect(Epochs_, &QSpinBox::valueChanged, this, [this](int v) { Core_.SetEpochs(v); });
    form->addRow("Epochs:", Epochs_);
    Epochs_->setFixedWidth(FIELD_WIDTH);

    Seed_ = Named(new QSpinBox(group), "Random seed");
    // The spin box cannot go above INT_MAX, so the seed sent to the core is never negative once
    // cast to unsigned.
    Seed_->setRange(0, INT_MAX);
    connect(Seed_, &QSpinBox::valueChanged, this,
            [this](int v) { Core_.SetSeed(static_cast<std::uint32_t>(v)); });
    form->addRow("Random seed:", Seed_);
    Seed_->setFixedWidth(FIELD_WIDTH);

    Method_ = Named(new QComboBox(group), "Method");
    for (const TrainingMethod& method : TrainingMethod::All())
        Method_->addItem(Text(method.Caption));
    // QComboBox reports -1 when it has no selection; the core clamps that to the first method.
    connect(Method_, &QComboBox::currentIndexChanged, this, [this](int i) { Core_.SetMethod(i); });
    form->addRow("Method:", Method_);

    Segments_ = Named(new QSpinBox(group), "Segments");
    Segments_->setRange(2, MapTrainer::MAX_SEGMENTS);
    connect(Segments_, &QSpinBox::valueChanged, this, [this](int v) { Core_.SetSegments(v); });
    form->addRow("Segments:", Segments_);
    Segments_->setFixedWidth(FIELD_WIDTH);

    Output_ = Named(new QLineEdit(group), "Map file");
    // Every keystroke replaces the core's output path. The replace question is asked only when
    // training or browsing.
    connect(Output_, &QLineEdit::textChanged, this,
            [this](const QString& text) { Core_.SetOutput(text.toStdString()); });
    auto* browse = Named(new QPushButton("Browse...", group), "Browse...");
    connect(browse, &QPushButton::clicked, this, [this] { Core_.ChooseOutput(); });
    auto* outputRow = new QHBoxLayout();
    outputRow->addWidget(Output_, 1);
    outputRow->addWidget(browse);
    form->addRow("Map file:", outputRow);
    return group;
}

QGroupBox* TrainerWindow::BuildProgressGroup(QWidget* client) {
    auto* group = new QGroupBox("Training", client);
    auto* column = new QVBoxLayout(group);
    auto* row = new QHBoxLayout();
    Epoch_ = Named(ValueLabel(group, "Not started"), "Epoch");
    Step_ = Named(ValueLabel(group, ""), "Step");
    row->addWidget(Epoch_);
    row->addWidget(Step_, 1);
    Cancel_ = Named(new QPushButton("Cancel Training", group), "Cancel Training");
    // Disables itself so a second press cannot repeat the request while the job winds down.
    // SetTraining(false) re-arms it for the next run.
    connect(Cancel_, &QPushButton::clicked, this, [this] {
        Core_.RequestCancel();
        Cancel_->setEnabled(false);
    });
    row->addWidget(Cancel_);
    column->addLayout(row);
    EpochErrors_ = Named(ValueLabel(group, ""), "Epoch errors");
    column->addWidget(EpochErrors_);
    // The history is emptied before the curve borrows it, so the first paint shows no stale
    // points.
    History_->StorageSize = 0;
    History_->ErrorArray.clear();
    Curve_ = new ErrorPlotWindow(History_.get(), group);
    // Makes the plot's own top-level window an embedded child. Changing window flags hides a
    // widget, hence the explicit show.
    Curve_->setWindowFlags(Qt::Widget);
    column->addWidget(Curve_, 1);
    Curve_->show();
    return group;
}

PictureButton* TrainerWindow::BuildPictureButton(QWidget* client, const char* caption,
                                                 const char* art, int x,
                                                 void (TrainerWindow::*action)()) {
    const QString name = QString::fromLatin1(art);
    // The button's look comes from two pictures, the art name with UP and with DOWN appended. With
    // "CLUSTER" they are CLUSTERUP and CLUSTERDOWN.
    auto* button = new PictureButton(0, ButtonArt::Picture(name + "UP"),
                                     ButtonArt::Picture(name + "DOWN"), client);
    button->setObjectName(name);
    button->move(x, BUTTON_Y);
    // A mouse click runs the action directly. A disabled button gets no click, while the
    // accessible press checks isEnabled itself.
    button->OnClick = [this, action](int) { (this->*action)(); };
    ExposeAsButton(button, caption, [this, button, action] {
        if (button->isEnabled())
            (this->*action)();
    });
    auto* label = new QLabel(caption, client);
    label->setFont(CreateNamedFont("Arial", CAPTION_FONT_HEIGHT));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The caption sits 158 pixels below the button top and is 5 pixels wider on each side than the
    // button.
    label->setGeometry(x - 5, BUTTON_Y + 158, PictureButton::SIZE + 10, 24);
    return button;
}

void TrainerWindow::EnablePicture(PictureButton* button, bool enabled) {
    button->setEnabled(enabled);
    // Setting a null effect removes the fade; Qt deletes the effect it replaces, so repeated
    // disabling does not pile up effects.
    if (enabled) {
        button->setGraphicsEffect(nullptr);
        return;
    }
    auto* faded = new QGraphicsOpacityEffect(button);
    faded->setOpacity(0.35);
    button->setGraphicsEffect(faded);
}

void TrainerWindow::PressTrain() {
    Core_.Train();
}

void TrainerWindow::PressViewer() {
    Core_.OpenInViewer();
}

void TrainerWindow::ShowCells(int side) {
    Cells_->setText(QString("= %1 cells").arg(side * side));
}

// The open is posted rather than run now, so any dialog it raises appears once the event loop
// runs. An empty name posts nothing, so the window starts with no file.
void TrainerWindow::OpenAtStart(const std::string& file) {
    StartFile_ = file;
    if (!file.empty())
        PostCommandEvent(this, MSG_OPEN_CURRENT);
}

bool TrainerWindow::ArmScreenshot() {
    return WindowScreenshot::Arm(this);
}

void TrainerWindow::ShowFile(const FileFacts& facts) {
    // Shows only the last path segment and keeps the full path in the tooltip. "/data/a.ydf" shows
    // as "a.ydf".
    FileName_->setText(facts.Path.empty() ? "-" : Text(facts.Path).section('/', -1));
    FileName_->setToolTip(Text(facts.Path));
    Records_->setText(QString::number(facts.Records));
    Kept_->setText(QString::number(facts.Kept));
    QStringList names;
    for (const std::string& name : facts.MiningNames)
        names << Text(name);
    Mining_->setText(names.isEmpty() ? QString("none chosen") : names.join(", "));
}

void TrainerWindow::ShowSettings(const MapTrainer::Settings& settings, int method) {
    // The blockers keep these programmatic changes from re-entering the core through the connected
    // slots, so the cell label is refreshed by hand.
    const QSignalBlocker a(Side_), b(Epochs_), c(Seed_), d(Method_), e(Segments_), f(Output_);
    Side_->setValue(settings.Side);
    ShowCells(Side_->value());
    Epochs_->setValue(settings.Epochs);
    // Seeds above INT_MAX are shown as INT_MAX, the spin box's top.
    Seed_->setValue(static_cast<int>(std::min<std::uint32_t>(settings.Seed, INT_MAX)));
    Method_->setCurrentIndex(method);
    Segments_->setValue(settings.Segments);
    Output_->setText(Text(settings.VisFile));
}

// Everything that could change the file or settings is locked while a job runs; only Cancel stays
// usable.
void TrainerWindow::SetTraining(bool running) {
    Settings_->setEnabled(!running);
    OpenButton_->setEnabled(!running);
    Open_->setEnabled(!running);
    EnablePicture(Train_, !running);
    Cancel_->setEnabled(running);
    // The last status of a training that ended no longer says what runs.
    if (!running && Step_->text() == QLatin1String(WRITING_TEXT))
        Step_->setText("");
    if (running) {
        EnablePicture(Viewer_, false);
        Epoch_->setText("Starting");
        Step_->setText("");
        EpochErrors_->setText("");
    }
}

void TrainerWindow::ShowStatus(const TrainingStatus& status) {
    if (status.Writing) {
        Epoch_->setText(QString("Epochs done: %1").arg(status.Epochs));
        Step_->setText(WRITING_TEXT);
        Cancel_->setEnabled(false);
    } else {
        Epoch_->setText(QString("Epoch %1 of %2").arg(status.Epoch).arg(status.Epochs));
        Step_->setText(QString("Step %1 of %2, record %3 of %4")
                           .arg(status.Step)
                           .arg(status.Steps)
                           .arg(status.Record)
                           .arg(status.Records));
    }
    // The first epoch and the latest ones: the line has room for eight figures.
    const std::vector<double> epochErrors = status.EpochErrors();
    QStringList errors;
    // With more than SHOWN_EPOCH_ERRORS values, the first is kept and only the last six follow an
    // ellipsis. For 10 epochs the line shows epoch 1, "...", then epochs 5 to 10; with 8 or fewer
    // all are shown.
    for (std::size_t i = 0; i < epochErrors.size(); ++i) {
        if (epochErrors.size() > SHOWN_EPOCH_ERRORS && i > 0 &&
            i < epochErrors.size() - (SHOWN_EPOCH_ERRORS - 2)) {
            if (i == 1)
                errors << "...";
            continue;
        }
        errors << QString::number(epochErrors[i], 'f', 5);
    }
    EpochErrors_->setText(errors.isEmpty() ? QString() : "Error by epoch: " + errors.join("  "));
    // The curve's current size decides how many points fit. FillHistory then scrolls so the newest
    // of them are visible.
    const DispError::Layout layout = DispError::ComputeLayout(Curve_->width(), Curve_->height());
    FillHistory(*History_, status, layout.VisibleCount);
    Curve_->SetHistory(History_.get());
}

void TrainerWindow::ShowSummary(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines)
        text << Text(line);
    Summary_->setText(text.isEmpty() ? QString("No map trained yet.") : text.join("\n"));
    // The viewer button is live only when a summary exists, which the core sends only after a map
    // was written.
    EnablePicture(Viewer_, !lines.empty());
    if (!lines.empty())
        Step_->setText("Map written");
}

bool TrainerWindow::event(QEvent* e) {
    if (e->type() == CommandEvent::EventType()) {
        // Only the start-file open is handled here. Every other command, such as training status
        // and done, goes to the core, and the event counts as handled either way.
        const auto* command = static_cast<CommandEvent*>(e);
        if (command->Command() == MSG_OPEN_CURRENT)
            Core_.OpenFile(StartFile_);
        else
            Core_.HandleCommand(command->Command());
        return true;
    }
    return QMainWindow::event(e);
}

void TrainerWindow::closeEvent(QCloseEvent* e) {
    // The core may cancel and wait for a running training before answering.
    if (!Core_.MayClose()) {
        e->ignore();
        return;
    }
    e->accept();
}
