/*
 * Exercises the registry emulation built on the settings file. GetDirectory and SetDirectory map
 * numeric ids to keys under HKEY_CLASSES_ROOT\dorvale, and id 4 instead looks up a browser command
 * through the .htm class. RegistrySet, RegistryGet and RegistryDelete work on raw key paths. Each
 * case gets a fresh Sandbox before it writes or reads the store text at SettingsStore::FilePath,
 * and checks both results and the diagnostic lines in the sandbox's log. The last test forks
 * several writers at once to show that concurrent updates of the store lose no key.
 */
#include "classlib/base/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <vector>

#include "classlib/base/Routines.h"
#include "classlib/base/SettingsStore.h"
#include "tests/support/TestSupport.h"

namespace {

// Clears $BROWSER for one test, so the browser fallback is predictable.
class NoBrowserEnv {
  public:
    // Saves any existing BROWSER so the destructor can put it back, then clears it for the test.
    NoBrowserEnv() {
        // The value is copied into a std::string before unsetenv runs, because the pointer getenv
        // returns need not stay valid after the environment changes.
        if (const char* b = std::getenv("BROWSER"))
            Old_ = b;
        unsetenv("BROWSER");
    }
    // Only a value that existed is restored. A test that sets BROWSER itself must unset it again,
    // as the fallback test does at its end.
    ~NoBrowserEnv() {
        if (Old_)
            setenv("BROWSER", Old_->c_str(), 1);
    }

  private:
    // An empty optional means BROWSER was not set at all, which is different from being set to an
    // empty string.
    std::optional<std::string> Old_;
};

// Writes raw store text where SettingsStore looks for it, so tests can set up exact file contents
// that the functions under test must parse.
void WriteStore(const std::string& text) {
    WriteFileText(SettingsStore::FilePath(), text);
}

std::string StoreText() {
    return ReadFileText(SettingsStore::FilePath());
}

// Searches the whole log, so a line counts if it was written at any point during the sandbox's
// life, not only as the last line.
bool Logged(const Sandbox& box, const std::string& line) {
    return box.LogText().find(line) != std::string::npos;
}

// Id 3 reads the BaseDir default value, and the capacity is capped at 300. A value fits only when
// its length is below the smaller of capacity and 300: 299 characters fit with capacity 1000 but
// 300 do not, and "/opt" (4) fits capacity 5 while "/opt/k" (6) does not.
TEST(GetDirectory, ReadsDefaultValuesWithinTheCappedCapacity) {
    const std::string v299(299, 'd'), v300(300, 'd');
    struct Case {
        const char* Name;
        // These are the lines after the key header. An empty string means the key exists but has
        // no default value.
        std::string Store;  // the values of the BaseDir key
        bool KeyPresent;
        int Capacity;
        // -1 only when the key itself is absent. A missing or too-long value still returns 0, with
        // Out cleared.
        int Result;
        std::string Out;
    } cases[] = {
        {"key absent", "", false, 300, -1, ""},
        {"no default value", "", true, 300, 0, ""},
        {"plain", "@=\"/opt/kolvane\"\n", true, 300, 0, "/opt/kolvane"},
        {"capacity 1000 still takes 299", "@=\"" + v299 + "\"\n", true, 1000, 0, v299},
        {"capacity 1000 is capped at 300", "@=\"" + v300 + "\"\n", true, 1000, 0, ""},
        {"fits the caller's capacity", "@=\"/opt\"\n", true, 5, 0, "/opt"},
        {"exceeds the caller's capacity", "@=\"/opt/k\"\n", true, 5, 0, ""},
        {"zero capacity", "@=\"/opt\"\n", true, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Sandbox box;
        // The absent case writes a different key under dorvale, so the parent exists but BaseDir
        // does not.
        WriteStore(c.KeyPresent ? "[HKEY_CLASSES_ROOT\\dorvale\\BaseDir]\n" + c.Store
                                : "[HKEY_CLASSES_ROOT\\dorvale\\DataIn]\n@=\"/in\"\n");
        // Seeded with text so each case proves that GetDirectory clears Out instead of leaving it
        // untouched.
        std::string out = "left over";
        EXPECT_EQ(GetDirectory(3, out, c.Capacity), c.Result) << c.Name;
        EXPECT_EQ(out, c.Out) << c.Name;
    }
}

// Ids 1, 2, 3 and 5 map to DataIn, DataOut, BaseDir and LogFile. The directory written contains
// quotes and a trailing backslash, so the round trip also covers the store's escaping.
TEST(SetDirectory, EachIdHasItsKeyAndOtherIdsAreRefused) {
    Sandbox box;
    struct Case {
        int Id;
        const char* Key;
    } cases[] = {{1, "DataIn"}, {2, "DataOut"}, {3, "BaseDir"}, {5, "LogFile"}};
    for (const Case& c : cases) {
        const std::string dir = "/dir/" + std::string(c.Key) + "/with \"quote\" and \\";
        ASSERT_EQ(SetDirectory(c.Id, dir), 0) << c.Id;
        EXPECT_NE(StoreText().find("[HKEY_CLASSES_ROOT\\dorvale\\" + std::string(c.Key) + "]\n"),
                  std::string::npos);
        std::string out;
        EXPECT_EQ(GetDirectory(c.Id, out, 300), 0);
        EXPECT_EQ(out, dir);
    }
    // A refused id must leave the store byte for byte unchanged. Id 4 skips the read check because
    // GetDirectory treats it as the browser lookup and returns 0 for it.
    for (int id : {0, 4, 6, -1}) {
        std::string before = StoreText();
        EXPECT_EQ(SetDirectory(id, "/x"), -1) << id;
        EXPECT_EQ(StoreText(), before);
        std::string out = "x";
        if (id != 4) {
            EXPECT_EQ(GetDirectory(id, out, 300), -1) << id;
        }
    }
    // Checked once after the loop, since every refused id writes the same line.
    EXPECT_TRUE(Logged(box, "SetDirectory() - Invalid DirID received.\n"));
}

TEST(SetDirectory, UnwritableStoreIsReportedAsFailure) {
    Sandbox box;
    WriteFileText(box.Work().File("plain-file"), "x");
    // Pointing the config directory below a plain file means the store's folder can never be
    // created, so every write fails.
    setenv("KOLVANE_CONFIG_DIR", box.Work().File("plain-file/kolvane").c_str(), 1);
    EXPECT_EQ(SetDirectory(1, "/data"), -1);
    EXPECT_TRUE(Logged(box, "Error in SetDirectory()\n"));
    // Even a set without a value must write the new key, so it fails the same way.
    EXPECT_EQ(RegistrySet(RegistryRoot::ClassesRoot, "dorvale", std::nullopt), -1);
}

using KeyList = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Stores keys below HKEY_CLASSES_ROOT with their default values (none: a key without one).
void WriteKeys(const KeyList& list) {
    // Each path gets the HKEY_CLASSES_ROOT prefix. A nullopt value makes a key that exists without
    // a default value.
    SettingsStore::Keys keys;
    for (const auto& [path, value] : list)
        keys["HKEY_CLASSES_ROOT\\" + path].Default = value;
    WriteStore(SettingsStore::Render(keys));
}

// The cases show the order of fallbacks for id 4. First comes the .htm class's command, if it
// contains one of the two known executable names: it is cut just after the first one found, case
// is ignored, and quotes are dropped. Next comes the htmlfile class's command, when it is quoted
// or names explorer.exe. Then the first entry of BROWSER, then xdg-open. Every path returns 0.
TEST(GetDirectory, BrowserLookup) {
    // BROWSER is cleared so that each fallback ends at xdg-open rather than at the environment's
    // own setting.
    NoBrowserEnv env;
    const std::string firefox = "C:\\Program Files\\Mozilla Firefox\\firefox.exe";
    const std::string command = "shell\\open\\command";
    struct Case {
        const char* Name;
        KeyList Keys;
        std::string Out;
        std::string LogLine;  // expected in the log; empty: no GetDirectory line at all
    } cases[] = {
        {"quoted firefox command",
         {{".htm", "FirefoxHTML"},
          {"FirefoxHTML\\" + command, "\"" + firefox + "\" -requestPending -osint -url \"%1\""}},
         firefox,
         ""},
        {"IEXPLORE.EXE in capitals after other text",
         {{".htm", "htmlfile"},
          {"htmlfile\\" + command, "C:\\PROGRA~1\\INTERN~1\\IEXPLORE.EXE -nohome"}},
         "C:\\PROGRA~1\\INTERN~1\\IEXPLORE.EXE",
         ""},
        {"the first of the two names wins",
         {{".htm", "b"}, {"b\\" + command, "x iexplore.exe firefox.exe"}},
         "x iexplore.exe",
         ""},
        {"explorer.exe in the htmlfile command",
         {{".htm", "htmlfile"}, {"htmlfile\\" + command, "C:\\WINDOWS\\Explorer.exe /idlist,%I"}},
         "C:\\WINDOWS\\Explorer.exe",
         ""},
        {"quoted htmlfile command",
         {{".htm", "OperaHTML"},
          {"OperaHTML\\" + command, "/usr/bin/opera %1"},
          {"htmlfile\\" + command, "\"/opt/my browser/run\" %1"}},
         "/opt/my browser/run",
         ""},
        {"nothing registered", {}, "xdg-open", "GetDirectory() - Unable to open key .htm\n"},
        {"class without a command key", {{".htm", "htmlfile"}}, "xdg-open", ""},
        {".htm without a class", {{".htm", std::nullopt}}, "xdg-open", ""},
        {"command key without a value",
         {{".htm", "C1"}, {"C1\\" + command, std::nullopt}},
         "xdg-open",
         "GetDirectory() Unable to query key: HKEY_CLASSES_ROOT\\C1\\shell\\open\\command\n"},
        {"command too long for 300 characters",
         {{".htm", "C1"}, {"C1\\" + command, std::string(289, 'a') + "firefox.exe"}},
         "xdg-open",
         "GetDirectory() Unable to query key: HKEY_CLASSES_ROOT\\C1\\shell\\open\\command\n"},
        {"no known name and no htmlfile key",
         {{".htm", "C1"}, {"C1\\" + command, "/usr/bin/opera %1"}},
         "xdg-open",
         "GetDirectory() - Unable to open default \"htmlfile\" key.\n"},
        {"htmlfile command without explorer.exe",
         {{".htm", "htmlfile"}, {"htmlfile\\" + command, "/usr/bin/opera %1"}},
         "xdg-open",
         ""},
    };
    for (const Case& c : cases) {
        Sandbox box;
        WriteKeys(c.Keys);
        std::string out;
        EXPECT_EQ(GetDirectory(4, out, 300), 0) << c.Name;
        EXPECT_EQ(out, c.Out) << c.Name;
        const std::string log = box.LogText();
        // A case with an empty LogLine proves that no GetDirectory message was logged at all, so
        // silent fallbacks stay silent.
        if (c.LogLine.empty())
            EXPECT_EQ(log.find("GetDirectory()"), std::string::npos) << c.Name << ": " << log;
        else
            EXPECT_NE(log.find(c.LogLine), std::string::npos) << c.Name << ": " << log;
    }
    // The longest command that fits: 299 characters.
    Sandbox box;
    // 288 + 11 = 299 characters, one less than the 300-character case above that fails the query,
    // so this pins the boundary.
    WriteKeys({{".htm", "C1"}, {"C1\\" + command, std::string(288, 'a') + "firefox.exe"}});
    std::string out;
    EXPECT_EQ(GetDirectory(4, out, 300), 0);
    EXPECT_EQ(out, std::string(288, 'a') + "firefox.exe");
}

// With no usable key, the first colon-separated entry of BROWSER is taken. ":" has an empty first
// entry and falls through to xdg-open.
TEST(GetDirectory, BrowserFallsBackToTheFirstEntryOfBrowserVariable) {
    NoBrowserEnv env;
    Sandbox box;
    setenv("BROWSER", "/usr/bin/links:/usr/bin/lynx", 1);
    std::string out;
    EXPECT_EQ(GetDirectory(4, out, 300), 0);
    EXPECT_EQ(out, "/usr/bin/links");
    setenv("BROWSER", ":", 1);
    EXPECT_EQ(GetDirectory(4, out, 300), 0);
    EXPECT_EQ(out, "xdg-open");
    // NoBrowserEnv restores only a value that existed before, so this test unsets its own.
    unsetenv("BROWSER");
}

// The first call creates the key and logs disposition 1. The second call, on the existing key
// written in different case, logs 2, so key names match without regard to case.
TEST(RegistrySet, LogsWhetherTheKeyWasCreatedAndKeepsOthers) {
    Sandbox box;
    ASSERT_EQ(RegistrySet(RegistryRoot::ClassesRoot, "dorvale\\BaseDir", std::string("/opt/k")), 0);
    EXPECT_TRUE(Logged(box, "RegistrySet() - Disposition = 1\n"));
    ASSERT_EQ(RegistrySet(RegistryRoot::ClassesRoot, "DORVALE\\basedir", std::nullopt), 0);
    EXPECT_TRUE(Logged(box, "RegistrySet() - Disposition = 2\n"));
    std::string out;
    ASSERT_EQ(RegistryGet(RegistryRoot::ClassesRoot, "dorvale\\BaseDir", out), 0);
    EXPECT_EQ(out, "/opt/k");  // a set without a value leaves the value alone

    // The parent came with it, as the registry creates it.
    EXPECT_EQ(RegistryGet(RegistryRoot::ClassesRoot, "dorvale", out), 0);
    // The parent that was created implicitly has no default value and reads back as an empty
    // string with success.
    EXPECT_EQ(out, "");
    // Roots are separate: the same path under HKEY_CURRENT_USER does not exist until it is set.
    EXPECT_EQ(RegistryGet(RegistryRoot::CurrentUser, "dorvale", out), -1);
    ASSERT_EQ(RegistrySet(RegistryRoot::CurrentUser, "Software\\dorvale", std::nullopt), 0);
    EXPECT_NE(StoreText().find("[HKEY_CURRENT_USER\\Software\\dorvale]\n"), std::string::npos);

    // An empty path, a doubled or leading backslash, and a line break inside a name are all
    // refused with -1.
    for (const char* bad : {"", "a\\\\b", "\\a", "a\nb"})
        EXPECT_EQ(RegistrySet(RegistryRoot::ClassesRoot, bad, std::string("v")), -1) << bad;
}

// Steps run in order against one store, so each result depends on the deletes before it. dorvale
// can go only once both its subkeys are gone, and deleting its last subkey leaves dorvale as an
// empty key.
TEST(RegistryDelete, FailsLikeThePlatformWhenTheKeyIsMissingOrHasSubkeys) {
    Sandbox box;
    WriteStore(
        "[HKEY_CLASSES_ROOT\\dorvale\\BaseDir]\n@=\"/opt\"\n"
        "[HKEY_CLASSES_ROOT\\dorvale\\DataIn]\n@=\"/in\"\n"
        "[HKEY_CLASSES_ROOT\\.ydf]\n@=\"Kolvane.ydf\"\n");
    struct Step {
        const char* Subkey;
        const char* Name;
        int Result;
    } steps[] = {
        {"", "dorvale", -1},         // still has subkeys
        {"dorvale", "Missing", -1},  // no such key
        {"nowhere", "BaseDir", -1},  // no such parent
        {"dorvale", "", -1},         // no name
        {"dorvale", "basedir", 0},   // names compare without case
        {"dorvale", "BaseDir", -1},  // gone now
        {"dorvale", "DataIn", 0},    // the last subkey; its parent stays
        {"", "dorvale", 0},          // now empty: deleted
        {"", "dorvale", -1},        {"", ".ydf", 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(RegistryDelete(RegistryRoot::ClassesRoot, s.Subkey, s.Name), s.Result)
            << s.Subkey << "\\" << s.Name;
    }
    // After the final deletes nothing remains, not even the parents that existed only through
    // their subkeys.
    EXPECT_EQ(SettingsStore::Load().size(), 0u);
}

// SetExecutable writes a named Application value for .ydf under the current user's FileExts key.
TEST(SetExecutable, WritesTheOpenWithEntryOnce) {
    Sandbox box;
    SetExecutable();
    const std::string text = StoreText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                        "Explorer\\FileExts\\.ydf]\n\"Application\"=\"KvBuilder\"\n"),
              std::string::npos)
        << text;
    struct stat before {};
    ASSERT_EQ(stat(SettingsStore::FilePath().c_str(), &before), 0);
    SetExecutable();
    struct stat after {};
    ASSERT_EQ(stat(SettingsStore::FilePath().c_str(), &after), 0);
    // An unchanged inode shows the file was not replaced, so a call that has nothing to change
    // does not write.
    EXPECT_EQ(before.st_ino, after.st_ino);  // not rewritten
}

// Several programs write their keys at the same moment; every key must survive.
TEST(SettingsStoreConcurrency, ProcessesWritingAtOnceLoseNoKey) {
    Sandbox box;
    constexpr int PROCESSES = 6;
    constexpr int KEYS_EACH = 25;
    // A pipe used as a start gate. Children block in read until the parent closes both ends, and
    // then read returns 0 for all of them at about the same moment.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < PROCESSES; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child must drop its own copy of the write end, or its read would never see end
            // of file.
            close(gate[1]);
            char c;
            // All start together once the parent closes its end.
            while (read(gate[0], &c, 1) < 0) {
            }
            int failures = 0;
            for (int k = 0; k < KEYS_EACH; ++k) {
                const std::string key =
                    "dorvale\\P" + std::to_string(p) + "\\K" + std::to_string(k);
                if (RegistrySet(RegistryRoot::ClassesRoot, key, "v" + std::to_string(k)) != 0)
                    ++failures;
                // Process 0 also alternates ids 1 and 2, so SetDirectory races with the other
                // writers. k = 24 is the last even value and 23 the last odd one, which the final
                // checks expect.
                if (p == 0 && SetDirectory(1 + k % 2, "/dir" + std::to_string(k)) != 0)
                    ++failures;
            }
            // _exit leaves the forked copy without running exit handlers, and the exit status
            // carries only pass or fail.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Closing both parent ends releases the gate for all children.
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Every one of the 6 × 25 = 150 keys must be present with its own value. This fails if any
    // writer replaced the file using a copy read before another writer's change.
    const SettingsStore::Keys keys = SettingsStore::Load();
    for (int p = 0; p < PROCESSES; ++p) {
        for (int k = 0; k < KEYS_EACH; ++k) {
            const std::string path =
                "HKEY_CLASSES_ROOT\\dorvale\\P" + std::to_string(p) + "\\K" + std::to_string(k);
            auto it = keys.find(path);
            ASSERT_NE(it, keys.end()) << path;
            EXPECT_EQ(it->second.Default, "v" + std::to_string(k));
        }
    }
    std::string out;
    EXPECT_EQ(GetDirectory(1, out, 300), 0);
    EXPECT_EQ(out, "/dir24");
    EXPECT_EQ(GetDirectory(2, out, 300), 0);
    EXPECT_EQ(out, "/dir23");
}

}  // namespace
