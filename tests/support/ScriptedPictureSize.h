#pragma once
// The picture size "Save Picture..." asks for, answered without a dialog: the window's own
// size unless Answer is set; Cancel refuses. The previous chooser is back when it goes.
#include <QSize>
#include <QWidget>

#include "classlib/gui/PictureSizeChooser.h"

class ScriptedPictureSize : public PictureSizeChooser {
  public:
    ScriptedPictureSize() : Previous_(&PictureSizes()) { SetPictureSizeChooser(this); }
    ~ScriptedPictureSize() override { SetPictureSizeChooser(Previous_); }
    bool ChooseSize(QWidget*, QSize& size) override {
        ++Calls;
        if (Cancel)
            return false;
        if (Answer.isValid())
            size = Answer;
        return true;
    }

    QSize Answer;
    bool Cancel = false;
    int Calls = 0;

  private:
    PictureSizeChooser* Previous_;
};
