#pragma once
#include <QDialog>
#include <QSize>

class QCheckBox;
class QSpinBox;

// "Picture Size": width and height of a saved picture, from the window's size up to
// MAX_SIDE pixels a side; with "Keep Proportions" (on at start) one follows the other.
class PictureSizeDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int MAX_SIDE = 8000;

    PictureSizeDialog(QWidget* owner, QSize windowSize);
    QSize Chosen() const;
    QSpinBox* WidthBox() const { return Width_; }
    QSpinBox* HeightBox() const { return Height_; }

    // Shows the dialog; true with size replaced when the user chose OK.
    static bool Ask(QWidget* owner, QSize& size);

  private:
    void Follow(QSpinBox* changed);

    QSize Window_;
    QSpinBox* Width_ = nullptr;
    QSpinBox* Height_ = nullptr;
    QCheckBox* Keep_ = nullptr;
    bool Following_ = false;
};
