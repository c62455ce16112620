/*
 * Draws the control center's picture buttons and their captions from one static table indexed by
 * slot. A slot's index equals its button id, and Id 0 marks a gap. The constructor creates buttons
 * only for filled slots, leaving null entries for the gaps. The captions are painted by the panel
 * itself, and a release outside every button resets all of them through RaiseAll.
 */
#include "Integrator/ButtonPanel.h"

#include <QFontMetrics>
#include <QPainter>

#include "Integrator/core/ControlCenter.h"
#include "classlib/gui/AccessibleButton.h"
#include "classlib/gui/ButtonArt.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/PictureButton.h"

namespace {

QFont CaptionFont() {
    return CreateNamedFont("Arial", 16);
}

}  // namespace

const std::array<ButtonPanel::Slot, ButtonPanel::SLOTS>& ButtonPanel::Table() {
    // Filled slots sit 190 pixels apart, from x 40 to 610; slot 4 is a gap, yet Visualize still
    // takes the fourth position.
    static const std::array<Slot, SLOTS> table = {{
        {0, "", "", "", 0},
        {ControlCenter::BUTTON_LOAD_DATA, "Load Data", "BUILDERUP", "BUILDERDOWN", 40},
        {ControlCenter::BUTTON_EXPLORE, "Explore", "EXPLOREUP", "EXPLOREDOWN", 230},
        {ControlCenter::BUTTON_CLUSTER, "Cluster", "CLUSTERUP", "CLUSTERDOWN", 420},
        {0, "", "", "", 0},
        {ControlCenter::BUTTON_VISUALIZE, "Visualize", "VISUALIZEUP", "VISUALIZEDOWN", 610},
    }};
    return table;
}

ButtonPanel::ButtonPanel(std::function<void(int id)> action, QWidget* parent) : QWidget(parent) {
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(150, 150, 180));
    setPalette(background);
    setAutoFillBackground(true);
    for (int slot = 0; slot < SLOTS; ++slot) {
        const Slot& s = Table()[slot];
        if (s.Id == 0)
            continue;
        auto* button = new PictureButton(s.Id, ButtonArt::Picture(s.Released),
                                         ButtonArt::Picture(s.Pressed), this);
        button->setObjectName(s.Released);
        button->move(s.X, BUTTON_Y);
        button->OnClick = action;
        // A release that lands on no button sets all buttons back through RaiseAll.
        button->OnStrayRelease = [this] { RaiseAll(); };
        // Accessibility activation goes through the same OnClick as a mouse click, with the
        // button's id.
        ExposeAsButton(button, s.Caption, [button] {
            if (button->OnClick)
                button->OnClick(button->Id());
        });
        Buttons_[slot] = button;
    }
}

QRect ButtonPanel::CaptionRect(int slot) const {
    const Slot& s = Table()[slot];
    if (s.Id == 0)
        return {};
    const QFontMetrics metrics(CaptionFont());
    const int width = metrics.horizontalAdvance(s.Caption);
    // Centres the caption under the button: the text starts at X plus half the button size, minus
    // half the text width. Its top is 40 + 160 = 200 for every slot.
    return QRect(s.X + PictureButton::SIZE / 2 - width / 2, BUTTON_Y + CAPTION_GAP, width,
                 metrics.height());
}

void ButtonPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(CaptionFont());
    p.setPen(Qt::black);
    const QFontMetrics metrics(p.font());
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (Table()[slot].Id == 0)
            continue;
        const QRect r = CaptionRect(slot);
        // drawText takes a baseline point, so adding the ascent puts the top of the text at the
        // top of the rectangle.
        p.drawText(QPoint(r.left(), r.top() + metrics.ascent()), Table()[slot].Caption);
    }
}

void ButtonPanel::RaiseAll() {
    for (PictureButton* b : Buttons_) {
        // Null entries are the empty slots. Buttons in state 0 are set to state 1, and the others
        // keep their state.
        if (b && b->State() == 0)
            b->SetState(1);
    }
}
