#pragma once
#include <QWidget>
#include <array>
#include <functional>

class PictureButton;

// The control center's client area: four picture buttons in a table of six slots (slots 0
// and 4 stay empty) and their captions, centred under each button.
class ButtonPanel : public QWidget {
  public:
    static constexpr int SLOTS = 6;
    static constexpr int BUTTON_Y = 40;
    static constexpr int CAPTION_GAP = 160;  // caption top below the button's top

    struct Slot {
        int Id;  // 0: empty slot
        const char* Caption;
        const char* Released;
        const char* Pressed;
        int X;
    };
    static const std::array<Slot, SLOTS>& Table();

    // action receives the id of the button clicked.
    ButtonPanel(std::function<void(int id)> action, QWidget* parent);

    PictureButton* Button(int slot) const { return Buttons_[slot]; }
    // Where the caption of a slot is drawn (empty for an empty slot).
    QRect CaptionRect(int slot) const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    void RaiseAll();

    std::array<PictureButton*, SLOTS> Buttons_{};
};
