/*
 * Paints one variable list item in two passes. First the style draws the item's background and
 * selection with its text emptied. Then each tab-separated piece is drawn by hand, at the x offset
 * ProfileLayout::PieceOffsets derives from the measured widths of all the pieces.
 */
#include "ClassProfile/VariableListDelegate.h"

#include <QApplication>
#include <QPainter>

#include "ClassProfile/core/ProfileLayout.h"

void VariableListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QStringList pieces = background.text.split('\t');
    // The text is cleared so that the style's own drawing leaves no tab-joined string under the
    // pieces drawn below.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const QFontMetrics metrics(option.font);
    std::vector<int> widths;
    for (const QString& piece : pieces)
        widths.push_back(metrics.horizontalAdvance(piece));
    const std::vector<int> offsets = ProfileLayout::PieceOffsets(widths);

    painter->save();
    painter->setFont(option.font);
    const bool selected = option.state & QStyle::State_Selected;
    // The pen follows the selection state, so the pieces stay readable on the highlight.
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Every piece starts 2 pixels inside the item's left edge, plus its own offset.
    const QRect r = option.rect.adjusted(2, 0, 0, 0);
    for (int i = 0; i < pieces.size(); ++i) {
        painter->drawText(r.adjusted(offsets[i], 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          pieces[i]);
    }
    painter->restore();
}
