/*
 * Drives the Installer state machine through SetupFixture and SetupRun, which record message
 * boxes, folder dialogs, tool calls and the log. The main test checks every program, registry key,
 * desktop entry, icon and MIME package an install writes, then uninstalls them all. It uninstalls
 * once more to read the ordered list of items reported missing. A fresh SetupRun on the fixture's
 * paths stands for a new start of Setup, which is how uninstall is reached from the welcome page.
 * Message answers are used in the order the questions come, so each test sets Answers to match the
 * questions it expects. Other tests cover the directory checks, licence reading, the OS line in
 * the log, failed copies and reinstalling from the installation directory.
 */
#include "Installer/core/Installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>

#include "Installer/core/SetupTexts.h"
#include "classlib/base/Registry.h"
#include "tests/installer/InstallerFixtures.h"

namespace fs = std::filesystem;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// Returns only the permission bits. If stat fails, st stays zeroed and the result is 0.
unsigned Mode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// The lines of text from the first one that begins with first, in order.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& first) {
    std::vector<std::string> lines;
    // If first does not occur, pos is npos and the result is empty.
    std::size_t pos = text.find(first);
    while (pos != std::string::npos && pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        // For a last line without a newline, end is npos, so substr takes the rest and pos becomes
        // npos, which ends the loop.
        pos = end == std::string::npos ? end : end + 1;
    }
    return lines;
}

TEST(Installer, InstallsEveryFileKeyAndAssociationThenUninstallsThemAll) {
    SetupFixture f;
    // Both database tools are reported found, so the install is expected to call each of them
    // once.
    f.Tools.Found = {{"update-mime-database", "/usr/bin/update-mime-database"},
                     {"update-desktop-database", "/usr/bin/update-desktop-database"}};
    EXPECT_EQ(f.View.Text, f.InstallDir());
    f.Install();
    ASSERT_EQ(f.Core->State(), Installer::PAGE_FINISHED);
    // Pages 1 to 5 are each shown once and in order.
    EXPECT_EQ(f.View.Pages, (std::vector<int>{1, 2, 3, 4, 5}));
    // The directory question comes before the shortcut question, and the only note tells where the
    // shortcut was saved.
    const Shown asked = {{SetupTexts::ASK_CREATE, "Note:"}, {SetupTexts::ASK_SHORTCUT, "Query:"}};
    EXPECT_EQ(f.Messages.Asked, asked);
    const std::string shortcut = f.Home.File("Desktop/Kolvane.desktop");
    EXPECT_EQ(f.Messages.Shown, (Shown{{"Shortcut saved as " + shortcut, "Note:"}}));

    const std::string dir = f.InstallDir();
    const std::string data = dir + "/data";
    for (const char* program : Installer::PROGRAMS) {
        SCOPED_TRACE(program);
        // Each program is copied byte for byte and made executable with mode 0755.
        EXPECT_EQ(ReadFileText(dir + "/" + program), ReadFileText(f.Source.File(program)));
        EXPECT_EQ(Mode(dir + "/" + program), 0755u);
    }
    for (const char* file : Installer::DEMO_FILES)
        EXPECT_EQ(ReadFileText(data + "/" + file), std::string("demo ") + file);
    EXPECT_EQ(ReadFileText(dir + "/help/Help/HelpHome.htm"), "<p>help</p>");

    // Key paths use backslashes. "<no value>" is a key that exists without a value, and the same
    // list later expects "<missing>" once the key is gone.
    const std::pair<std::string, std::string> keys[] = {
        {"dorvale\\BaseDir", dir},
        {"dorvale\\LogFile", dir},
        {"dorvale\\DataIn", data},
        {"dorvale\\DataOut", data},
        {".bvf", "bvf_auto_file"},
        {"bvf_auto_file", "<no value>"},
        {"bvf_auto_file\\shell", "<no value>"},
        {"bvf_auto_file\\shell\\open", "<no value>"},
        {"bvf_auto_file\\shell\\open\\command", "\"" + dir + "/KvViewer\" \"%1\""},
        {".ydf", "ydf_auto_file"},
        {"ydf_auto_file", "<no value>"},
        {"ydf_auto_file\\shell", "<no value>"},
        {"ydf_auto_file\\shell\\open", "<no value>"},
        {"ydf_auto_file\\shell\\open\\command", "\"" + dir + "/KvProfile\" \"%1\""},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(f.Key(key), value) << key;

    const std::string share = f.Home.File(".local/share");
    const std::string viewer = ReadFileText(share + "/applications/kvviewer.desktop");
    // Exec is unquoted here because the fixture's directory needs no quoting; compare the spaced
    // directory in the expansion test.
    EXPECT_NE(viewer.find("\nExec=" + dir + "/KvViewer %f\n"), std::string::npos) << viewer;
    EXPECT_NE(viewer.find("\nMimeType=application/x-kolvane-visualization;\n"), std::string::npos);
    const std::string profile = ReadFileText(share + "/applications/kvprofile.desktop");
    EXPECT_NE(profile.find("\nExec=" + dir + "/KvProfile %f\n"), std::string::npos) << profile;
    // The applications menu shows the suite as "Kolvane", starting the control center.
    const std::string menu = ReadFileText(share + "/applications/kolvane.desktop");
    EXPECT_NE(menu.find("\nName=Kolvane\n"), std::string::npos) << menu;
    EXPECT_NE(menu.find("\nExec=" + dir + "/Kolvane\n"), std::string::npos) << menu;
    // Without NoDisplay the control center's entry is listed in the applications menu.
    EXPECT_EQ(menu.find("NoDisplay"), std::string::npos) << menu;
    const std::string icons = share + "/icons/hicolor/scalable/apps/";
    EXPECT_NE(viewer.find("\nIcon=" + icons + "kvviewer.svg\n"), std::string::npos) << viewer;
    EXPECT_NE(profile.find("\nIcon=" + icons + "kvprofile.svg\n"), std::string::npos) << profile;
    // Both association icons are copied unchanged from the source tree's desktop folder.
    for (const char* icon : {"kvviewer.svg", "kvprofile.svg"})
        EXPECT_EQ(ReadFileText(icons + icon),
                  ReadFileText(std::string(KOLVANE_SOURCE_DIR "/desktop/") + icon));
    EXPECT_EQ(ReadFileText(share + "/mime/packages/kolvane-mime.xml"),
              ReadFileText(KOLVANE_SOURCE_DIR "/desktop/kolvane-mime.xml"));
    EXPECT_TRUE(fs::exists(share + "/icons/hicolor/scalable/apps/kolvane.svg"));
    const std::string link = ReadFileText(shortcut);
    EXPECT_NE(link.find("\nExec=" + dir + "/Kolvane\n"), std::string::npos) << link;
    EXPECT_NE(link.find("\nIcon=" + share + "/icons/hicolor/scalable/apps/kolvane.svg\n"),
              std::string::npos);
    EXPECT_EQ(Mode(shortcut), 0755u);
    // Exactly two calls: update-mime-database on share/mime, then update-desktop-database on
    // share/applications.
    ASSERT_EQ(f.Tools.Calls.size(), 2u);
    EXPECT_EQ(f.Tools.Calls[0].Path, "/usr/bin/update-mime-database");
    EXPECT_EQ(f.Tools.Calls[0].Args, (std::vector<std::string>{share + "/mime"}));
    EXPECT_EQ(f.Tools.Calls[1].Args, (std::vector<std::string>{share + "/applications"}));

    // Finishing leaves Setup with exit code 1.
    f.Core->HandleCommand(Installer::COMMAND_DONE);
    EXPECT_EQ(f.View.ExitCode, 1);

    // A new start of Setup uninstalls, the control center's own keys included.
    RegistrySet(RegistryRoot::ClassesRoot, "dorvale\\WebSite", std::string("https://x.example"));
    RegistrySet(RegistryRoot::ClassesRoot, "dorvale\\UpdateServer", std::string("host:80"));
    // Clearing the records lets the uninstall's questions, notes and tool calls be checked on
    // their own.
    f.Messages.Shown.clear();
    f.Messages.Asked.clear();
    f.Tools.Calls.clear();
    SetupRun run(f.Paths, f.Tools, f.Folders, f.Source.Path());
    Installer& again = run.Core;
    again.HandleCommand(Installer::COMMAND_UNINSTALL);
    EXPECT_EQ(f.Messages.Asked, (Shown{{"Uninstall Kolvane?", "Query:"}}));
    EXPECT_EQ(f.Messages.Shown, (Shown{{SetupTexts::UNINSTALLED, "Note:"}}));
    EXPECT_EQ(again.State(), Installer::PAGE_WELCOME);
    const std::string log = f.Box.LogText();
    // No "not removed" line means every installed item was found and removed.
    EXPECT_EQ(log.find("not removed"), std::string::npos) << log;
    EXPECT_NE(log.find("Kolvane uninstalled\n"), std::string::npos);

    for (const char* program :
         {"Kolvane", "KvViewer", "KvProfile", "KvBuilder", "KvTrainer", "kvmine"})
        EXPECT_FALSE(fs::exists(dir + "/" + program)) << program;
    // Setup, the data and the directories stay.
    EXPECT_TRUE(fs::exists(dir + "/Setup"));
    EXPECT_TRUE(fs::exists(data + "/demo.ydf"));
    for (const auto& [key, value] : keys)
        EXPECT_EQ(f.Key(key), "<missing>") << key;
    EXPECT_EQ(f.Key("dorvale"), "<missing>");
    for (const std::string& gone :
         {share + "/applications/kvviewer.desktop", share + "/applications/kvprofile.desktop",
          share + "/applications/kolvane.desktop", share + "/mime/packages/kolvane-mime.xml",
          share + "/icons/hicolor/scalable/apps/kolvane.svg",
          share + "/icons/hicolor/scalable/apps/kvviewer.svg",
          share + "/icons/hicolor/scalable/apps/kvprofile.svg", shortcut})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    // The uninstall runs both database tools again, so there are two calls after the clear.
    EXPECT_EQ(f.Tools.Calls.size(), 2u);

    // Twice: everything is reported missing, in the order of removal.
    f.Messages.Shown.clear();
    again.HandleCommand(Installer::COMMAND_UNINSTALL);
    EXPECT_EQ(f.Messages.Shown, (Shown{{SetupTexts::UNINSTALL_INCOMPLETE, "Note:"},
                                       {SetupTexts::UNINSTALLED, "Note:"}}));
    // The order is the six programs, then the four dorvale values in name order followed by the
    // dorvale key itself. Each association follows, its keys from deepest to the extension, then
    // its desktop entry. Last come the menu entry, the MIME package and the three icons. The
    // incomplete note comes before the uninstalled note.
    const std::vector<std::string> expected = {
        "Kolvane not removed",
        "KvViewer not removed",
        "KvProfile not removed",
        "KvBuilder not removed",
        "KvTrainer not removed",
        "kvmine not removed",
        "Key dorvale/BaseDir not removed",
        "Key dorvale/DataIn not removed",
        "Key dorvale/DataOut not removed",
        "Key dorvale/LogFile not removed",
        "Key dorvale not removed",
        "Key bvf_auto_file\\shell\\open\\command not removed",
        "Key bvf_auto_file\\shell\\open not removed",
        "Key bvf_auto_file\\shell not removed",
        "Key bvf_auto_file not removed",
        "Key .bvf not removed",
        "kvviewer.desktop not removed",
        "Key ydf_auto_file\\shell\\open\\command not removed",
        "Key ydf_auto_file\\shell\\open not removed",
        "Key ydf_auto_file\\shell not removed",
        "Key ydf_auto_file not removed",
        "Key .ydf not removed",
        "kvprofile.desktop not removed",
        "kolvane.desktop not removed",
        "kolvane-mime.xml not removed",
        "kolvane.svg not removed",
        "kvviewer.svg not removed",
        "kvprofile.svg not removed",
        "Kolvane uninstalled",
    };
    // Starting at the first report skips the install's and the first uninstall's log lines, which
    // contain no such report.
    EXPECT_EQ(LinesFrom(f.Box.LogText(), "Kolvane not removed"), expected);
}

// A missing desktop folder is created so the shortcut can be saved. A file at that path blocks the
// shortcut, and a note names the path, but the install still finishes and the menu entry is still
// written.
TEST(Installer, AMissingDesktopFolderIsMadeOrTheShortcutLeftOutWithANote) {
    {
        SetupFixture f;
        fs::remove(f.Home.File("Desktop"));
        f.Install();
        const std::string shortcut = f.Home.File("Desktop/Kolvane.desktop");
        EXPECT_TRUE(fs::exists(shortcut));
        EXPECT_EQ(f.Messages.Shown, (Shown{{"Shortcut saved as " + shortcut, "Note:"}}));
    }
    {
        SetupFixture f;
        // A file where the desktop folder belongs: no folder can be made there.
        fs::remove(f.Home.File("Desktop"));
        WriteFileText(f.Home.File("Desktop"), "not a folder");
        f.Install();
        EXPECT_EQ(f.Core->State(), Installer::PAGE_FINISHED);
        ASSERT_EQ(f.Messages.Shown.size(), 1u);
        EXPECT_EQ(f.Messages.Shown[0].first,
                  "No shortcut was made: the desktop folder " + f.Home.File("Desktop") +
                      " does not exist and cannot be created. Kolvane starts from the "
                      "applications menu.");
        EXPECT_TRUE(fs::exists(f.Home.File(".local/share/applications/kolvane.desktop")));
    }
}

TEST(Installer, UninstallCancelledLeavesEverything) {
    SetupFixture f;
    f.Messages.Answers = {Answer::Ok, Answer::No};
    f.Install();
    f.Messages.Answers = {Answer::Cancel};
    f.Core->HandleCommand(Installer::COMMAND_UNINSTALL);  // ignored: not the welcome page
    SetupRun run(f.Paths, f.Tools, f.Folders, f.Source.Path());
    Installer& again = run.Core;
    // The single Cancel answers the uninstall question, so the installed program and its keys
    // stay.
    again.HandleCommand(Installer::COMMAND_UNINSTALL);
    EXPECT_TRUE(fs::exists(f.InstallDir() + "/Kolvane"));
    EXPECT_EQ(f.Key("dorvale\\BaseDir"), f.InstallDir());
    // The shortcut was declined.
    EXPECT_FALSE(fs::exists(f.Home.File("Desktop/Kolvane.desktop")));
}

// Each ! becomes a newline and at most 10000 characters are kept. With 12000 x's, 10000 are shown.
// With 9999 x's then "!y", the ! is character 10000 and the y is cut. A missing file returns -1
// and clears the text.
TEST(Installer, LicenceTurnsEachExclamationMarkIntoALineBreak) {
    TempDir dir;
    const struct {
        std::string File;
        std::string Shown;
    } cases[] = {
        {"one!two", "one\ntwo"},
        {"a!!b\n", "a\n\nb\n"},
        {std::string(12000, 'x'), std::string(10000, 'x')},
        {std::string(9999, 'x') + "!y", std::string(9999, 'x') + "\n"},
    };
    for (const auto& c : cases) {
        WriteFileText(dir.File("license.txt"), c.File);
        std::string text;
        EXPECT_EQ(Installer::ReadLicense(dir.File("license.txt"), text), 0);
        EXPECT_EQ(text, c.Shown);
    }
    std::string text = "old";
    EXPECT_EQ(Installer::ReadLicense(dir.File("none.txt"), text), -1);
    EXPECT_EQ(text, "");
}

TEST(Installer, WithoutLicenceTheWelcomePageOffersOnlyUninstallAndExit) {
    // The fixture built with false has no licence, so Install leaves the state on the welcome page
    // and only Exit does anything.
    SetupFixture f(false);
    EXPECT_FALSE(f.Core->HasLicense());
    f.Core->HandleCommand(Installer::COMMAND_INSTALL);
    EXPECT_EQ(f.Core->State(), Installer::PAGE_WELCOME);
    f.Core->HandleCommand(Installer::COMMAND_EXIT);
    EXPECT_EQ(f.View.ExitCode, 1);
}

TEST(Installer, DirectoryChecksAndTheirMessages) {
    const std::string cancelled = SetupTexts::ACTION_CANCELLED;
    const std::string unable = SetupTexts::UNABLE_TO_CREATE;
    struct Case {
        const char* Name;
        std::string Typed;  // relative to the home directory
        Answer Create;
        Shown Expected;
        bool Installs;
    };
    // A directory that exists is used without a question and overwritten. A cancelled question
    // shows ACTION_CANCELLED. A parent that is a file, or a file with the typed name, shows
    // UNABLE_TO_CREATE and then the system's reason. Missing parents are created along with the
    // directory.
    const Case cases[] = {
        {"existing directory: no question", "existing", Answer::Ok, {}, true},
        {"cancelled", "new", Answer::Cancel, {{cancelled, "Note:"}}, false},
        {"parent is a file",
         "file/below",
         Answer::Ok,
         {{unable, "Note:"}, {"Path not found", "Note:"}},
         false},
        {"a file of that name",
         "file",
         Answer::Ok,
         {{unable, "Note:"}, {"File Already exists", "Note:"}},
         false},
        {"missing parents are made", "a/b/c", Answer::Ok, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetupFixture f;
        fs::create_directories(f.Home.File("existing"));
        // The old Kolvane placed here must be replaced by the release copy, as the installing
        // branch checks.
        MakeExecutable(f.Home.File("existing/Kolvane"), "old");
        WriteFileText(f.Home.File("file"), "x");
        f.Messages.Answers = {c.Create, Answer::No};
        f.Core->HandleCommand(Installer::COMMAND_INSTALL);
        f.Core->HandleCommand(Installer::COMMAND_AGREE);
        const std::string typed = f.Home.File(c.Typed);
        f.View.Text = typed;
        f.Core->HandleCommand(Installer::COMMAND_OK);
        EXPECT_EQ(f.Messages.Shown, c.Expected);
        const bool asked =
            !f.Messages.Asked.empty() && f.Messages.Asked[0].first == SetupTexts::ASK_CREATE;
        // The create question comes for every path that does not already exist, including those
        // that then fail.
        EXPECT_EQ(asked, c.Typed != "existing");
        if (c.Installs) {
            EXPECT_EQ(f.Core->State(), Installer::PAGE_FINISHED);
            EXPECT_EQ(ReadFileText(typed + "/Kolvane"), ReadFileText(f.Source.File("Kolvane")));
        } else {
            // Back on the directory page with the text as typed.
            EXPECT_EQ(f.Core->State(), Installer::PAGE_DIRECTORY);
            EXPECT_EQ(f.View.Pages.back(), Installer::PAGE_DIRECTORY);
            EXPECT_EQ(f.View.Text, typed);
            // No BaseDir key shows that nothing was installed after a refusal.
            EXPECT_EQ(f.Key("dorvale\\BaseDir"), "<missing>");
        }
    }
}

TEST(Installer, TypedDirectoryIsExpandedAndTooLongOnesAreRefused) {
    SetupFixture f;
    f.Messages.Answers = {Answer::Ok, Answer::No};
    f.Core->HandleCommand(Installer::COMMAND_INSTALL);
    f.Core->HandleCommand(Installer::COMMAND_AGREE);
    // The tilde expands to home and the trailing slash is dropped. The space then quotes the Exec
    // path in the desktop entry, while the registry command quotes it in any case.
    f.View.Text = "~/my suite/";
    f.Core->HandleCommand(Installer::COMMAND_OK);
    EXPECT_EQ(f.Key("dorvale\\BaseDir"), f.Home.File("my suite"));
    EXPECT_EQ(f.Key("bvf_auto_file\\shell\\open\\command"),
              "\"" + f.Home.File("my suite") + "/KvViewer\" \"%1\"");
    EXPECT_NE(ReadFileText(f.Home.File(".local/share/applications/kvviewer.desktop"))
                  .find("\nExec=\"" + f.Home.File("my suite") + "/KvViewer\" %f\n"),
              std::string::npos);

    SetupFixture g;
    g.Core->HandleCommand(Installer::COMMAND_INSTALL);
    g.Core->HandleCommand(Installer::COMMAND_AGREE);
    // The programs read their directories into 300 characters: data/ must fit.
    g.View.Text = "/" + std::string(294, 'd');
    g.Core->HandleCommand(Installer::COMMAND_OK);
    EXPECT_EQ(g.Core->State(), Installer::PAGE_DIRECTORY);
    EXPECT_EQ(g.Messages.Shown, (Shown{{SetupTexts::UNABLE_TO_CREATE, "Note:"}}));
}

TEST(Installer, ExitsAndBrowse) {
    // Decline on the licence page and Cancel on the directory page both show the exiting note and
    // exit with code 1.
    for (int command : {Installer::COMMAND_DECLINE, Installer::COMMAND_CANCEL}) {
        SetupFixture f;
        f.Core->HandleCommand(Installer::COMMAND_INSTALL);
        if (command == Installer::COMMAND_CANCEL)
            f.Core->HandleCommand(Installer::COMMAND_AGREE);
        f.Core->HandleCommand(command);
        EXPECT_EQ(f.Messages.Shown, (Shown{{"Exiting Kolvane Setup", "Note:"}}));
        EXPECT_EQ(f.View.ExitCode, 1);
    }
    SetupFixture f;
    // Browse is ignored before the directory page, so no dialog call is recorded.
    f.Core->HandleCommand(Installer::COMMAND_BROWSE);  // not on the welcome page
    EXPECT_TRUE(f.Folders.Calls.empty());
    f.Core->HandleCommand(Installer::COMMAND_INSTALL);
    f.Core->HandleCommand(Installer::COMMAND_AGREE);
    // The first dialog opens at the parent of the default install directory. The second opens at
    // /srv, the parent of the text just chosen, and its empty answer leaves the text unchanged.
    f.Folders.Answers = {"/srv/apps", ""};
    f.Core->HandleCommand(Installer::COMMAND_BROWSE);
    EXPECT_EQ(f.View.Text, "/srv/apps");
    f.Core->HandleCommand(Installer::COMMAND_BROWSE);  // cancelled: the text stays
    EXPECT_EQ(f.View.Text, "/srv/apps");
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"Select Installation Directory", f.Home.File(".local/opt")},
        {"Select Installation Directory", "/srv"}};
    EXPECT_EQ(f.Folders.Calls, calls);
}

TEST(Installer, OsClassIsLoggedFromOsRelease) {
    const struct {
        std::string File;
        std::string Logged;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)\n"},
        {"ID=x\nNAME=Plain\n", "Plain\n"},
        {"ID=x\n", "Installer: Unable to get OS Type\n"},
    };
    // PRETTY_NAME is logged when present, otherwise NAME, otherwise the failure line. Every case,
    // even the missing file, returns 3.
    for (const auto& c : cases) {
        Sandbox box;
        WriteFileText(box.Work().File("os-release"), c.File);
        EXPECT_EQ(Installer::ReadOsClass(box.Work().File("os-release")), 3);
        EXPECT_EQ(box.LogText(), c.Logged);
    }
    Sandbox box;
    EXPECT_EQ(Installer::ReadOsClass(box.Work().File("missing")), 3);
    EXPECT_EQ(box.LogText(), "Installer: Unable to get OS Type\n");
}

TEST(Installer, FailedCopiesAreLoggedAndTheInstallGoesOn) {
    SetupFixture f;
    fs::remove(f.Source.File("KvBuilder"));
    fs::remove(f.Source.File("data/demo.bvf"));
    f.Messages.Answers = {Answer::Ok, Answer::No};
    f.Install();
    EXPECT_EQ(f.Core->State(), Installer::PAGE_FINISHED);
    const std::string log = f.Box.LogText();
    std::size_t count = 0;
    // The two missing sources give one copy error each. The install still finishes, and the other
    // programs and keys are in place.
    for (std::size_t p = 0; (p = log.find("CopyFile() returned error: 2\n", p)) != log.npos; ++p)
        ++count;
    EXPECT_EQ(count, 2u) << log;
    EXPECT_TRUE(fs::exists(f.InstallDir() + "/KvViewer"));
    EXPECT_EQ(f.Key("dorvale\\DataIn"), f.InstallDir() + "/data");
}

TEST(Installer, SetupStartedFromTheInstallationDirectoryReinstallsOverItself) {
    SetupFixture f;
    f.Messages.Answers = {Answer::Ok, Answer::No};
    f.Install();
    // The installed tree has no licence or desktop files: give it the release tree's.
    const std::string dir = f.InstallDir();
    fs::copy(f.Source.File("license.txt"), dir + "/license.txt");
    // With the licence copied in, Setup started from its own directory can walk to the install and
    // copy the directory onto itself.
    SetupRun run(f.Paths, f.Tools, f.Folders, dir);
    Installer& again = run.Core;
    // The directory already exists, so no create question comes and the single No declines the
    // shortcut.
    f.Messages.Answers = {Answer::No};
    WalkToInstall(again);
    EXPECT_EQ(again.State(), Installer::PAGE_FINISHED);
    EXPECT_EQ(ReadFileText(dir + "/Setup"), ReadFileText(f.Source.File("Setup")));
    EXPECT_EQ(ReadFileText(dir + "/data/demo.ydf"), "demo demo.ydf");
}

}  // namespace
