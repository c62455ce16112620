#pragma once
#include <QWidget>
#include <map>

class BuilderController;
class QScrollBar;

// "BUILD_DLG": the controls of the variable dialog placed from DialogLayout, the sample display
// (SampleDisplayWidget) and the scroll bar under it. Mouse events over the dialog, the display
// included, go to the controller in the dialog's client coordinates.
class BuilderDialog : public QWidget {
  public:
    explicit BuilderDialog(BuilderController& controller, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    QScrollBar* ScrollBar() const { return Scroll_; }
    // The display font's character cell.
    int CharWidth() const { return CharWidth_; }
    int LineHeight() const { return LineHeight_; }

  protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void CreateControls();

    BuilderController& Controller_;
    std::map<int, QWidget*> Controls_;
    QScrollBar* Scroll_ = nullptr;
    QFont DisplayFont_;
    int CharWidth_ = 1;
    int LineHeight_ = 1;
};
