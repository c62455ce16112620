#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "classlib/base/FileChooser.h"
#include "classlib/base/Launcher.h"
#include "classlib/base/Progress.h"
#include "classlib/base/UserMessages.h"

// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return Path_; }
    std::string File(const std::string& name) const { return Path_ + "/" + name; }

  private:
    std::string Path_;
};

// Points the settings store at a temporary directory and the process at another one (so the
// log lands there until a test hands it a directory), and puts everything back afterwards.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    const TempDir& Config() const { return Config_; }
    const TempDir& Work() const { return Work_; }
    // The log's text as written so far, wherever the log is now.
    std::string LogText() const;

  private:
    TempDir Config_;
    TempDir Work_;
    std::string OldCwd_;
    std::string OldConfig_;
    bool HadConfig_ = false;
};

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// text, count times over (long lines and files made to measure).
std::string Repeat(const std::string& text, int count);

class RecordingMessages : public UserMessages {
  public:
    RecordingMessages() { SetMessages(this); }
    ~RecordingMessages() override { SetMessages(nullptr); }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        Shown.emplace_back(text, caption);
    }
    Answer Ask(const std::string& text, const std::string& caption, AskButtons) override {
        Asked.emplace_back(text, caption);
        if (Answers.empty())
            return Answer::Yes;
        Answer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    std::vector<std::pair<std::string, std::string>> Shown;  // (text, caption)
    std::vector<std::pair<std::string, std::string>> Asked;
    std::deque<Answer> Answers;
};

class ScriptedChooser : public FileChooser {
  public:
    ScriptedChooser() { SetChooser(this); }
    ~ScriptedChooser() override { SetChooser(nullptr); }
    int SelectFile(const std::string& pattern, std::string& path,
                   const std::string& option) override {
        Calls.push_back({pattern, path, option});
        if (Answers.empty())
            return 0;
        std::string next = Answers.front();
        Answers.pop_front();
        if (next.empty())
            return 0;  // an empty answer is a cancel
        path = next;
        return 1;
    }
    struct Call {
        std::string Pattern, InitialPath, Option;
    };
    std::vector<Call> Calls;
    std::deque<std::string> Answers;
};

class RecordingProgress : public Progress {
  public:
    int SetTitle(const std::string& text) override { return Record("title", text); }
    int SetItemLabel(const std::string& text) override { return Record("label", text); }
    int SetItemText(const std::string& text) override { return Record("text", text); }
    void MakeVisible(int flag) override {
        Events.emplace_back("visible", std::to_string(flag));
        Cancelled = 0;
    }
    // Cancel once this many text updates have been seen (-1: never).
    int CancelAfter = -1;
    int Cancelled = 0;
    int Updates = 0;
    std::vector<std::pair<std::string, std::string>> Events;

  private:
    int Record(const char* kind, const std::string& text) {
        Events.emplace_back(kind, text);
        ++Updates;
        if (CancelAfter >= 0 && Updates >= CancelAfter)
            Cancelled = 1;
        return Cancelled;
    }
};

class RecordingLauncher : public Launcher {
  public:
    struct Call {
        bool Replace;
        std::string Path;
        std::vector<std::string> Args;
    };
    int ReplaceProcess(const std::string& path, const std::vector<std::string>& args) override {
        Calls.push_back({true, path, args});
        return Result;
    }
    int StartDetached(const std::string& path, const std::vector<std::string>& args) override {
        Calls.push_back({false, path, args});
        return Result;
    }
    std::vector<Call> Calls;
    int Result = -1;  // a real replace never returns; a recorded one "fails" by default
};
