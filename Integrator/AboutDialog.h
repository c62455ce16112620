#pragma once
#include <QDialog>

class QLineEdit;

// "About Kolvane Control Center": modeless, with the version in a read-only edit box.
// "OK" logs "Got the idok" and closes it; the box deletes itself when closed.
class AboutDialog : public QDialog {
  public:
    explicit AboutDialog(QWidget* parent);
    QLineEdit* VersionBox() const { return Version_; }

  private:
    QLineEdit* Version_ = nullptr;
};
