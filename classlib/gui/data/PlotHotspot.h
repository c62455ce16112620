#pragma once
#include <QAbstractButton>
#include <functional>
#include <vector>

// A clickable region of a custom-painted plot (a row of the results grid, a cell of a segment
// window) as assistive tools see it: a button with the region's caption as its name and a press
// action. It paints nothing and lets the mouse through, so the window's own hit test still
// answers real clicks.
class PlotHotspot : public QAbstractButton {
  public:
    explicit PlotHotspot(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override {}
};

// The hotspots of one window, reused from one layout to the next.
class PlotHotspots {
  public:
    struct Spot {
        QRect Rect;
        QString Caption;
        std::function<void()> Press;
    };

    explicit PlotHotspots(QWidget* owner) : Owner_(owner) {}
    // One hotspot per spot, in order; hotspots left over are hidden.
    void Set(const std::vector<Spot>& spots);
    const std::vector<PlotHotspot*>& Shown() const { return Shown_; }

  private:
    QWidget* Owner_;
    std::vector<PlotHotspot*> All_;
    std::vector<PlotHotspot*> Shown_;
};
