/*
 * Gives each CanvasWidget an accessibility tree. A factory installed once returns a
 * CanvasInterface for any canvas. That interface lists the canvas's ordinary child widgets first
 * and then one CellInterface per cell; it creates and registers each cell interface on first
 * request and unregisters them when it is destroyed. Cell count, area, name and press all come
 * from the Cells callbacks given to SetCells, so assistive tools see the same cells a click hits.
 * The widget's Qt events go to the Handlers callbacks, each skipped when unset, and an unused key
 * falls back to QWidget.
 */
#include "classlib/gui/data/CanvasWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <map>

namespace {

// One cell of a canvas as assistive tools see it: a button with a press action.
class CellInterface : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    CellInterface(CanvasWidget* canvas, int cell) : Canvas_(canvas), Cell_(cell) {}

    // The QPointer turns null when the canvas is destroyed, and the cell count can shrink after
    // this interface was made, so every accessor below checks this before touching the canvas.
    bool isValid() const override { return Canvas_ && Cell_ < Canvas_->CellCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return Canvas_ ? Canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return Canvas_ ? QAccessible::queryAccessibleInterface(Canvas_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? Canvas_->CellName(Cell_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = Canvas_->CellArea(Cell_);
        // CellArea is in canvas coordinates while assistive tools expect screen coordinates, so
        // only the corner is mapped to global and the size is kept.
        return {Canvas_->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // A cell of a hidden canvas, or one past the current count, reports itself invisible.
        s.invisible = !isValid() || !Canvas_->isVisible();
        return s;
    }
    // Only the action interface is offered; any other interface type gets null.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // The press goes through PressCell, which checks the range again and does nothing when no
        // Press callback is set.
        if (name == pressAction() && isValid())
            Canvas_->PressCell(Cell_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<CanvasWidget> Canvas_;
    int Cell_;
};

// The canvas: its child widgets first, then its cells, made when first asked for.
class CanvasInterface : public QAccessibleWidget {
  public:
    explicit CanvasInterface(CanvasWidget* canvas)
        : QAccessibleWidget(canvas, QAccessible::Canvas) {}
    // Each cell interface was registered with QAccessible, so it is deleted through its id.
    ~CanvasInterface() override {
        for (const auto& [cell, id] : Cells_)
            QAccessible::deleteAccessibleInterface(id);
    }

    // Children are numbered widgets first: with 2 child widgets and 9 cells, indexes 0 and 1 are
    // the widgets and 2 to 10 are cells 0 to 8.
    int childCount() const override { return Widgets() + Canvas()->CellCount(); }
    QAccessibleInterface* child(int index) const override {
        const int cell = index - Widgets();
        if (cell < 0)
            return QAccessibleWidget::child(index);
        if (cell >= Canvas()->CellCount())
            return nullptr;
        const auto it = Cells_.find(cell);
        if (it != Cells_.end())
            return QAccessible::accessibleInterface(it->second);
        // Made on first request and registered; the id is cached so later requests for the same
        // cell return the same interface object.
        auto* made = new CellInterface(Canvas(), cell);
        Cells_[cell] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [cell, id] : Cells_) {
            // Only cells already handed out can match, since any other cell has no interface yet.
            if (QAccessible::accessibleInterface(id) == child)
                return Widgets() + cell;
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y))
            return widget;
        // The point arrives in screen coordinates; cells are searched in canvas coordinates and
        // the first one containing it wins.
        const QPoint p = Canvas()->mapFromGlobal(QPoint(x, y));
        for (int cell = 0; cell < Canvas()->CellCount(); ++cell) {
            if (Canvas()->CellArea(cell).contains(p))
                return child(Widgets() + cell);
        }
        return nullptr;
    }

  private:
    CanvasWidget* Canvas() const { return static_cast<CanvasWidget*>(widget()); }
    int Widgets() const { return QAccessibleWidget::childCount(); }

    mutable std::map<int, QAccessible::Id> Cells_;
};

// The factory answers only for CanvasWidget objects and returns null for every other object.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* canvas = dynamic_cast<CanvasWidget*>(object))
        return new CanvasInterface(canvas);
    return nullptr;
}

}  // namespace

CanvasWidget::CanvasWidget(const QString& name, QWidget* parent) : QWidget(parent) {
    // A function-local static runs the lambda once per process, so the first canvas installs the
    // factory and later canvases skip it.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    setAccessibleName(name);
    // Tracking makes MouseMoved report motion even without a button held.
    setMouseTracking(true);
    // Strong focus lets the canvas take keyboard focus by both tab and click, so it receives key
    // presses.
    setFocusPolicy(Qt::StrongFocus);
}

void CanvasWidget::PressCell(int cell) const {
    if (Cells_.Press && cell >= 0 && cell < CellCount())
        Cells_.Press(cell);
}

QString CanvasWidget::NameOfCell(int cell, int side) {
    // Row and column come from division by side: cell 7 on a side of 3 gives row 2, column 1.
    return QString("Cell %1 (row %2, column %3)").arg(cell).arg(cell / side).arg(cell % side);
}

void CanvasWidget::SetBackground(QWidget& widget, const QColor& color) {
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    if (!Handlers_.Paint)
        return;
    QPainter painter(this);
    Handlers_.Paint(painter);
}

void CanvasWidget::resizeEvent(QResizeEvent*) {
    if (Handlers_.Resized)
        Handlers_.Resized(width(), height());
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (Handlers_.MouseMoved)
        Handlers_.MouseMoved(p.x(), p.y());
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (Handlers_.Pressed)
        Handlers_.Pressed(event->button(), p.x(), p.y());
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
    // A key the handler declines, or any key when there is no handler, goes to QWidget so it can
    // still reach the parent.
    if (!Handlers_.KeyPressed || !Handlers_.KeyPressed(event->key()))
        QWidget::keyPressEvent(event);
}
