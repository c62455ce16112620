/*
 * Serves the process-wide UserMessages. Messages() returns the installed object, or else a
 * fallback that prints "caption: text" to standard error and answers Ok for OkCancel and Yes
 * otherwise.
 */
#include "classlib/base/UserMessages.h"

#include <atomic>
#include <cstdio>

namespace {

class StderrMessages final : public UserMessages {
  public:
    void ShowMessage(const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    Answer Ask(const std::string& text, const std::string& caption, AskButtons buttons) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return buttons == AskButtons::OkCancel ? Answer::Ok : Answer::Yes;
    }
};

StderrMessages DefaultMessages;
// Atomic so that setting and reading from different threads do not race on the pointer; the object
// itself is not owned.
std::atomic<UserMessages*> Current{nullptr};

}  // namespace

UserMessages& Messages() {
    UserMessages* m = Current.load();
    return m ? *m : DefaultMessages;
}

void SetMessages(UserMessages* messages) {
    Current.store(messages);
}
