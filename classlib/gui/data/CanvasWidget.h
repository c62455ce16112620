#pragma once
#include <QWidget>
#include <functional>

class QPainter;

// The client area of a map window: it paints and routes its events through the window's
// handlers, so each window keeps its drawing and its event table in one class.
//
// A canvas that takes clicks on cells exposes them to assistive tools: each cell is a button
// child of the canvas, named and placed as SetCells says, whose press action does what a click
// on the cell does.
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

    struct Cells {
        std::function<int()> Count;
        // In the canvas's coordinates.
        std::function<QRect(int cell)> Area;
        std::function<QString(int cell)> Name;
        std::function<void(int cell)> Press;
    };

    CanvasWidget(const QString& name, QWidget* parent = nullptr);
    // The colour a widget's area is cleared to before it paints.
    static void SetBackground(QWidget& widget, const QColor& color);
    void SetHandlers(Handlers handlers) { Handlers_ = std::move(handlers); }
    void SetCells(Cells cells) { Cells_ = std::move(cells); }

    int CellCount() const { return Cells_.Count ? Cells_.Count() : 0; }
    QRect CellArea(int cell) const { return Cells_.Area ? Cells_.Area(cell) : QRect(); }
    QString CellName(int cell) const { return Cells_.Name ? Cells_.Name(cell) : QString(); }
    void PressCell(int cell) const;
    // "Cell n (row r, column k)".
    static QString NameOfCell(int cell, int side);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Handlers Handlers_;
    Cells Cells_;
};
