#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

// A 150 x 150 button that shows one of two pictures: released (state 1) or pressed (state 0).
// Pressing draws the pressed picture; releasing over the pressed button is a click; releasing
// anywhere else is a stray release, which the owner answers by raising every pressed button.
// Tab gives it the focus (shown by a dotted frame when Tab brought it); Space or Enter clicks
// it.
class PictureButton : public QWidget {
  public:
    static constexpr int SIZE = 150;
    // The focus frame's distance from the edge.
    static constexpr int FOCUS_INSET = 4;

    PictureButton(int id, QImage released, QImage pressed, QWidget* parent);

    int Id() const { return Id_; }
    int State() const { return State_; }
    void SetState(int state);

    std::function<void(int id)> OnClick;
    std::function<void()> OnStrayRelease;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    int Id_;
    int State_ = 1;
    bool KeyboardFocus_ = false;
    QImage Released_;
    QImage Pressed_;
};
