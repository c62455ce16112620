/*
 * Keeps the texts of messages and questions in Texts_ instead of showing them, and installs itself
 * through SetMessages for its lifetime. The static helpers reach the installed instance through
 * Messages() and a dynamic_cast.
 */
#include "classlib/base/CollectedMessages.h"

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

void CollectedMessages::ClearInstalled() {
    // When the installed messages are some other UserMessages, the cast gives null and nothing is
    // cleared.
    if (auto* messages = dynamic_cast<CollectedMessages*>(&Messages()))
        messages->Clear();
}

std::string CollectedMessages::LastInstalledOr(const std::string& fallback) {
    const auto* messages = dynamic_cast<const CollectedMessages*>(&Messages());
    const std::string last = messages ? messages->Last() : std::string();
    // A collector whose last text is empty also yields the fallback.
    return last.empty() ? fallback : last;
}

// Any run of space, tab, CR or LF becomes one blank, and trailing blanks are dropped: "  File\r\n
// missing " becomes "File missing".
std::string CollectedMessages::OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank) {
            if (!out.empty() && out.back() != ' ')
                out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
