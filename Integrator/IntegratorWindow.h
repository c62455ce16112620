#pragma once
#include <QMainWindow>
#include <QPointer>
#include <map>

#include "Integrator/AboutDialog.h"

class ButtonPanel;
class ControlCenter;
class QAction;

// "KvMining Mining Central": 810 x 300, the button panel and the menu (Exit, Help > Web Help,
// About Kolvane). Button clicks and menu commands go to the ControlCenter.
class IntegratorWindow : public QMainWindow {
  public:
    static constexpr int COMMAND_WEB_HELP = 40001;
    static constexpr int COMMAND_EXIT = 40002;
    static constexpr int COMMAND_ABOUT = 40006;
    static constexpr int WIDTH = 5 * 40 + 4 * 150 + 10;
    static constexpr int HEIGHT = 300;

    explicit IntegratorWindow(ControlCenter& center, QWidget* parent = nullptr);

    ButtonPanel* Panel() const { return Panel_; }
    QAction* MenuAction(int command) const;
    AboutDialog* About() const { return About_.data(); }

    void HandleCommand(int command);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void ButtonClicked(int id);
    void ShowAbout();

    ControlCenter& Center_;
    ButtonPanel* Panel_ = nullptr;
    std::map<int, QAction*> Actions_;
    QPointer<AboutDialog> About_;
};
