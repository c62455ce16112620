#pragma once
#include <string>
#include <vector>

#include "classlib/base/UserMessages.h"

// What the libraries would show in message boxes, kept instead of shown, for a program without
// windows: it turns the last message of a failed step into its own error and drops the notes of
// steps that went well ("File Has Been Updated/Created"). A question is answered No: such a
// program never goes looking for a file interactively. Installed as the process's messages
// while it lives.
class CollectedMessages : public UserMessages {
  public:
    CollectedMessages();
    ~CollectedMessages() override;
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;

    void ShowMessage(const std::string& text, const std::string& caption) override;
    Answer Ask(const std::string& text, const std::string& caption, AskButtons buttons) override;

    // The text of the last message or question since the last Clear, on one line; empty when
    // there was none.
    std::string Last() const;
    void Clear() { Texts_.clear(); }
    const std::vector<std::string>& Texts() const { return Texts_; }

    // For library steps that report through Messages(): the installed collector, if the
    // process's messages are one, emptied before a step; after it, its last text or fallback.
    static void ClearInstalled();
    static std::string LastInstalledOr(const std::string& fallback);

    // text on one line: line breaks become blanks, runs of blanks one blank, no blanks at the
    // ends.
    static std::string OneLine(const std::string& text);

  private:
    std::vector<std::string> Texts_;
};
