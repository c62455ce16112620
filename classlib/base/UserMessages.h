#pragma once
#include <string>

// How library code talks to the user. The programs install a message-box implementation;
// without one, messages go to standard error and questions take their default answer.
enum class AskButtons { YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

class UserMessages {
  public:
    virtual ~UserMessages() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    virtual Answer Ask(const std::string& text, const std::string& caption, AskButtons buttons) = 0;
};

// The process-wide instance (never null). SetMessages(nullptr) restores the default.
UserMessages& Messages();
void SetMessages(UserMessages* messages);
