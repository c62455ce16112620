/*
 * Drives the setup pages and carries out installation and removal. HandleCommand maps the current
 * page and a control's command to a step. Install checks and prepares the directory, copies
 * programs, help and demo data, and records directories and file associations in the settings
 * store. It then writes desktop entries and icons and, if asked, a desktop shortcut. Uninstall
 * undoes these, reading the base directory back from the settings store, and the later steps of
 * both report failures through Note and the log and go on.
 */
#include "Installer/core/Installer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "Installer/core/DesktopEntry.h"
#include "Installer/core/FolderChooser.h"
#include "Installer/core/SetupFiles.h"
#include "Installer/core/SetupTexts.h"
#include "Installer/core/SetupView.h"
#include "Installer/core/ToolRunner.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"

namespace fs = std::filesystem;

namespace {

// Cap passed to ReadText for each desktop template read from the release tree.
constexpr std::size_t TEMPLATE_LIMIT = 64 * 1024;
constexpr unsigned ENTRY_PERMISSIONS = 0644;
// Desktops run a launcher on the desktop only when it is executable.
constexpr unsigned SHORTCUT_PERMISSIONS = 0755;

// Used when the release tree lacks desktop/kolvane.desktop.
constexpr const char* SHORTCUT_TEMPLATE =
    "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Kolvane\nExec=Kolvane\nIcon=kolvane\n"
    "Terminal=false\n";

// One file type: an extension key naming a type key whose open command runs Program, plus the
// desktop entry and icon installed for it.
struct Association {
    const char* Extension;
    const char* Type;
    const char* Program;
    const char* Entry;
    const char* Icon;  // in desktop/ of the release tree, installed beside the suite's icon
};
// In the order they are written and removed.
constexpr Association ASSOCIATIONS[] = {
    {".bvf", "bvf_auto_file", "KvViewer", "kvviewer.desktop", "kvviewer.svg"},
    {".ydf", "ydf_auto_file", "KvProfile", "kvprofile.desktop", "kvprofile.svg"},
};

// Keys the suite's programs add below dorvale; removed (when present) so dorvale can go.
constexpr const char* OPTIONAL_SUITE_KEYS[] = {"UpdateServer", "WebSite"};
// Deleted unconditionally by Uninstall, so a missing one marks the removal incomplete; the
// optional keys are looked up first instead.
constexpr const char* DIRECTORY_KEYS[] = {"BaseDir", "DataIn", "DataOut", "LogFile"};
// Uninstalled in this order.
constexpr const char* REMOVED_PROGRAMS[] = {"Kolvane",   "KvViewer",  "KvProfile",
                                            "KvBuilder", "KvTrainer", "kvmine"};

void Note(const std::string& text) {
    Messages().ShowMessage(text, SetupTexts::NOTE);
}

// True only when RegistryDelete returns 0; otherwise the failure is logged under shown, the name
// as the log should print it.
bool DeleteKey(const std::string& parent, const std::string& name, const std::string& shown) {
    if (RegistryDelete(RegistryRoot::ClassesRoot, parent, name) == 0)
        return true;
    LogF("Key %s not removed\n", shown.c_str());
    return false;
}

// Keeps at most limit characters, dropping control bytes below 32 and DEL; bytes from 128 up pass
// through, so UTF-8 names survive.
std::string Printable(const std::string& text, std::size_t limit) {
    std::string out;
    for (char c : text) {
        if (out.size() >= limit)
            break;
        if (static_cast<unsigned char>(c) >= 32 && c != 127)
            out += c;
    }
    return out;
}

}  // namespace

Installer::Installer(SetupPaths paths, ToolRunner& tools, FolderChooser& folders)
    : Paths_(std::move(paths)), Tools_(tools), Folders_(folders) {}

// PRETTY_NAME wins: a NAME line is taken only while nothing is stored yet, and a later PRETTY_NAME
// replaces it, so NAME="Foo" then PRETTY_NAME="Foo 2" logs "Foo 2". Quotes are removed only when
// the same quote also ends the value.
int Installer::ReadOsClass(const std::string& osRelease) {
    std::ifstream in(osRelease);
    std::string line;
    std::string name;
    while (in && std::getline(in, line)) {
        for (const char* field : {"PRETTY_NAME=", "NAME="}) {
            const std::string key = field;
            if (line.rfind(key, 0) != 0 || (!name.empty() && key == "NAME="))
                continue;
            std::string value = line.substr(key.size());
            if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
                value.back() == value[0])
                value = value.substr(1, value.size() - 2);
            name = Printable(value, 200);
            if (key == "PRETTY_NAME=" && !name.empty())
                break;
        }
    }
    if (name.empty()) {
        WriteLog("Installer: Unable to get OS Type\n");
    } else {
        WriteLog(name + "\n");
    }
    // The name only reaches the log; the class is OS_OTHER whatever the file says.
    return OS_OTHER;
}

int Installer::ReadLicense(const std::string& path, std::string& text) {
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    char c;
    // The binary read keeps every byte; the cap counts output characters, and an empty file still
    // returns 0.
    while (text.size() < LICENSE_LIMIT && in.get(c))
        text += c == '!' ? '\n' : c;
    return 0;
}

void Installer::Start(const std::string& sourceDir, const std::string& osRelease) {
    OsClass_ = ReadOsClass(osRelease);
    SourceDir_ = sourceDir;
    // HasLicense_ decides whether Install on the welcome page can go on.
    HasLicense_ = ReadLicense(SourceDir_ + "/" + LICENSE_FILE, License_) == 0;
}

void Installer::Attach(SetupView& view) {
    View_ = &view;
    // The box is filled before the first page shows, so the directory page starts with the
    // default.
    View_->SetDirectoryText(Paths_.DefaultInstallDir());
    ShowPage(PAGE_WELCOME);
}

void Installer::ShowPage(int page) {
    // State_ is kept even without a view, so commands still route when none is attached.
    State_ = page;
    if (View_)
        View_->ShowPage(page);
}

void Installer::Exit() {
    if (View_)
        View_->Exit(EXIT_CODE);
}

void Installer::HandleCommand(int command) {
    // Page and command are packed into one number; commands stay below 100, so each pair is
    // distinct: directory page 3 with OK 6 gives 306.
    switch (State_ * 100 + command) {
        case PAGE_WELCOME * 100 + COMMAND_INSTALL:
            // Without a licence, Install on the welcome page does nothing.
            if (HasLicense_)
                ShowPage(PAGE_LICENSE);
            break;
        case PAGE_WELCOME * 100 + COMMAND_UNINSTALL:
            // Any answer but Cancel goes on to uninstall.
            if (Messages().Ask(SetupTexts::ASK_UNINSTALL, SetupTexts::QUERY,
                               AskButtons::OkCancel) != Answer::Cancel)
                Uninstall();
            break;
        case PAGE_WELCOME * 100 + COMMAND_EXIT:
        case PAGE_FINISHED * 100 + COMMAND_DONE:
            Exit();
            break;
        case PAGE_LICENSE * 100 + COMMAND_AGREE:
            ShowPage(PAGE_DIRECTORY);
            break;
        case PAGE_LICENSE * 100 + COMMAND_DECLINE:
        case PAGE_DIRECTORY * 100 + COMMAND_CANCEL:
            Note(SetupTexts::EXITING);
            Exit();
            break;
        case PAGE_DIRECTORY * 100 + COMMAND_BROWSE:
            Browse();
            break;
        case PAGE_DIRECTORY * 100 + COMMAND_OK:
            Install();
            break;
        default:
            break;
    }
}

void Installer::Browse() {
    if (!View_)
        return;
    std::string chosen;
    // The chooser starts from a folder derived from the box's text; the box changes only on result
    // 1 with a non-empty choice.
    if (Folders_.SelectFolder(SetupTexts::BROWSE_TITLE, Paths_.BrowseStart(View_->DirectoryText()),
                              chosen) == 1 &&
        !chosen.empty())
        View_->SetDirectoryText(chosen);
}

void Installer::BackToDirectoryPage(const std::string& typed) {
    // The page is shown first and the text set after, so the box holds what the user typed.
    ShowPage(PAGE_DIRECTORY);
    if (View_)
        View_->SetDirectoryText(typed);
}

int Installer::PrepareDirectory(const std::string& dir) {
    std::error_code ec;
    // An existing directory needs no question; anything else, an empty path included, asks before
    // creating.
    if (!dir.empty() && fs::is_directory(dir, ec))
        return 0;
    if (Messages().Ask(SetupTexts::ASK_CREATE, SetupTexts::NOTE, AskButtons::OkCancel) ==
        Answer::Cancel) {
        Note(SetupTexts::ACTION_CANCELLED);
        return -1;
    }
    // An empty path cannot be created; it is treated like a missing path and ends in
    // PATH_NOT_FOUND.
    if (dir.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    } else {
        // With its missing parents: the default below ~/.local/opt rarely has them all.
        fs::create_directories(dir, ec);
    }
    if (!ec)
        return 0;
    Note(SetupTexts::UNABLE_TO_CREATE);
    std::error_code ignored;
    // Creation failed, yet the error or a lookup shows something at dir: ALREADY_EXISTS is noted
    // either way.
    if (ec == std::errc::file_exists || fs::exists(dir, ignored)) {
        Note(SetupTexts::ALREADY_EXISTS);
        // Going on is only sound when what exists is a directory.
        return fs::is_directory(dir, ignored) ? 0 : -1;
    }
    // Other errors, such as a denied permission, end with UNABLE_TO_CREATE alone.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        Note(SetupTexts::PATH_NOT_FOUND);
    return -1;
}

int Installer::Install() {
    // Without a view the default directory is installed.
    const std::string typed = View_ ? View_->DirectoryText() : Paths_.DefaultInstallDir();
    // The installing page shows before any check; each failure below goes back to the directory
    // page with the text as typed.
    ShowPage(PAGE_INSTALLING);
    const std::string dir = Paths_.ExpandInstallDir(typed);
    const std::string dataDir = SetupPaths::DataDir(dir);
    // The length limit is checked on the data directory; a line break in dir is refused as well.
    if (dataDir.size() > DIRECTORY_LIMIT || dir.find_first_of("\r\n") != std::string::npos) {
        // The programs could not read such a directory back from the settings.
        Note(SetupTexts::UNABLE_TO_CREATE);
        BackToDirectoryPage(typed);
        return -1;
    }
    if (PrepareDirectory(dir) != 0) {
        BackToDirectoryPage(typed);
        return -1;
    }
    std::error_code ignored;
    // Errors are ignored here, an existing data directory included.
    fs::create_directory(dataDir, ignored);
    CopyFiles(dir, dataDir);
    WriteAssociations(dir);
    InstallDesktopFiles(dir);
    // The shortcut is the one optional step, made only on Yes.
    if (Messages().Ask(SetupTexts::ASK_SHORTCUT, SetupTexts::QUERY, AskButtons::YesNo) ==
        Answer::Yes)
        CreateShortcut(dir);
    ShowPage(PAGE_FINISHED);
    return 0;
}

void Installer::CopyFiles(const std::string& installDir, const std::string& dataDir) {
    // Each program replaces any earlier copy; copy results are not checked.
    for (const char* program : PROGRAMS)
        SetupFiles::CopyFileReplacing(SourceDir_ + "/" + program, installDir + "/" + program);
    // Slots 3 and 5 get the install directory, 1 and 2 the data directory; Uninstall reads slot 3
    // back to find the programs.
    SetDirectory(3, installDir);
    SetDirectory(5, installDir);
    // The programs open their help pages below the base directory.
    SetupFiles::CopyTree(SourceDir_ + "/help", installDir + "/help");
    for (const char* file : DEMO_FILES)
        SetupFiles::CopyFileReplacing(SourceDir_ + "/data/" + file, dataDir + "/" + file);
    SetDirectory(1, dataDir);
    SetDirectory(2, dataDir);
}

void Installer::WriteAssociations(const std::string& installDir) {
    for (const Association& a : ASSOCIATIONS) {
        const std::string type = a.Type;
        // Each key is created empty first, then given its value: ".bvf" gets "bvf_auto_file", and
        // its command key gets "\"<dir>/KvViewer\" \"%1\"". Backslashes separate key levels, as
        // RemoveAssociation splits them.
        RegistrySet(RegistryRoot::ClassesRoot, a.Extension, std::nullopt);
        RegistrySet(RegistryRoot::ClassesRoot, a.Extension, type);
        RegistrySet(RegistryRoot::ClassesRoot, type, std::nullopt);
        RegistrySet(RegistryRoot::ClassesRoot, type + "\\shell", std::nullopt);
        RegistrySet(RegistryRoot::ClassesRoot, type + "\\shell\\open", std::nullopt);
        RegistrySet(RegistryRoot::ClassesRoot, type + "\\shell\\open\\command", std::nullopt);
        // Quoted, so a directory with blanks still names one program and one file.
        RegistrySet(RegistryRoot::ClassesRoot, type + "\\shell\\open\\command",
                    "\"" + installDir + "/" + a.Program + "\" \"%1\"");
    }
}

std::string Installer::ReadTemplate(const std::string& name) const {
    std::string text;
    // The read's result is not checked; an empty text tells callers the template is missing.
    SetupFiles::ReadText(SourceDir_ + "/desktop/" + name, text, TEMPLATE_LIMIT);
    return text;
}

void Installer::InstallDesktopFiles(const std::string& installDir) {
    std::error_code ignored;
    // All three target folders are made, with missing parents, before anything is copied into
    // them.
    for (const std::string& dir :
         {Paths_.ApplicationsDir(), Paths_.MimePackagesDir(), Paths_.IconDir()})
        fs::create_directories(dir, ignored);
    SetupFiles::CopyFileReplacing(SourceDir_ + "/desktop/" + MIME_PACKAGE,
                                  Paths_.MimePackagesDir() + "/" + MIME_PACKAGE);
    SetupFiles::CopyFileReplacing(SourceDir_ + "/desktop/" + ICON_FILE,
                                  Paths_.IconDir() + "/" + ICON_FILE);
    for (const Association& a : ASSOCIATIONS) {
        // Each opened file shows its own program's icon; the suite's stands in when the
        // release tree has none for it.
        std::string icon = Paths_.IconDir() + "/" + a.Icon;
        // A nonzero result means the program's own icon was not installed.
        if (SetupFiles::CopyFileReplacing(SourceDir_ + "/desktop/" + a.Icon, icon) != 0)
            icon = Paths_.IconDir() + "/" + ICON_FILE;
        const std::string text = ReadTemplate(a.Entry);
        const std::string entry =
            text.empty() ? std::string()
                         : DesktopEntry::Render(text, installDir + "/" + a.Program, "%f", icon);
        // Empty when the template is missing or the program path cannot be written; that type gets
        // no entry and the loop goes on.
        if (entry.empty()) {
            LogF("CopyFile() returned error: %d\n", ENOENT);
            continue;
        }
        SetupFiles::WriteFileReplacing(Paths_.ApplicationsDir() + "/" + a.Entry, entry,
                                       ENTRY_PERMISSIONS);
    }
    // The menu entry uses the same text as the desktop shortcut.
    const std::string menu = ControlCenterEntry(installDir);
    if (menu.empty() || SetupFiles::WriteFileReplacing(Paths_.ApplicationsDir() + "/" + MENU_ENTRY,
                                                       menu, ENTRY_PERMISSIONS) != 0)
        LogF("%s not installed\n", MENU_ENTRY);
    // Runs after all files are in place so the databases see them.
    UpdateDesktopDatabases();
}

// The control center's launcher, for the applications menu and the desktop alike.
std::string Installer::ControlCenterEntry(const std::string& installDir) const {
    std::error_code ec;
    // Made absolute and normalized, so "/opt/kv/../kv2" plus "/Kolvane" becomes
    // "/opt/kv2/Kolvane".
    const std::string target = fs::absolute(installDir + "/Kolvane", ec).lexically_normal();
    if (ec || target.empty())
        return {};
    std::string text = ReadTemplate("kolvane.desktop");
    // The built-in template keeps the entry possible without the release tree's copy.
    if (text.empty())
        text = SHORTCUT_TEMPLATE;
    return DesktopEntry::Render(text, target, "", Paths_.IconDir() + "/" + ICON_FILE);
}

void Installer::UpdateDesktopDatabases() {
    // Each tool is refreshed over the folder it indexes.
    const std::pair<const char*, std::string> tools[] = {
        {"update-mime-database", Paths_.MimeDir()},
        {"update-desktop-database", Paths_.ApplicationsDir()},
    };
    for (const auto& [name, dir] : tools) {
        const std::string path = Tools_.Find(name);
        // A tool missing from PATH is skipped without a log line; its output is read and
        // discarded, and only a nonzero status is logged.
        if (path.empty())
            continue;
        std::string output;
        const int status = Tools_.Run(path, {dir}, output);
        if (status != 0)
            LogF("Installer: %s returned %d\n", name, status);
    }
}

int Installer::CreateShortcut(const std::string& installDir) {
    std::error_code ec;
    const std::string target = fs::absolute(installDir + "/Kolvane", ec).lexically_normal();
    // The length test comes first, then the path error, each with its own note.
    if (target.size() >= PATH_MAX) {
        Note(SetupTexts::SHORTCUT_P1);
        return -1;
    }
    if (ec || target.empty()) {
        Note(SetupTexts::SHORTCUT_P2);
        return -1;
    }
    // Built before the desktop folder is checked; an empty entry is caught only at the write
    // below.
    const std::string entry = ControlCenterEntry(installDir);
    const std::string desktop = Paths_.DesktopDir(Tools_);
    // A home without a desktop folder (a fresh account, a server) gets one, as a desktop
    // environment would make it; when even that fails the shortcut is left out and said so.
    fs::create_directories(desktop, ec);
    if (!fs::is_directory(desktop, ec)) {
        char note[PATH_MAX + 128];
        // snprintf cuts the note at the buffer's end if the folder path is long.
        std::snprintf(note, sizeof note, SetupTexts::SHORTCUT_NO_DESKTOP, desktop.c_str());
        Note(note);
        return -1;
    }
    const std::string shortcut = desktop + "/" + SHORTCUT_FILE;
    if (entry.empty() ||
        SetupFiles::WriteFileReplacing(shortcut, entry, SHORTCUT_PERMISSIONS) != 0) {
        Note(SetupTexts::SHORTCUT_P6);
        return -1;
    }
    char saved[PATH_MAX + 64];
    // snprintf cuts the message at the buffer's end.
    std::snprintf(saved, sizeof saved, SetupTexts::SHORTCUT_SAVED, shortcut.c_str());
    Note(saved);
    return 0;
}

// Keys go deepest first, since a parent is deleted after its children; "t\\shell\\open" splits at
// its last backslash into parent "t\\shell" and name "open". Every step runs even after a failure,
// and complete records whether all succeeded.
bool Installer::RemoveAssociation(const char* extension, const char* type, const char* entry) {
    bool complete = true;
    const std::string t = type;
    const std::string chain[] = {t + "\\shell\\open\\command", t + "\\shell\\open", t + "\\shell",
                                 t};
    for (const std::string& key : chain) {
        const std::size_t cut = key.rfind('\\');
        const std::string parent = cut == std::string::npos ? "" : key.substr(0, cut);
        const std::string name = cut == std::string::npos ? key : key.substr(cut + 1);
        complete &= DeleteKey(parent, name, key);
    }
    complete &= DeleteKey("", extension, extension);
    // The type's desktop entry is removed along with its keys.
    if (SetupFiles::RemoveFile(Paths_.ApplicationsDir() + "/" + entry) != 0) {
        LogF("%s not removed\n", entry);
        complete = false;
    }
    return complete;
}

void Installer::Uninstall() {
    // The shortcut may never have been made, so its removal is not counted.
    SetupFiles::RemoveFile(Paths_.DesktopDir(Tools_) + "/" + SHORTCUT_FILE);
    bool complete = true;

    std::string base;
    // Slot 3 is where CopyFiles stored the install directory; 300 is the buffer size that
    // DIRECTORY_LIMIT allows for.
    const bool haveBase = GetDirectory(3, base, 300) == 0 && !base.empty();
    for (const char* program : REMOVED_PROGRAMS) {
        // Without the base directory the programs cannot be found: each counts as not removed.
        if (!haveBase || SetupFiles::RemoveFile(base + "/" + program) != 0) {
            LogF("%s not removed\n", program);
            complete = false;
        }
    }

    for (const char* name : DIRECTORY_KEYS)
        complete &= DeleteKey("dorvale", name, std::string("dorvale/") + name);
    for (const char* name : OPTIONAL_SUITE_KEYS) {
        std::string value;
        // An optional key is deleted only when the lookup finds it, so its absence does not count
        // as a failure.
        if (RegistryGet(RegistryRoot::ClassesRoot, std::string("dorvale\\") + name, value) == 0)
            complete &= DeleteKey("dorvale", name, std::string("dorvale/") + name);
    }
    // dorvale goes after its children are deleted.
    complete &= DeleteKey("", "dorvale", "dorvale");
    for (const Association& a : ASSOCIATIONS)
        complete &= RemoveAssociation(a.Extension, a.Type, a.Entry);
    if (SetupFiles::RemoveFile(Paths_.ApplicationsDir() + "/" + MENU_ENTRY) != 0) {
        LogF("%s not removed\n", MENU_ENTRY);
        complete = false;
    }

    // The files InstallDesktopFiles put in the shared folders: the MIME package, the suite's icon
    // and each type's icon.
    std::vector<std::string> files = {Paths_.MimePackagesDir() + "/" + MIME_PACKAGE,
                                      Paths_.IconDir() + "/" + ICON_FILE};
    for (const Association& a : ASSOCIATIONS)
        files.push_back(Paths_.IconDir() + "/" + a.Icon);
    for (const std::string& file : files) {
        if (SetupFiles::RemoveFile(file) != 0) {
            LogF("%s not removed\n", fs::path(file).filename().c_str());
            complete = false;
        }
    }
    // Runs after removal so the databases drop the deleted entries.
    UpdateDesktopDatabases();

    if (!complete)
        Note(SetupTexts::UNINSTALL_INCOMPLETE);
    // UNINSTALLED is shown even after UNINSTALL_INCOMPLETE.
    Note(SetupTexts::UNINSTALLED);
    WriteLog("Kolvane uninstalled\n");
}
