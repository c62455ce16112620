/*
 * Builds a modeless dialog holding a caption, one number field and OK / Cancel, and names the
 * field after the numeric field id. OK runs the accept callback and hides the dialog only when it
 * returns true, while Cancel rejects. OfferSuggestion adds a Suggest button and a note line
 * between the field and the buttons, and ShowSuggestion later fills both.
 */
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
    // The buddy links the caption to the field for its mnemonic and for accessibility.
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
    // A dialog already on screen keeps what the user typed; only a fresh showing puts value in the
    // field.
    if (!isVisible())
        Field_->setText(QString::number(value));
    show();
    raise();
    activateWindow();
}

void NumberDialog::OfferSuggestion(std::function<void()> suggest) {
    Suggest_ = std::move(suggest);
    auto* button = new QPushButton("Suggest", this);
    button->setAccessibleName("Suggest");
    Note_ = new QLabel(this);
    Note_->setWordWrap(true);
    connect(button, &QPushButton::clicked, this, &NumberDialog::Suggest);
    // The cast relies on the constructor's QVBoxLayout. Index 2 and 3 place the button and the
    // note after the caption and the field but before the button box.
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(2, button);
    box->insertWidget(3, Note_);
}

void NumberDialog::Suggest() {
    if (Suggest_)
        Suggest_();
}

void NumberDialog::ShowSuggestion(int value, const std::string& note) {
    // Without OfferSuggestion there is no note line, and the answer is dropped.
    if (!Note_)
        return;
    Field_->setText(QString::number(value));
    Note_->setText(QString::fromStdString(note));
    Note_->setAccessibleName(Note_->text());
    // The note wraps and may take several lines, so the dialog is resized to fit it.
    adjustSize();
}

void NumberDialog::Ok() {
    if (Accept_(Field_->text().toStdString()))
        hide();
}
