/*
 * Builds a fixed-size pane of Qt widgets from a table of ControlEntry rows. Rows with a nonzero
 * Id, groups excepted, are kept in Controls_ so that SetText, GetText, SetCheck and GetCheck can
 * reach them by Id. Each of those methods casts through ControlAs and does nothing, or returns
 * empty or false, when the Id is unknown or names a widget of another kind. Framed labels, the
 * Value rows, show numbers shortened by ProfileTexts::FitNumber to what NumberCapacity says fits.
 */
#include "ClassProfile/ControlPane.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "ClassProfile/core/ProfileTexts.h"

namespace {

// How many characters of a number a value box shows whole: its room after the frame and the
// indent a framed label keeps, over the widest character a number is written with.
int NumberCapacity(const QLabel& label) {
    // Example: a content width of 80, no margin, an x advance of 7 and a widest digit of 7 give 73
    // / 7 = 10 characters.
    const QFontMetrics metrics(label.font());
    // Starting at 1 keeps the division at the end from dividing by zero.
    int widest = 1;
    for (const QChar c : QStringLiteral("0123456789-+.e"))
        widest = std::max(widest, metrics.horizontalAdvance(c));
    const int room =
        label.contentsRect().width() - 2 * label.margin() - metrics.horizontalAdvance('x');
    return room / widest;
}

}  // namespace

ControlPane::ControlPane(const std::vector<ControlEntry>& table, int width, int height,
                         QWidget* parent)
    : QWidget(parent) {
    setFixedSize(width, height);
    // Groups first, so that the controls inside them lie above their frames.
    for (const auto& control : table) {
        if (control.Kind == ControlKind::Group)
            Create(control);
    }
    for (const auto& control : table) {
        // Groups are never stored, so Control returns null for a group's Id.
        if (control.Kind == ControlKind::Group)
            continue;
        QWidget* w = Create(control);
        // When two rows share an Id, the later one replaces the earlier one in Controls_.
        if (control.Id != 0)
            Controls_[control.Id] = w;
    }
}

QWidget* ControlPane::Create(const ControlEntry& control) {
    const QString caption = QString::fromStdString(control.Caption);
    QWidget* w = nullptr;
    switch (control.Kind) {
        case ControlKind::Group:
            w = new QGroupBox(caption, this);
            break;
        case ControlKind::Label:
            w = new QLabel(caption, this);
            break;
        case ControlKind::Value: {
            auto* label = new QLabel(this);
            // The sunken frame is what SetText later checks to choose number fitting for this
            // label.
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            w = label;
            break;
        }
        case ControlKind::Edit:
            w = new QLineEdit(this);
            break;
        case ControlKind::Combo:
            w = new QComboBox(this);
            break;
        case ControlKind::Button:
            w = new QPushButton(caption, this);
            break;
        case ControlKind::List:
            w = new QListWidget(this);
            break;
        case ControlKind::Check:
            w = new QCheckBox(caption, this);
            break;
        case ControlKind::Radio:
            w = new QRadioButton(caption, this);
            break;
    }
    w->setGeometry(control.Rect.X, control.Rect.Y, control.Rect.W, control.Rect.H);
    w->setAccessibleName(QString::fromStdString(control.AccessibleName));
    if (control.Id != 0)
        w->setObjectName(QString::number(control.Id));
    return w;
}

QWidget* ControlPane::Control(int id) const {
    auto it = Controls_.find(id);
    return it == Controls_.end() ? nullptr : it->second;
}

void ControlPane::SetText(int id, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (auto* edit = ControlAs<QLineEdit>(id)) {
        // The cursor is put back at 0, so a long text shows its start.
        edit->setText(value);
        edit->setCursorPosition(0);
    } else if (auto* label = ControlAs<QLabel>(id)) {
        // Only framed labels, the Value rows, are fitted. Plain labels take the text unchanged.
        if (label->frameShape() != QFrame::NoFrame)
            label->setText(
                QString::fromStdString(ProfileTexts::FitNumber(text, NumberCapacity(*label))));
        else
            label->setText(value);
    }
}

std::string ControlPane::GetText(int id) const {
    if (auto* edit = ControlAs<QLineEdit>(id))
        return edit->text().toStdString();
    if (auto* label = ControlAs<QLabel>(id))
        return label->text().toStdString();
    return {};
}

void ControlPane::SetCheck(int id, bool on) {
    auto* button = ControlAs<QAbstractButton>(id);
    if (!button)
        return;
    // Auto-exclusive buttons cannot be unchecked through setChecked. Exclusivity is turned off for
    // the change and then restored, so that a radio button can be cleared.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

bool ControlPane::GetCheck(int id) const {
    auto* button = ControlAs<QAbstractButton>(id);
    return button && button->isChecked();
}
