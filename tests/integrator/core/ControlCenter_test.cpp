/*
 * Tests ControlCenter's start-up and actions inside a Sandbox that supplies a work directory and
 * the log text. RecordingLauncher stands in for real process launches and RecordingMessages
 * captures the message boxes. Start parses the command line and decides between two kinds of
 * start. A plain start clears the log and asks the update server for a value; a return from
 * another program carries a current file. LoadData, Explore, Cluster, Visualize and WebHelp then
 * build a program path plus quoted arguments and hand them to the launcher, and one death test
 * runs the real PosixLauncher against a shell stub.
 */
#include "Integrator/core/ControlCenter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Integrator/core/IntegratorView.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "tests/base/UpdateTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

// A cleared log begins with this line. Tests check the log's prefix against it to tell a cleared
// log from one that kept its earlier lines.
const std::string LOG_START = "<--Mine Log --> Started\n";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A base directory in the settings and a log below it that already holds a line.
struct KnownBase {
    // Stores the work directory as directory entry 3 and moves the diagnostic log there. The line
    // it writes survives only if Start appends to the log rather than clearing it.
    explicit KnownBase(const Sandbox& box) : Dir(box.Work().Path()) {
        SetDirectory(3, Dir);
        DiagnosticLog::SetDirectory(Dir);
        WriteLog("earlier line\n");
    }
    std::string Dir;
};

// With no stored base directory, Start takes the process's current directory and writes it back to
// the settings. The return name is that directory plus the program name, quoted. An empty command
// line is a plain start with an empty quoted current file, and with no update server configured
// the log notes the skipped check.
TEST(ControlCenter, PlainStartWithoutBaseDirectoryUsesAndRemembersTheCurrentOne) {
    Sandbox box;
    RecordingLauncher launcher;
    ControlCenter center(launcher);
    center.Start("");
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(center.BaseDir(), cwd);
    std::string stored;
    // A zero result together with the stored text shows that Start saved the directory it chose.
    EXPECT_EQ(GetDirectory(3, stored, 300), 0);
    EXPECT_EQ(stored, cwd);
    EXPECT_EQ(center.ReturnName(), "\"" + cwd + "/Kolvane\"");
    EXPECT_EQ(center.CurrentFile(), "\"\"");
    EXPECT_TRUE(center.PlainStart());
    EXPECT_EQ(box.LogText(),
              LOG_START + "Integrator() - No update server set, update check skipped\n");
    EXPECT_TRUE(launcher.Calls.empty());
}

// A stored base directory decides where the log goes. The log line lands below it, and the sandbox
// work directory gets no log file.
TEST(ControlCenter, StartPutsTheLogBelowTheBaseDirectory) {
    Sandbox box;
    TempDir base;
    SetDirectory(3, base.Path());
    RecordingLauncher launcher;
    ControlCenter center(launcher);
    center.Start("");
    EXPECT_EQ(LogPath(), base.File("MineLog.txt"));
    EXPECT_EQ(ReadFileText(base.File("MineLog.txt")),
              LOG_START + "Integrator() - No update server set, update check skipped\n");
    EXPECT_FALSE(std::filesystem::exists(box.Work().File("MineLog.txt")));
}

TEST(ControlCenter, CommandLineDecidesClearingAndTheUpdateCheck) {
    struct Case {
        const char* Name;
        std::string CommandLine;
        bool Plain;
        std::string CurrentFile;
        bool Cleared;
    };
    // Tokens are quoted words. CURRENT_FILE takes the next token, quotes kept, as the current
    // file, and nothing after that value is read; a CLEAR_LOG before it clears the log. Unknown or
    // unquoted tokens are skipped, so without CURRENT_FILE the start is plain, and a plain start
    // clears the log as well.
    const Case cases[] = {
        {"return with a file", "\"CURRENT_FILE\" \"/d/my file.ydf\"", false, "\"/d/my file.ydf\"",
         false},
        {"empty file still a return", "\"CURRENT_FILE\" \"\"", false, "\"\"", false},
        {"tokens after the value ignored", "\"CURRENT_FILE\" \"/d/a.ydf\" \"CLEAR_LOG\"", false,
         "\"/d/a.ydf\"", false},
        {"clear log first", "\"CLEAR_LOG\" \"CURRENT_FILE\" \"/d/a.ydf\"", false, "\"/d/a.ydf\"",
         true},
        {"unknown tokens skipped", "\"RETURN_NAME\" \"/x/KvViewer\"", true, "\"\"", true},
        {"unquoted words skipped", "plain words", true, "\"\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Sandbox box;
        KnownBase base(box);
        // A server that would be contacted on a plain start.
        UpdateTestServer server("VALUE:9.9.9\r\n");
        // Registers the test server so that a plain start has something to contact.
        RegistrySet(RegistryRoot::ClassesRoot, UPDATE_SERVER_KEY, server.Setting());
        RecordingLauncher launcher;
        ControlCenter center(launcher);
        center.Start(c.CommandLine);
        EXPECT_EQ(center.PlainStart(), c.Plain);
        EXPECT_EQ(center.CurrentFile(), c.CurrentFile);
        EXPECT_EQ(center.ReturnName(), "\"" + base.Dir + "/Kolvane\"");
        const std::string log = box.LogText();
        EXPECT_EQ(Contains(log, "earlier line"), !c.Cleared);
        EXPECT_EQ(log.rfind(LOG_START, 0) == 0, c.Cleared);
        // With a zero wait the check can only see a connection made while Start was running.
        EXPECT_EQ(server.AcceptedWithin(std::chrono::milliseconds(0)), c.Plain);
        // The server replies "VALUE:9.9.9\r\n" and UpdateValue keeps only "9.9.9", without the
        // prefix or line ending. It stays empty whenever the start is not plain.
        EXPECT_EQ(center.UpdateValue(), c.Plain ? "9.9.9" : "");
    }
}

// This server accepts the connection but never replies. The 200 ms timeout must be set before
// Start so that Start returns, logs its failure line and keeps no update value.
TEST(ControlCenter, SilentUpdateServerDoesNotHoldTheStart) {
    Sandbox box;
    KnownBase base(box);
    UpdateTestServer server("", true);
    RegistrySet(RegistryRoot::ClassesRoot, UPDATE_SERVER_KEY, server.Setting());
    RecordingLauncher launcher;
    ControlCenter center(launcher);
    center.UpdateTimeoutMilliseconds = 200;
    center.Start("");
    EXPECT_TRUE(server.AcceptedWithin(std::chrono::seconds(5)));
    EXPECT_EQ(box.LogText(), LOG_START + "Integrator() - Comm004 = 110\n");
    EXPECT_EQ(center.UpdateValue(), "");
}

// The launcher's recorded calls and the shown messages pin the path and arguments each action uses
// once its launch fails. Only the first action's message uses the "Load Error" title; the others
// use "Error".
TEST(ControlCenter, FailedStartsShowTheirMessagesAndLog) {
    Sandbox box;
    KnownBase base(box);
    RecordingMessages messages;
    RecordingLauncher launcher;  // every replace "fails"
    ControlCenter center(launcher);
    center.Start("\"CURRENT_FILE\" \"/d/a b.ydf\"");

    const std::string ret = "\"" + base.Dir + "/Kolvane\"";
    // Set before the actions so the first failure's log line can be checked. The expected "errno:
    // 2" line comes just before the first failure line.
    errno = ENOENT;
    center.LoadData();
    center.Explore();
    center.Visualize();
    ASSERT_EQ(launcher.Calls.size(), 3u);
    EXPECT_EQ(launcher.Calls[0].Path, base.Dir + "/KvBuilder");
    // Every launch passes RETURN_NAME with the quoted return name. Explore also passes the quoted
    // current file.
    EXPECT_EQ(launcher.Calls[0].Args, (std::vector<std::string>{"\"RETURN_NAME\"", ret}));
    EXPECT_EQ(launcher.Calls[1].Path, base.Dir + "/KvProfile");
    EXPECT_EQ(
        launcher.Calls[1].Args,
        (std::vector<std::string>{"\"RETURN_NAME\"", ret, "\"CURRENT_FILE\"", "\"/d/a b.ydf\""}));
    EXPECT_EQ(launcher.Calls[2].Path, base.Dir + "/KvViewer");
    EXPECT_EQ(launcher.Calls[2].Args, (std::vector<std::string>{"\"RETURN_NAME\"", ret}));
    // These actions all ask to replace the running process; WebHelp, tested below, does not.
    for (const auto& call : launcher.Calls)
        EXPECT_TRUE(call.Replace);

    using Shown = std::pair<std::string, std::string>;
    EXPECT_EQ(messages.Shown, (std::vector<Shown>{{"Unable to load KvBuilder", "Load Error"},
                                                  {"Unable to load KvProfile", "Error"},
                                                  {"Unable to load KvViewer", "Error"}}));
    const std::string log = box.LogText();
    EXPECT_TRUE(Contains(log,
                         "errno: 2\nIntegrator::MessageProcessor() _execl failure to "
                         "KvBuilder\n"));
    EXPECT_TRUE(Contains(log, "Integrator::MessageProcessor() _execl failure to KvProfile\n"));
    EXPECT_TRUE(Contains(log, "Integrator::MessageProcessor() _execl failure to KvViewer\n"));
}

// Sets BROWSER for one test and restores it on destruction. An earlier value that was empty counts
// as unset, so it comes back unset.
class BrowserEnv {
  public:
    explicit BrowserEnv(const char* browser) {
        if (const char* old = std::getenv("BROWSER"))
            Old_ = old;
        setenv("BROWSER", browser, 1);
    }
    ~BrowserEnv() {
        if (Old_.empty())
            unsetenv("BROWSER");
        else
            setenv("BROWSER", Old_.c_str(), 1);
    }

  private:
    std::string Old_;
};

// WebHelp launches $BROWSER beside the running process. Its only argument is the registry's
// web-site value with Help/HelpHome.htm appended. The site is stored after Start, so WebHelp reads
// it when called, and Result 0 makes the launch succeed.
TEST(ControlCenter, WebHelpOpensTheWebSiteInTheBrowser) {
    Sandbox box;
    KnownBase base(box);
    BrowserEnv env("/usr/bin/test-browser");
    RecordingLauncher launcher;
    launcher.Result = 0;
    ControlCenter center(launcher);
    center.Start("\"CURRENT_FILE\" \"\"");
    RegistrySet(RegistryRoot::ClassesRoot, ControlCenter::WEB_SITE_KEY,
                std::string("https://kolvane.example/"));
    center.WebHelp();
    ASSERT_EQ(launcher.Calls.size(), 1u);
    EXPECT_FALSE(launcher.Calls[0].Replace);
    EXPECT_EQ(launcher.Calls[0].Path, "/usr/bin/test-browser");
    EXPECT_EQ(launcher.Calls[0].Args,
              std::vector<std::string>{"https://kolvane.example/Help/HelpHome.htm"});
}

// MAP_FILE keeps its value without quotes, while CURRENT_FILE keeps its quotes. Cluster hands the
// current file to the trainer. Once a map file is known, Visualize passes the map, quoted, as the
// current file instead.
TEST(ControlCenter, ClusterTrainsTheCurrentFileAndVisualizeOpensTheMapHandedBack) {
    Sandbox box;
    KnownBase base(box);
    RecordingMessages messages;
    RecordingLauncher launcher;
    ControlCenter center(launcher);
    // As the trainer returns: the map first, then the mining file; nothing after it counts.
    center.Start("\"MAP_FILE\" \"/d/a map.bvf\" \"CURRENT_FILE\" \"/d/a.ydf\" \"MAP_FILE\" \"/x\"");
    EXPECT_FALSE(center.PlainStart());
    EXPECT_EQ(center.MapFile(), "/d/a map.bvf");
    EXPECT_EQ(center.CurrentFile(), "\"/d/a.ydf\"");
    center.Cluster();
    center.Visualize();
    const std::string ret = "\"" + base.Dir + "/Kolvane\"";
    ASSERT_EQ(launcher.Calls.size(), 2u);
    EXPECT_TRUE(launcher.Calls[0].Replace);
    EXPECT_EQ(launcher.Calls[0].Path, base.Dir + "/KvTrainer");
    EXPECT_EQ(
        launcher.Calls[0].Args,
        (std::vector<std::string>{"\"RETURN_NAME\"", ret, "\"CURRENT_FILE\"", "\"/d/a.ydf\""}));
    EXPECT_EQ(launcher.Calls[1].Path, base.Dir + "/KvViewer");
    EXPECT_EQ(
        launcher.Calls[1].Args,
        (std::vector<std::string>{"\"RETURN_NAME\"", ret, "\"CURRENT_FILE\"", "\"/d/a map.bvf\""}));
    using Shown = std::pair<std::string, std::string>;
    EXPECT_EQ(messages.Shown, (std::vector<Shown>{{"Unable to load KvTrainer", "Error"},
                                                  {"Unable to load KvViewer", "Error"}}));
    EXPECT_TRUE(Contains(box.LogText(), "_execl failure to KvTrainer\n"));
}

// With no help/index.htm below the base directory, WebSite returns a file URL to the source tree's
// help pages. Once that file exists under base/help, WebSite switches to it, so it checks on every
// call.
TEST(ControlCenter, WebSiteDefaultsToTheLocalHelpPages) {
    Sandbox box;
    KnownBase base(box);
    RecordingLauncher launcher;
    ControlCenter center(launcher);
    center.Start("\"CURRENT_FILE\" \"\"");
    // Nothing installed below the base directory: the source tree's pages, which exist.
    EXPECT_EQ(center.WebSite(), FileUrl(KOLVANE_SOURCE_DIR "/help"));
    EXPECT_TRUE(std::filesystem::exists(KOLVANE_SOURCE_DIR "/help/index.htm"));
    EXPECT_TRUE(std::filesystem::exists(KOLVANE_SOURCE_DIR "/help/Help/HelpHome.htm"));
    std::filesystem::create_directory(base.Dir + "/help");
    WriteFileText(base.Dir + "/help/index.htm", "<html></html>");
    EXPECT_EQ(center.WebSite(), FileUrl(base.Dir + "/help"));

    // Spaces, '#', and each byte of a multi-byte character become %XX with upper-case hex digits.
    EXPECT_EQ(FileUrl("/opt/my suite/h\xc3\xa9lp#1"), "file:///opt/my%20suite/h%C3%A9lp%231");
}

// Records which view callbacks HandleCommand reached, in order.
struct RecordingView : IntegratorView {
    void ShowAbout() override { Calls.push_back("about"); }
    void Close() override { Calls.push_back("close"); }
    std::vector<std::string> Calls;
};

TEST(ControlCenter, CommandsAndButtonsReachTheirActions) {
    Sandbox box;
    KnownBase base(box);
    BrowserEnv env("/usr/bin/test-browser");
    RecordingMessages messages;
    RecordingLauncher launcher;
    ControlCenter center(launcher);
    center.Start("\"CURRENT_FILE\" \"/d/a.ydf\"");
    // Before the window exists, the window's commands have nowhere to go.
    center.HandleCommand(ControlCenter::COMMAND_ABOUT);
    center.HandleCommand(ControlCenter::COMMAND_EXIT);

    RecordingView view;
    center.SetView(&view);
    // The unrecognised id 40003 between the two named commands reaches neither the view nor the
    // launcher.
    for (int command : {ControlCenter::COMMAND_ABOUT, 40003, ControlCenter::COMMAND_EXIT})
        center.HandleCommand(command);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"about", "close"}));
    EXPECT_TRUE(launcher.Calls.empty());
    // Web help goes to the launcher and does not need the view.
    center.HandleCommand(ControlCenter::COMMAND_WEB_HELP);
    ASSERT_EQ(launcher.Calls.size(), 1u);
    EXPECT_EQ(launcher.Calls[0].Path, "/usr/bin/test-browser");

    // Slots 0 and 4 of the button table hold no button.
    const struct {
        int Id;
        bool Replace;
        std::string Path;
    } buttons[] = {{1, true, base.Dir + "/KvBuilder"},
                   {2, true, base.Dir + "/KvProfile"},
                   {3, true, base.Dir + "/KvTrainer"},
                   {5, true, base.Dir + "/KvViewer"}};
    // Ids 0 and 4 are empty slots and 6 lies past the table; none of them may launch anything.
    for (int id : {0, 4, 6})
        center.ButtonClicked(id);
    EXPECT_EQ(launcher.Calls.size(), 1u);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Id);
        launcher.Calls.clear();
        center.ButtonClicked(b.Id);
        ASSERT_EQ(launcher.Calls.size(), 1u);
        EXPECT_EQ(launcher.Calls[0].Replace, b.Replace);
        EXPECT_EQ(launcher.Calls[0].Path, b.Path);
    }
    // Buttons only launch programs; the view still holds just the two earlier calls.
    EXPECT_EQ(view.Calls.size(), 2u);
}

// A stand-in program that writes the arguments it received, one per line, next to itself.
void WriteStubProgram(const std::string& path) {
    // The stub exits with 3 so that code can prove the process was replaced by it.
    WriteFileText(path,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                  "exit 3\n");
    // Without the execute bits the exec would fail and the child would reach exit(1).
    chmod(path.c_str(), 0755);
}

// The base directory contains a space. Exit code 3 shows PosixLauncher replaced the child process
// with the stub. The arguments file then shows that each quoted argument arrived whole, quotes
// included.
TEST(ControlCenterDeathTest, ExploreReplacesTheProcessWithTheArgumentsIntact) {
    TempDir installed;
    const std::string base = installed.File("my suite");
    std::filesystem::create_directory(base);
    WriteStubProgram(base + "/KvProfile");
    EXPECT_EXIT(
        {
            Sandbox box;
            SetDirectory(3, base);
            PosixLauncher launcher;
            ControlCenter center(launcher);
            center.Start("\"CURRENT_FILE\" \"/data/my survey.ydf\"");
            center.Explore();
            std::exit(1);  // not reached when the start succeeded
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(
        ReadFileText(base + "/KvProfile.args"),
        "\"RETURN_NAME\"\n\"" + base + "/Kolvane\"\n\"CURRENT_FILE\"\n\"/data/my survey.ydf\"\n");
}

}  // namespace
