#pragma once
#include <QMainWindow>
#include <memory>

#include "Trainer/core/TrainerMain.h"
#include "Trainer/core/TrainerView.h"
#include "classlib/gui/QtCommandTarget.h"

class DispError;
class ErrorPlotWindow;
class Launcher;
class PictureButton;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The "Train Map" window: the mining file, the map settings, the "Train" and "Open in Viewer"
// picture buttons of the control center's look, the summary of the last training and, while
// one runs, its epoch, step and error curve (the error plot's own window, embedded). The logic
// is TrainerMain's; this only draws and routes events.
class TrainerWindow : public QMainWindow, public TrainerView {
  public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 740;
    static constexpr QColor BACKGROUND = QColor(150, 150, 180);
    static constexpr int FONT_HEIGHT = 13;
    static constexpr int CAPTION_FONT_HEIGHT = 16;
    static constexpr int BUTTON_Y = 20;
    static constexpr int TRAIN_X = 470;
    static constexpr int VIEWER_X = 630;
    static constexpr int FIELD_WIDTH = 110;  // the number fields
    static constexpr std::size_t SHOWN_EPOCH_ERRORS = 8;
    // Custom events beside the command numbers.
    static constexpr int MSG_OPEN_CURRENT = 1050;

    explicit TrainerWindow(Launcher& launcher, QWidget* parent = nullptr);
    ~TrainerWindow() override;

    TrainerMain& Core() { return Core_; }
    QAction* OpenAction() const { return Open_; }
    PictureButton* TrainButton() const { return Train_; }
    PictureButton* ViewerButton() const { return Viewer_; }
    ErrorPlotWindow* Curve() const { return Curve_; }
    QLabel* SummaryText() const { return Summary_; }
    // The start file, opened once the event loop runs.
    void OpenAtStart(const std::string& file);
    bool ArmScreenshot();

    // TrainerView
    void ShowFile(const FileFacts& facts) override;
    void ShowSettings(const MapTrainer::Settings& settings, int method) override;
    void SetTraining(bool running) override;
    void ShowStatus(const TrainingStatus& status) override;
    void ShowSummary(const std::vector<std::string>& lines) override;
    void CloseWindow() override { close(); }

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void BuildMenu();
    QGroupBox* BuildFileGroup(QWidget* client);
    QGroupBox* BuildSettingsGroup(QWidget* client);
    QGroupBox* BuildProgressGroup(QWidget* client);
    PictureButton* BuildPictureButton(QWidget* client, const char* caption, const char* art, int x,
                                      void (TrainerWindow::*action)());
    void PressTrain();
    void PressViewer();
    void EnablePicture(PictureButton* button, bool enabled);
    void ShowCells(int side);

    QtCommandTarget Notify_;
    TrainerMain Core_;
    std::string StartFile_;
    std::unique_ptr<DispError> History_;
    QAction* Open_ = nullptr;
    QLabel* FileName_ = nullptr;
    QLabel* Records_ = nullptr;
    QLabel* Kept_ = nullptr;
    QLabel* Mining_ = nullptr;
    QPushButton* OpenButton_ = nullptr;
    QGroupBox* Settings_ = nullptr;
    QSpinBox* Side_ = nullptr;
    QLabel* Cells_ = nullptr;
    QSpinBox* Epochs_ = nullptr;
    QSpinBox* Seed_ = nullptr;
    QComboBox* Method_ = nullptr;
    QSpinBox* Segments_ = nullptr;
    QLineEdit* Output_ = nullptr;
    PictureButton* Train_ = nullptr;
    PictureButton* Viewer_ = nullptr;
    QLabel* Summary_ = nullptr;
    QLabel* Epoch_ = nullptr;
    QLabel* Step_ = nullptr;
    QLabel* EpochErrors_ = nullptr;
    QPushButton* Cancel_ = nullptr;
    ErrorPlotWindow* Curve_ = nullptr;
};
