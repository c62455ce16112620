#pragma once
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "ClassProfile/core/ProfileLayout.h"

// A window's controls made from a layout table: group boxes, labels, value boxes, edit boxes,
// drop-downs, buttons, lists, check boxes and radio buttons, placed where the table says and
// named for assistive tools by their captions. Controls are found by their numbers.
class ControlPane : public QWidget {
  public:
    ControlPane(const std::vector<ControlEntry>& table, int width, int height,
                QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    template <typename T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    // Text of a label, value box or edit box; checked state of a check box or radio button.
    void SetText(int id, const std::string& text);
    std::string GetText(int id) const;
    // Radio buttons may all be cleared (a filter without an action).
    void SetCheck(int id, bool on);
    bool GetCheck(int id) const;

  private:
    QWidget* Create(const ControlEntry& control);

    std::map<int, QWidget*> Controls_;
};
