#pragma once
#include <QValidator>

// The filter limit boxes take a sign, digits and one decimal point: limits such as -2.5.
class LimitValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
