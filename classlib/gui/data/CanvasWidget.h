#pragma once
#include <QWidget>
#include <functional>

class QPainter;

// The client area of a map window: it paints and routes its events through the window's
// handlers, so each window keeps its drawing and its event table in one class.
class CanvasWidget : public QWidget {
  public:
    struct Handlers {
        std::function<void(QPainter&)> Paint;
        std::function<void(int width, int height)> Resized;
        std::function<void(int x, int y)> MouseMoved;
        std::function<void(Qt::MouseButton, int x, int y)> Pressed;
        // True when the key was used.
        std::function<bool(int key)> KeyPressed;
    };

    CanvasWidget(const QString& name, QWidget* parent = nullptr);
    // The colour a widget's area is cleared to before it paints.
    static void SetBackground(QWidget& widget, const QColor& color);
    void SetHandlers(Handlers handlers) { Handlers_ = std::move(handlers); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Handlers Handlers_;
};
