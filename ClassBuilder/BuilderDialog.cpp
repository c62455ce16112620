/*
 * Builds the variable dialog as a fixed-size widget whose size follows from the dialog font's
 * pixel size through DialogLayout. CreateControls makes one Qt widget per table entry and keeps
 * those with a nonzero id in Controls_, where Control looks them up. The sample display and a
 * horizontal scroll bar are placed by the rectangle SampleDisplay::RectFor gives for the dialog's
 * size. Buttons, the scroll bar and the mouse all report to the controller, the mouse in the
 * dialog's own coordinates.
 */
#include "ClassBuilder/BuilderDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "ClassBuilder/SampleDisplayWidget.h"
#include "ClassBuilder/core/BuilderController.h"
#include "ClassBuilder/core/DialogLayout.h"
#include "classlib/gui/CreateNamedFont.h"

namespace {

// 8 points at 96 pixels per inch.
constexpr int EIGHT_POINTS = 11;

// A dialog's font is given by its letters' size (the em), and the dialog's units, and so the
// whole window, follow from it; CreateNamedFont's line height would shrink the window under
// its menu bar and cut the captions, which keep the size their text needs.
QFont DialogFont(const QString& face, int em) {
    QFont font = CreateNamedFont(face, em);
    font.setPixelSize(em);
    return font;
}

// A caption without the label's colon and the padding some captions carry.
QString AccessibleCaption(const char* caption) {
    // Trimming comes before the colon test, so a padded caption such as " Name: " still loses its
    // colon and becomes "Name"; only one trailing colon is removed.
    QString text = QString::fromLatin1(caption).trimmed();
    if (text.endsWith(':'))
        text.chop(1);
    return text;
}

// Dialog units through the dialog font's base units.
DialogLayout LayoutFor(const QFont& font) {
    const QFontMetrics metrics(font);
    // The horizontal unit comes from the advance of all 52 letters together and the vertical one
    // from the font's line height, so a larger dialog font scales the whole layout.
    return DialogLayout(DialogLayout::AverageWidth(metrics.horizontalAdvance(
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                        metrics.height());
}

}  // namespace

BuilderDialog::BuilderDialog(BuilderController& controller, QWidget* parent)
    : QWidget(parent), Controller_(controller) {
    setObjectName("BUILD_DLG");
    setAccessibleName("Create Mining File");
    setMouseTracking(true);
    setFont(DialogFont("MS Sans Serif", EIGHT_POINTS));
    DisplayFont_ = DialogFont("Courier New", EIGHT_POINTS);
    const QFontMetrics display(DisplayFont_);
    // This average width is the cell the sample widget paints each glyph into and the width
    // CharWidth hands on, so drawn characters and pointer positions share one grid.
    CharWidth_ = display.averageCharWidth();
    LineHeight_ = display.height();

    const DialogLayout layout = LayoutFor(font());
    setFixedSize(layout.Width(), layout.Height());
    CreateControls();

    // The display rectangle includes both edges, hence the +1 in each size: Left 10 and Right 409
    // give a width of 400. The scroll bar takes the row just below it, equally wide and 15 pixels
    // high.
    const DisplayRect r = SampleDisplay::RectFor(width(), height());
    auto* sample = new SampleDisplayWidget(Controller_, DisplayFont_, CharWidth_, this);
    sample->setGeometry(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1);
    Scroll_ = new QScrollBar(Qt::Horizontal, this);
    Scroll_->setAccessibleName("Sample columns");
    Scroll_->setGeometry(r.Left, r.Bottom + 1, r.Right - r.Left + 1, 15);
    Scroll_->setSingleStep(1);
    // Only user changes reach ScrollTo, because the window blocks this bar's signals while it sets
    // range and position.
    connect(Scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { Controller_.ScrollTo(value); });
}

void BuilderDialog::CreateControls() {
    const DialogLayout layout = LayoutFor(font());
    // lastLabel hands the latest Label's caption to the fields after it, which have none of their
    // own: a Label "Name:" then an Edit gives the edit the accessible name "Name".
    QString lastLabel;
    for (const DialogControl& c : DialogLayout::Controls()) {
        const PixelRect p = layout.Rect(c);
        const QString caption = QString::fromLatin1(c.Caption);
        QWidget* w = nullptr;
        switch (c.Kind) {
            case ControlKind::Group:
                w = new QGroupBox(caption, this);
                break;
            case ControlKind::Label:
                w = new QLabel(caption, this);
                lastLabel = AccessibleCaption(c.Caption);
                break;
            case ControlKind::Text: {
                auto* text = new QLabel(this);
                text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                w = text;
                break;
            }
            case ControlKind::DropDown: {
                auto* list = new QComboBox(this);
                // Item indexes are positions in TYPE_CAPTIONS, the numbers the window's
                // TypeSelection and SetTypeSelection read and write.
                for (const char* type : TYPE_CAPTIONS)
                    list->addItem(type);
                w = list;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(this);
                edit->setReadOnly(c.Id == ID_FIELD || c.Id == ID_FILE);
                if (c.Id == ID_NAME || c.Id == ID_DESCRIPTION)
                    edit->setMaxLength(199);
                w = edit;
                break;
            }
            case ControlKind::DefaultButton:
            case ControlKind::Button:
            case ControlKind::CheckBox: {
                QAbstractButton* button = nullptr;
                if (c.Kind == ControlKind::CheckBox) {
                    button = new QCheckBox(caption, this);
                } else {
                    auto* push = new QPushButton(caption, this);
                    push->setDefault(c.Kind == ControlKind::DefaultButton);
                    button = push;
                }
                // The keyboard stays with the main window, whose arrows move between variables.
                button->setFocusPolicy(Qt::NoFocus);
                const int id = c.Id;
                connect(button, &QAbstractButton::clicked, this,
                        [this, id] { Controller_.HandleCommand(id); });
                w = button;
                break;
            }
        }
        w->setAccessibleName(c.Kind == ControlKind::Text || c.Kind == ControlKind::Edit ||
                                     c.Kind == ControlKind::DropDown
                                 ? lastLabel
                                 : AccessibleCaption(c.Caption));
        w->setGeometry(p.X, p.Y, p.Width,
                       c.Kind == ControlKind::DropDown ? layout.Y(12) : p.Height);
        // Entries with id 0 are placed but not registered, so Control returns null for them; a
        // repeated id replaces the earlier widget in Controls_.
        if (c.Id != 0) {
            w->setObjectName(QString::number(c.Id));
            Controls_[c.Id] = w;
        }
    }
}

QWidget* BuilderDialog::Control(int id) const {
    auto it = Controls_.find(id);
    return it == Controls_.end() ? nullptr : it->second;
}

// Mouse tracking is on, so moves arrive with no button down as well; the coordinates are the
// dialog's, the frame the display rectangle is given in.
void BuilderDialog::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    Controller_.MouseMove(p.x(), p.y());
}

void BuilderDialog::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    Controller_.MousePress(p.x(), p.y());
}

void BuilderDialog::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    Controller_.MouseRelease(p.x(), p.y());
}
