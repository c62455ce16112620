/*
 * Builds the "Picture Size" dialog: two spin boxes starting at the window's size, a "Keep
 * Proportions" box and OK and Cancel. Ask runs it modally and copies Chosen into the caller's size
 * only on OK. While proportions are kept, each box's change makes Follow set the other from the
 * window's aspect ratio.
 */
#include "classlib/gui/PictureSizeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

namespace {

QSpinBox* SideBox(const QString& name, int least, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setAccessibleName(name);
    box->setObjectName(name);
    // The window's side is the minimum, so a picture never shrinks. std::max keeps the range valid
    // when a side exceeds MAX_SIDE: a side of 9000 gives the range 9000 to 9000.
    box->setRange(least, std::max(least, PictureSizeDialog::MAX_SIDE));
    box->setValue(least);
    box->setSuffix(" pixels");
    return box;
}

}  // namespace

PictureSizeDialog::PictureSizeDialog(QWidget* owner, QSize windowSize)
    : QDialog(owner), Window_(windowSize.expandedTo(QSize(1, 1))) {
    setWindowTitle("Picture Size");
    setAccessibleName("Picture Size");
    setObjectName("PictureSize");
    Width_ = SideBox("Width", Window_.width(), this);
    Height_ = SideBox("Height", Window_.height(), this);
    Keep_ = new QCheckBox("Keep Proportions", this);
    Keep_->setAccessibleName("Keep Proportions");
    Keep_->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Width_, &QSpinBox::valueChanged, this, [this] { Follow(Width_); });
    connect(Height_, &QSpinBox::valueChanged, this, [this] { Follow(Height_); });

    auto* form = new QFormLayout(this);
    form->addRow("Width:", Width_);
    form->addRow("Height:", Height_);
    form->addRow(Keep_);
    form->addRow(buttons);
}

void PictureSizeDialog::Follow(QSpinBox* changed) {
    // Following_ breaks the loop: setting Height_ from Width_ emits Height_'s valueChanged, which
    // would call Follow again.
    if (Following_ || !Keep_->isChecked())
        return;
    Following_ = true;
    if (changed == Width_)
        Height_->setValue(
            int(std::lround(double(Width_->value()) * Window_.height() / Window_.width())));
    else
        Width_->setValue(
            int(std::lround(double(Height_->value()) * Window_.width() / Window_.height())));
    Following_ = false;
}

QSize PictureSizeDialog::Chosen() const {
    return QSize(Width_->value(), Height_->value());
}

bool PictureSizeDialog::Ask(QWidget* owner, QSize& size) {
    PictureSizeDialog dialog(owner, size);
    // exec blocks in a local event loop until OK or Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    size = dialog.Chosen();
    return true;
}
