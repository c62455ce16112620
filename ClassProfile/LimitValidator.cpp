/*
 * Each edit is judged whole by ProfileTexts::AcceptLimitText; nothing counts as intermediate.
 */
#include "ClassProfile/LimitValidator.h"

#include "ClassProfile/core/ProfileTexts.h"

QValidator::State LimitValidator::validate(QString& input, int&) const {
    return ProfileTexts::AcceptLimitText(input.toStdString()) ? Acceptable : Invalid;
}
