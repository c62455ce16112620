#pragma once
#include <QMainWindow>
#include <QPointer>
#include <map>

#include "Integrator/AboutDialog.h"
#include "Integrator/core/IntegratorView.h"

class ButtonPanel;
class ControlCenter;
class QAction;

// "KvMining Mining Central": 810 x 300, the button panel and the menu (Exit, Help > Web Help,
// About Kolvane). Button clicks and menu commands go to the ControlCenter, which answers
// through the IntegratorView this window is.
class IntegratorWindow : public QMainWindow, public IntegratorView {
  public:
    static constexpr int WIDTH = 5 * 40 + 4 * 150 + 10;
    static constexpr int HEIGHT = 300;

    explicit IntegratorWindow(ControlCenter& center, QWidget* parent = nullptr);
    ~IntegratorWindow() override;

    ButtonPanel* Panel() const { return Panel_; }
    QAction* MenuAction(int command) const;
    AboutDialog* About() const { return About_.data(); }

    void ShowAbout() override;
    void Close() override { close(); }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    ControlCenter& Center_;
    ButtonPanel* Panel_ = nullptr;
    std::map<int, QAction*> Actions_;
    QPointer<AboutDialog> About_;
};
