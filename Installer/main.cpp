/*
 * Starts the installer. The state machine is built from the environment and started with the
 * directory Setup runs from before any window exists. Then the Qt message sink, the window and the
 * folder chooser are wired together and the event loop runs. The message sink is unregistered
 * after the loop because it is a local that is destroyed when main returns.
 */
#include <QApplication>
#include <filesystem>

#include "Installer/QtFolderChooser.h"
#include "Installer/SetupWindow.h"
#include "Installer/core/Installer.h"
#include "Installer/core/PosixToolRunner.h"
#include "classlib/base/LaunchProtocol.h"
#include "classlib/base/UserMessages.h"
#include "classlib/gui/ProgramIcon.h"
#include "classlib/gui/QtUserMessages.h"
#include "classlib/gui/WindowScreenshot.h"

namespace {

// The release tree Setup was started from: the directory holding this program.
std::string SourceDirectory() {
    std::error_code ec;
    // On Linux, /proc/self/exe links to the running executable whatever the current directory is.
    // If it cannot be read, the current directory is used instead, and that is empty if it fails
    // as well.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    PlaceLogInBaseDirectory();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Setup");
    // Every way out, closing the window included, goes through SetupWindow::Exit with its code.
    QApplication::setQuitOnLastWindowClosed(false);

    PosixToolRunner tools;
    QtFolderChooser folders;
    Installer installer(SetupPaths::FromEnvironment(), tools, folders);
    installer.Start(SourceDirectory());

    QtUserMessages messages;
    SetMessages(&messages);
    SetupWindow window(installer);
    ProgramIcon::Set(window);
    // Owners can be set only now, once the window they point to exists.
    messages.SetOwner(&window);
    folders.SetOwner(&window);
    window.show();
    WindowScreenshot::Arm(&window);
    const int result = app.exec();
    SetMessages(nullptr);
    return result;
}
