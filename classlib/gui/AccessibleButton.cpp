#include "classlib/gui/AccessibleButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <map>

namespace {

// The press of every exposed widget; an entry leaves with its widget.
std::map<const QObject*, std::function<void()>>& Presses() {
    static std::map<const QObject*, std::function<void()>> presses;
    return presses;
}

class PressableWidget : public QAccessibleWidget {
  public:
    explicit PressableWidget(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        auto it = Presses().find(object());
        if (name == pressAction() && it != Presses().end() && it->second)
            it->second();
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && Presses().count(object) != 0)
        return new PressableWidget(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

void ExposeAsButton(QWidget* widget, const QString& caption, std::function<void()> press) {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
    // Known before the name is set: setting it already asks for (and caches) the interface.
    Presses()[widget] = std::move(press);
    widget->setAccessibleName(caption);
    QObject::connect(widget, &QObject::destroyed, [widget] { Presses().erase(widget); });
}
