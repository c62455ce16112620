#pragma once
#include <QSize>

class QWidget;

// How "Save Picture..." learns the size of the picture: the window's own size or a larger one
// the user chooses. The programs use the "Picture Size" dialog; tests install an answer.
class PictureSizeChooser {
  public:
    virtual ~PictureSizeChooser() = default;
    // size holds the window's size and receives the chosen one (never smaller). False: the
    // user cancelled.
    virtual bool ChooseSize(QWidget* window, QSize& size) = 0;
};

// The process-wide chooser: the installed one, else the "Picture Size" dialog.
PictureSizeChooser& PictureSizes();
// nullptr restores the dialog.
void SetPictureSizeChooser(PictureSizeChooser* chooser);
