/*
 * Test doubles and fixtures for the Installer core. RecordingTools, ScriptedFolders and FakeView
 * stand in for the tool runner, the folder dialog and the page view; each records what the core
 * asks for and answers from data set by the test. SetupFixture lays out a release tree and a home
 * directory in temporary directories, then constructs an Installer, calls Start and then Attach.
 * SetupRun repeats that start on shared paths and doubles with another source. WalkToInstall sends
 * the commands that lead from the first page through to the install.
 */
#pragma once
#include <sys/stat.h>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Installer/core/FolderChooser.h"
#include "Installer/core/Installer.h"
#include "Installer/core/SetupView.h"
#include "Installer/core/ToolRunner.h"
#include "classlib/base/SettingsStore.h"
#include "tests/support/TestSupport.h"

// Tools by name; every run is recorded and answered from Output (exit status 0).
class RecordingTools : public ToolRunner {
  public:
    // A name not put in Found yields an empty path.
    std::string Find(const std::string& name) override {
        auto it = Found.find(name);
        return it == Found.end() ? std::string() : it->second;
    }
    int Run(const std::string& path, const std::vector<std::string>& args,
            std::string& output) override {
        Calls.push_back({path, args});
        // operator[] inserts an empty entry for a path with no preset output, so such runs answer
        // with empty text.
        output = Output[path];
        return 0;
    }
    struct Call {
        std::string Path;
        std::vector<std::string> Args;
    };
    std::map<std::string, std::string> Found;
    std::map<std::string, std::string> Output;
    std::vector<Call> Calls;
};

class ScriptedFolders : public FolderChooser {
  public:
    int SelectFolder(const std::string& title, const std::string& start,
                     std::string& path) override {
        Calls.push_back({title, start});
        // Both an empty queue and an empty front entry mean cancel; only the empty entry is
        // consumed, and path is left untouched on cancel.
        if (Answers.empty() || Answers.front().empty()) {
            if (!Answers.empty())
                Answers.pop_front();
            return 0;
        }
        path = Answers.front();
        Answers.pop_front();
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> Calls;  // (title, start)
    std::deque<std::string> Answers;                         // empty text: cancel
};

class FakeView : public SetupView {
  public:
    void ShowPage(int page) override { Pages.push_back(page); }
    std::string DirectoryText() const override { return Text; }
    void SetDirectoryText(const std::string& text) override { Text = text; }
    void Exit(int code) override { ExitCode = code; }
    std::vector<int> Pages;
    std::string Text;
    int ExitCode = -1;
};

inline void MakeExecutable(const std::string& path, const std::string& text) {
    WriteFileText(path, text);
    // 0755 lets the owner write, and everyone read and execute, so the scripts can be run as
    // programs.
    chmod(path.c_str(), 0755);
}

// Walks the pages to the directory page, then installs into the directory box's text.
inline void WalkToInstall(Installer& core) {
    // The order matters: each command acts on the page the previous one opened.
    core.HandleCommand(Installer::COMMAND_INSTALL);
    core.HandleCommand(Installer::COMMAND_AGREE);
    core.HandleCommand(Installer::COMMAND_OK);
}

// One more start of Setup, from source, on a view of its own.
struct SetupRun {
    SetupRun(const SetupPaths& paths, ToolRunner& tools, FolderChooser& folders,
             const std::string& source)
        : Core(paths, tools, folders) {
        // The second argument names no existing file here, as it does in SetupFixture; Start is
        // called before Attach in both.
        Core.Start(source, "/nonexistent");
        Core.Attach(View);
    }
    // Declared before Core, so the attached view is destroyed after the Installer that uses it.
    FakeView View;
    Installer Core;
};

// A release tree (fake programs, licence, demo data, help pages, the real desktop files), a
// home directory with a Desktop, and the settings store in the sandbox.
struct SetupFixture {
    // Passing false leaves out license.txt, which the window tests use to get a first page without
    // Install.
    SetupFixture(bool withLicense = true) {
        namespace fs = std::filesystem;
        for (const char* program : Installer::PROGRAMS)
            MakeExecutable(Source.File(program), std::string("#!/bin/sh\n# ") + program + "\n");
        if (withLicense)
            WriteFileText(Source.File("license.txt"), "Terms!of use");
        fs::create_directories(Source.File("data"));
        for (const char* file : Installer::DEMO_FILES)
            WriteFileText(Source.File("data/") + file, std::string("demo ") + file);
        fs::create_directories(Source.File("help/Help"));
        WriteFileText(Source.File("help/index.htm"), "<p>index</p>");
        WriteFileText(Source.File("help/Help/HelpHome.htm"), "<p>help</p>");
        // The desktop files come from the real source tree, copied with their subdirectories.
        fs::copy(KOLVANE_SOURCE_DIR "/desktop", Source.File("desktop"),
                 fs::copy_options::recursive);
        fs::create_directories(Home.File("Desktop"));
        Paths.Home = Home.Path();
        Paths.DataHome = Home.Path() + "/.local/share";
        // Core is created only after Paths is filled in, and it is declared last, so it is
        // destroyed before the doubles, the temporary directories and the sandbox.
        Core = std::make_unique<Installer>(Paths, Tools, Folders);
        Core->Start(Source.Path(), OsRelease.File("missing"));
        Core->Attach(View);
    }
    std::string InstallDir() const { return Home.Path() + "/.local/opt/kolvane"; }
    // Reloads the settings store on every call, so the answer reflects what the installer has
    // written by then.
    std::string Key(const std::string& path) const {
        const SettingsStore::Keys keys = SettingsStore::Load();
        auto it = keys.find("HKEY_CLASSES_ROOT\\" + path);
        // Distinct markers separate an absent key from a key whose default value is unset.
        if (it == keys.end())
            return "<missing>";
        return it->second.Default.value_or("<no value>");
    }
    void Install() { WalkToInstall(*Core); }

    Sandbox Box;
    TempDir Source;
    TempDir Home;
    TempDir OsRelease;
    RecordingMessages Messages;
    RecordingTools Tools;
    ScriptedFolders Folders;
    SetupPaths Paths;
    FakeView View;
    std::unique_ptr<Installer> Core;
};
