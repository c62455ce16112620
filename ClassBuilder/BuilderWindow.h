#pragma once
#include <QMainWindow>
#include <map>

#include "ClassBuilder/core/BuilderWindowView.h"

class BuilderController;
class BuilderDialog;
class QAction;

// "Create Mining File": the menu BUILD_MENU over the variable dialog, whose size the window's
// client area takes. Commands, keys and the workers' posted commands go to the controller;
// the window only shows what the controller sets.
class BuilderWindow : public QMainWindow, public BuilderWindowView {
  public:
    static constexpr int INITIAL_WIDTH = 600;
    static constexpr int INITIAL_HEIGHT = 440;

    explicit BuilderWindow(BuilderController& controller, QWidget* parent = nullptr);
    ~BuilderWindow() override;

    BuilderDialog* Dialog() const { return Dialog_; }
    QAction* MenuAction(int command) const;
    // The exit code Quit was given, -1 before.
    int QuitCode() const { return QuitCode_; }

    // BuilderWindowView
    void SetTitle(const std::string& title) override;
    void SetText(int id, const std::string& text) override;
    std::string Text(int id) const override;
    void SetTypeSelection(int type) override;
    int TypeSelection() const override;
    void SetChecked(int id, bool checked) override;
    void SetEnabled(int id, bool enabled) override;
    void SetScrollBar(int maximum, int page, int position) override;
    void Redraw() override;
    void SetCrossCursor(bool cross) override;
    void FocusMain() override;
    void Quit(int code) override;

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    BuilderController& Controller_;
    BuilderDialog* Dialog_ = nullptr;
    std::map<int, QAction*> Actions_;
    int QuitCode_ = -1;
};
