#pragma once
#include <QPointer>
#include <QWidget>

#include "classlib/base/UserMessages.h"

// Message boxes for the programs: OK boxes and Yes/No questions, modal to and centred over the
// active window of the program, or the owner window when none is active.
// Safe to call from a worker thread: the box is then shown on the window thread and the
// worker waits for the answer.
class QtUserMessages : public UserMessages {
  public:
    explicit QtUserMessages(QWidget* owner = nullptr) : Owner_(owner) {}
    void SetOwner(QWidget* owner) { Owner_ = owner; }

    void ShowMessage(const std::string& text, const std::string& caption) override;
    Answer Ask(const std::string& text, const std::string& caption, AskButtons buttons) override;

  private:
    Answer Run(const std::string& text, const std::string& caption, int buttons);
    QWidget* Parent() const;

    QPointer<QWidget> Owner_;
};
