/*
 * Chooses the picture-size source: a chooser installed through SetPictureSizeChooser when set,
 * else a dialog-backed one built on first use.
 */
#include "classlib/gui/PictureSizeChooser.h"

#include "classlib/gui/PictureSizeDialog.h"

namespace {

class DialogChooser : public PictureSizeChooser {
  public:
    bool ChooseSize(QWidget* window, QSize& size) override {
        return PictureSizeDialog::Ask(window, size);
    }
};

PictureSizeChooser* Installed = nullptr;

}  // namespace

PictureSizeChooser& PictureSizes() {
    static DialogChooser dialog;
    // Reads Installed on every call, so installing or clearing takes effect at once.
    return Installed ? *Installed : dialog;
}

void SetPictureSizeChooser(PictureSizeChooser* chooser) {
    Installed = chooser;
}
