#include "Visualizer/NumberDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NumberDialog::NumberDialog(const QString& name, const QString& label, int fieldId,
                           std::function<bool(const std::string&)> accept, QWidget* parent)
    : QDialog(parent), Field_(new QLineEdit(this)), Accept_(std::move(accept)) {
    setObjectName(name);
    setModal(false);
    setWindowTitle("Please Enter Number of Segments:");
    auto* caption = new QLabel(label, this);
    caption->setAccessibleName(label);
    Field_->setObjectName(QString::number(fieldId));
    Field_->setAccessibleName(label);
    caption->setBuddy(Field_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setAccessibleName("OK");
    ok->setDefault(true);
    cancel->setAccessibleName("Cancel");
    connect(ok, &QPushButton::clicked, this, &NumberDialog::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(Field_);
    layout->addWidget(buttons);
}

void NumberDialog::Present(int value) {
    if (!isVisible())
        Field_->setText(QString::number(value));
    show();
    raise();
    activateWindow();
}

void NumberDialog::Ok() {
    if (Accept_(Field_->text().toStdString()))
        hide();
}
