/*
 * Keeps a pool of invisible accessibility buttons over a plot. Set grows the pool as needed,
 * places and rewires one button per spot, and hides the rest, so the buttons are reused rather
 * than recreated on each layout.
 */
#include "classlib/gui/data/PlotHotspot.h"

PlotHotspot::PlotHotspot(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PlotHotspots::Set(const std::vector<Spot>& spots) {
    while (All_.size() < spots.size())
        All_.push_back(new PlotHotspot(Owner_));
    Shown_.clear();
    for (std::size_t i = 0; i < All_.size(); ++i) {
        PlotHotspot* h = All_[i];
        // Drops the previous layout's press action, so a reused button never runs two of them.
        QObject::disconnect(h, &QAbstractButton::clicked, nullptr, nullptr);
        if (i >= spots.size()) {
            h->hide();
            continue;
        }
        h->setGeometry(spots[i].Rect);
        h->setText(spots[i].Caption);
        h->setAccessibleName(spots[i].Caption);
        QObject::connect(h, &QAbstractButton::clicked, Owner_, spots[i].Press);
        h->show();
        h->lower();
        Shown_.push_back(h);
    }
}
