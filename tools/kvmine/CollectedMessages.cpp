/*
 * Gathers every message and question shown while it lives, each flattened by OneLine, and answers
 * every question No; construction registers it through SetMessages and destruction unregisters it.
 */
#include "tools/kvmine/CollectedMessages.h"

#include "tools/kvmine/MineFailure.h"

CollectedMessages::CollectedMessages() {
    SetMessages(this);
}

CollectedMessages::~CollectedMessages() {
    SetMessages(nullptr);
}

void CollectedMessages::ShowMessage(const std::string& text, const std::string&) {
    Texts_.push_back(OneLine(text));
}

Answer CollectedMessages::Ask(const std::string& text, const std::string&, AskButtons) {
    Texts_.push_back(OneLine(text));
    return Answer::No;
}

std::string CollectedMessages::Last() const {
    return Texts_.empty() ? std::string() : Texts_.back();
}
