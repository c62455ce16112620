#pragma once
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;

// The visualizer's two small modeless dialogs (SEGDIALOG, SEGOUT): a label, one number field
// and "OK" / "Cancel". "OK" hands the field's text to accept, which tells the user what is
// wrong and returns false to keep the dialog, or true to close it.
class NumberDialog : public QDialog {
  public:
    static constexpr int FIELD_SEGMENT_COUNT = 1027;
    static constexpr int FIELD_SEGMENT_ID = 1000;

    NumberDialog(const QString& name, const QString& label, int fieldId,
                 std::function<bool(const std::string&)> accept, QWidget* parent);
    // Shows the dialog (raised when already shown) with value in the field.
    void Present(int value);
    QLineEdit* Field() const { return Field_; }
    // What "OK" does.
    void Ok();

    // Adds a "Suggest" button and the line below it: the button calls suggest, which starts
    // the work and answers later through ShowSuggestion.
    void OfferSuggestion(std::function<void()> suggest);
    // What "Suggest" does.
    void Suggest();
    // The number into the field, the line below it.
    void ShowSuggestion(int value, const std::string& note);
    QLabel* Note() const { return Note_; }

  private:
    QLineEdit* Field_;
    QLabel* Note_ = nullptr;
    std::function<bool(const std::string&)> Accept_;
    std::function<void()> Suggest_;
};
