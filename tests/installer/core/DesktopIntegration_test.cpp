/*
 * Tests the desktop-integration helpers and, where the desktop's own tools exist, a real install
 * and uninstall. DesktopEntry turns an install path into an Exec argument and fills a template
 * entry. SetupPaths derives default and typed directories and finds the desktop folder through a
 * recording tool runner. PosixToolRunner finds and runs real programs. The last test points HOME
 * and XDG_DATA_HOME at a temporary home for the whole process and then restores HOME, so it must
 * not run alongside tests that read these variables.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

#include "Installer/core/DesktopEntry.h"
#include "Installer/core/PosixToolRunner.h"
#include "Installer/core/SetupPaths.h"
#include "tests/installer/InstallerFixtures.h"

namespace {

// A plain path passes unchanged and a space forces double quotes. A percent sign is doubled
// outside quotes, and a newline yields an empty string. A backslash also forces quotes: in /x\y/K
// the one backslash is escaped to two and then doubled to four.
TEST(DesktopEntry, ExecArgumentQuotesAndEscapesAsTheFormatAsks) {
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/kolvane/KvViewer", "/opt/kolvane/KvViewer"},
        {"/home/a b/KvViewer", "\"/home/a b/KvViewer\""},
        // Inside quotes ", `, $ and \ take a backslash, and every backslash is then doubled.
        {"/x/$y\"z/K", "\"/x/\\\\$y\\\\\"z/K\""},
        {"/x\\y/K", "\"/x\\\\\\\\y/K\""},
        {"/100%/K", "/100%%/K"},
        {"/a\nb/K", ""},
    };
    for (const auto& [path, exec] : cases)
        EXPECT_EQ(DesktopEntry::ExecArgument(path), exec) << path;

    // Render rewrites the Exec line as the quoted path followed by the given field code, and sets
    // Icon to the icon path. Name and MimeType stay as written. The space in "/opt/k v" is why the
    // path is quoted here.
    const std::string entry = DesktopEntry::Render(
        "[Desktop Entry]\nName=V\nExec=KvViewer %f\nIcon=kolvane\nMimeType=a/b;\n",
        "/opt/k v/KvViewer", "%f", "/i/k.svg");
    EXPECT_EQ(entry,
              "[Desktop Entry]\nName=V\nExec=\"/opt/k v/KvViewer\" %f\nIcon=/i/k.svg\n"
              "MimeType=a/b;\n");
}

TEST(SetupPaths, DefaultsAndTheDesktopDirectory) {
    // Home is set by hand so the expected paths do not depend on the machine running the test.
    SetupPaths user;
    user.Home = "/home/ann";
    // A non-root user installs under ~/.local/opt/kolvane, while root, set on a copy, installs
    // under /opt/kolvane.
    EXPECT_EQ(user.DefaultInstallDir(), "/home/ann/.local/opt/kolvane");
    SetupPaths root = user;
    root.IsRoot = true;
    EXPECT_EQ(root.DefaultInstallDir(), "/opt/kolvane");
    EXPECT_EQ(SetupPaths::DataDir("/opt/kolvane"), "/opt/kolvane/data");
    // The tilde becomes Home, the doubled slash is collapsed and the trailing slash is dropped.
    EXPECT_EQ(user.ExpandInstallDir("~/apps//k/"), "/home/ann/apps/k");
    // The folder dialog starts at the parent of the given directory.
    EXPECT_EQ(user.BrowseStart("/opt/kolvane"), "/opt");

    // An absolute answer from xdg-user-dir is used without its newline, a relative one is joined
    // to Home, and with no tool found the result falls back to Home/Desktop.
    const struct {
        bool Exists;
        std::string Answer;
        std::string Desktop;
    } cases[] = {
        {true, "/home/ann/Schreibtisch\n", "/home/ann/Schreibtisch"},
        {true, "Desktop\n", "/home/ann/Desktop"},
        {false, "", "/home/ann/Desktop"},
    };
    for (const auto& c : cases) {
        RecordingTools tools;
        if (c.Exists)
            tools.Found["xdg-user-dir"] = "/usr/bin/xdg-user-dir";
        tools.Output["/usr/bin/xdg-user-dir"] = c.Answer;
        EXPECT_EQ(user.DesktopDir(tools), c.Desktop);
        // Only when the tool is found is it run, exactly once, with DESKTOP as its single
        // argument.
        if (c.Exists) {
            ASSERT_EQ(tools.Calls.size(), 1u);
            EXPECT_EQ(tools.Calls[0].Args, (std::vector<std::string>{"DESKTOP"}));
        }
    }
}

// Find gives an absolute path for a bare name, and an empty string for an unknown name or one with
// a path part. Run passes each argument without a shell, so the space, $HOME, ; and | reach echo
// literally and come back joined by one space.
TEST(PosixToolRunner, RunsByFullPathWithoutAShell) {
    PosixToolRunner tools;
    const std::string echo = tools.Find("echo");
    ASSERT_FALSE(echo.empty());
    EXPECT_EQ(echo[0], '/');
    EXPECT_EQ(tools.Find("no-such-tool-kolvane"), "");
    EXPECT_EQ(tools.Find("../echo"), "");
    std::string out;
    EXPECT_EQ(tools.Run(echo, {"a b", "$HOME;|"}, out), 0);
    EXPECT_EQ(out, "a b $HOME;|\n");
    // A program that cannot be started gives status 127 and an empty out, replacing what the
    // previous run wrote.
    EXPECT_EQ(tools.Run("/nonexistent/tool", {}, out), 127);
    EXPECT_EQ(out, "");
}

// With the desktop's own tools, an installed .bvf has the suite's MIME type, and (where
// xdg-mime and the desktop database exist) resolves to the viewer's desktop entry.
TEST(DesktopIntegration, BvfFilesOpenWithTheInstalledViewer) {
    // gio reports the content type after the install, and update-mime-database is needed so the
    // installed MIME package is compiled; without both the test cannot check anything.
    PosixToolRunner real;
    const std::string gio = real.Find("gio");
    if (gio.empty() || real.Find("update-mime-database").empty())
        GTEST_SKIP() << "gio or update-mime-database missing";
    SetupFixture f;
    // The install and the desktop tools both read these variables, so the files go into the
    // fixture's home and are looked up there.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", f.Home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", f.Paths.DataHome.c_str(), 1);
    SetupRun run(f.Paths, real, f.Folders, f.Source.Path());
    // Ok answers the question about creating the directory and No declines the desktop shortcut.
    f.Messages.Answers = {Answer::Ok, Answer::No};
    WalkToInstall(run.Core);
    ASSERT_EQ(run.Core.State(), Installer::PAGE_FINISHED);

    // The file holds a single x, so the type gio reports comes from the .bvf name.
    const std::string file = f.Home.File("map.bvf");
    WriteFileText(file, "x");
    std::string out;
    EXPECT_EQ(real.Run(gio, {"info", "-a", "standard::content-type", file}, out), 0);
    EXPECT_NE(out.find("application/x-kolvane-visualization"), std::string::npos) << out;
    // Which program opens it: asked of xdg-mime, which reads the desktop database.
    const std::string xdgMime = real.Find("xdg-mime");
    if (!xdgMime.empty() && !real.Find("update-desktop-database").empty()) {
        EXPECT_EQ(
            real.Run(xdgMime, {"query", "default", "application/x-kolvane-visualization"}, out), 0);
        EXPECT_EQ(out, "kvviewer.desktop\n");
        EXPECT_EQ(real.Run(xdgMime, {"query", "default", "application/x-kolvane-mining"}, out), 0);
        EXPECT_EQ(out, "kvprofile.desktop\n");
    }

    // A second run with the same paths stands for a new start of Setup; once it uninstalls, the
    // same file must lose the suite's type.
    SetupRun again(f.Paths, real, f.Folders, f.Source.Path());
    again.Core.HandleCommand(Installer::COMMAND_UNINSTALL);
    EXPECT_EQ(real.Run(gio, {"info", "-a", "standard::content-type", file}, out), 0);
    EXPECT_EQ(out.find("application/x-kolvane-visualization"), std::string::npos) << out;
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
