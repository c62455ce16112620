#pragma once
#include <QFont>
#include <QPoint>
#include <QWidget>

class BuilderController;

// The builder's sample display as a control of its own: it paints the controller's scene
// (given in the dialog's client coordinates) and leaves the mouse to the dialog, which routes
// it to the controller. Screen readers and automation see it by NAME; its press action is a
// click where the pointer last was over it (its centre before that), so it chooses the
// variable there as a click does (and adds or deletes a boundary in those modes).
class SampleDisplayWidget : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* NAME = "Sample Display";

    // font draws the sample, one glyph per cell of charWidth pixels.
    SampleDisplayWidget(BuilderController& controller, const QFont& font, int charWidth,
                        QWidget* dialog);

    // Where the press action clicks, in the display's own coordinates.
    QPoint PressPoint() const;
    void Press();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    QPoint ToClient(QPoint p) const { return p + pos(); }

    BuilderController& Controller_;
    QFont Font_;
    int CharWidth_ = 1;
    int Ascent_ = 0;
    QPoint Pointer_{-1, -1};
};
