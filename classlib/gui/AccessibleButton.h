#pragma once
#include <QString>
#include <functional>

class QWidget;

// A custom-painted widget that acts as a button: screen readers and automation see a button
// named by its caption whose press action calls press (as a click would).
void ExposeAsButton(QWidget* widget, const QString& caption, std::function<void()> press);
