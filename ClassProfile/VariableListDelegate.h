#pragma once
#include <QStyledItemDelegate>

// Paints a variable list item with its tab-separated pieces (mark and name, correlation) at
// the list's tab stops.
class VariableListDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
