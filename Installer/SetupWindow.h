#pragma once
#include <QWidget>
#include <map>
#include <string>

#include "Installer/core/SetupView.h"

class Installer;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Kolvane Setup -32-": 600 x 440 over the installer's state machine, one child widget per
// page, every control at its place from the page tables. Buttons pass their command numbers
// to the Installer, which calls back through SetupView.
class SetupWindow : public QWidget, public SetupView {
  public:
    static constexpr int WIDTH = 600;
    static constexpr int HEIGHT = 440;
    static constexpr int HEADING_HEIGHT = 18;
    static constexpr int BODY_HEIGHT = 16;
    static const QColor BACKGROUND;

    explicit SetupWindow(Installer& installer, QWidget* parent = nullptr);

    void ShowPage(int page) override;
    std::string DirectoryText() const override;
    void SetDirectoryText(const std::string& text) override;
    void Exit(int code) override;

    // The button of a command number (nullptr when there is none).
    QAbstractButton* Button(int command) const;
    QWidget* Page(int page) const;
    QLineEdit* DirectoryBox() const { return Directory_; }
    QPlainTextEdit* LicenseBox() const { return License_; }
    // The exit code passed to Exit, or -1 while the installer runs.
    int ExitCode() const { return ExitCode_; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    QWidget* AddPage(int page);
    QAbstractButton* AddButton(QWidget* page, int command, const QString& caption, QRect place);
    QLabel* AddText(QWidget* page, const QString& text, QPoint at, int fontHeight, int width = 0);
    QLabel* AddPicture(QWidget* page, const QString& name, QPoint at);
    void BuildWelcome();
    void BuildLicense();
    void BuildDirectory();
    void BuildFinished();

    Installer& Installer_;
    std::map<int, QWidget*> Pages_;
    std::map<int, QAbstractButton*> Buttons_;
    QLineEdit* Directory_ = nullptr;
    QPlainTextEdit* License_ = nullptr;
    int ExitCode_ = -1;
};
