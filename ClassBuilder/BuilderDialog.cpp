#include "ClassBuilder/BuilderDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QScrollBar>

#include "ClassBuilder/core/BuilderController.h"
#include "ClassBuilder/core/DialogLayout.h"
#include "classlib/gui/CreateNamedFont.h"

namespace {

// 8 points at 96 pixels per inch.
constexpr int EIGHT_POINTS = 11;

QColor ToColor(unsigned colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// A caption without the label's colon and the padding some captions carry.
QString AccessibleCaption(const char* caption) {
    QString text = QString::fromLatin1(caption).trimmed();
    if (text.endsWith(':'))
        text.chop(1);
    return text;
}

// Dialog units through the dialog font's base units.
DialogLayout LayoutFor(const QFont& font) {
    const QFontMetrics metrics(font);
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
    setFont(CreateNamedFont("MS Sans Serif", EIGHT_POINTS));
    DisplayFont_ = CreateNamedFont("Courier New", EIGHT_POINTS);
    const QFontMetrics display(DisplayFont_);
    CharWidth_ = display.averageCharWidth();
    LineHeight_ = display.height();
    Ascent_ = display.ascent();

    const DialogLayout layout = LayoutFor(font());
    setFixedSize(layout.Width(), layout.Height());
    CreateControls();

    const DisplayRect r = SampleDisplay::RectFor(width(), height());
    Scroll_ = new QScrollBar(Qt::Horizontal, this);
    Scroll_->setAccessibleName("Sample columns");
    Scroll_->setGeometry(r.Left, r.Bottom + 1, r.Right - r.Left + 1, 15);
    Scroll_->setSingleStep(1);
    connect(Scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { Controller_.ScrollTo(value); });
}

void BuilderDialog::CreateControls() {
    const DialogLayout layout = LayoutFor(font());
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

void BuilderDialog::paintEvent(QPaintEvent*) {
    const DisplayScene scene = Controller_.Scene();
    const DisplayRect& r = scene.Frame;
    QPainter painter(this);
    painter.fillRect(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1, Qt::black);
    painter.fillRect(r.Left + 1, r.Top + 1, r.Right - r.Left - 1, r.Bottom - r.Top - 1, Qt::white);

    painter.setFont(DisplayFont_);
    painter.setPen(Qt::black);
    for (const DisplayText& t : scene.Texts) {
        // One glyph per cell keeps the text on the grid the boundaries and clicks use.
        for (int k = 0; k < static_cast<int>(t.Text.size()); ++k) {
            const char ch = t.Text[static_cast<std::size_t>(k)];
            if (ch != ' ')
                painter.drawText(t.X + k * CharWidth_, t.Y + Ascent_, QString(QChar(ch)));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const DisplayLine& l : scene.Lines)
        painter.fillRect(l.X, l.Top, 1, l.Bottom - l.Top, ToColor(l.Colour));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    for (const DisplayHandle& h : scene.Handles) {
        const QPoint points[3] = {
            {h.Points[0], h.Points[1]}, {h.Points[2], h.Points[3]}, {h.Points[4], h.Points[5]}};
        painter.drawPolygon(points, 3);
    }
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (const DisplayBand& b : scene.Bands)
        painter.fillRect(b.X0, b.Top, b.X1 - b.X0, b.Bottom - b.Top, ToColor(b.Brush));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const DisplayLine& l : scene.Marks)
        painter.fillRect(l.X, l.Top, 1, l.Bottom - l.Top, ToColor(l.Colour));
}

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
