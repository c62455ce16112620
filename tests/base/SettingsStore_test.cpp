/*
 * Checks the settings file behind the registry emulation. Render writes keys in the .reg export
 * form and Parse reads them back. Load and Update read and rewrite the file at FilePath, whose
 * location comes from the environment. Exists, HasSubkeys, Create and ValidPath answer questions
 * about key paths in a Keys map. Tests round-trip values, feed hand-written files holding content
 * the store does not model, and check that a failed read or an unchanged map never writes.
 */
#include "classlib/base/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/support/TestSupport.h"

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
  public:
    // Copies the old value before changing it, since getenv's pointer need not survive setenv or
    // unsetenv. A null value means unset.
    EnvOverride(const char* name, const char* value) : Name_(name) {
        if (const char* old = std::getenv(name))
            Old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores the earlier state exactly, including the variable being unset.
    ~EnvOverride() {
        if (Old_)
            setenv(Name_, Old_->c_str(), 1);
        else
            unsetenv(Name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals passed
    // here do.
    const char* Name_;
    std::optional<std::string> Old_;
};

TEST(SettingsStore, RendersTheRegFormAndParsesItBack) {
    SettingsStore::Keys keys;
    keys["HKEY_CLASSES_ROOT\\dorvale\\BaseDir"].Default = "/opt/kolvane";
    keys["HKEY_CURRENT_USER\\Software\\x\\.ydf"].Named["Application"] = "KvBuilder";
    keys["HKEY_CLASSES_ROOT\\dorvale"];  // a key without values
    // The expected text lists keys in path order, and a key without values still gets its header
    // line.
    const std::string text = SettingsStore::Render(keys);
    EXPECT_EQ(text,
              "Windows Registry Editor Version 5.00\n"
              "\n[HKEY_CLASSES_ROOT\\dorvale]\n"
              "\n[HKEY_CLASSES_ROOT\\dorvale\\BaseDir]\n@=\"/opt/kolvane\"\n"
              "\n[HKEY_CURRENT_USER\\Software\\x\\.ydf]\n\"Application\"=\"KvBuilder\"\n");

    SettingsStore::Keys back = SettingsStore::Parse(text);
    ASSERT_EQ(back.size(), 3u);
    // A key rendered without values parses back with no default value, not an empty one.
    EXPECT_FALSE(back["HKEY_CLASSES_ROOT\\dorvale"].Default.has_value());
    EXPECT_EQ(back["HKEY_CLASSES_ROOT\\dorvale\\BaseDir"].Default, "/opt/kolvane");
    EXPECT_EQ(back["HKEY_CURRENT_USER\\Software\\x\\.ydf"].Named["Application"], "KvBuilder");
}

TEST(SettingsStore, ValuesWithQuotesBackslashesAndLineBreaksSurviveTheFile) {
    // Values that look like escapes, line breaks, key headers or value lines must all come back
    // unchanged. Each one is also used as a value name.
    const std::string values[] = {
        "",
        "C:\\Program Files\\Kolvane\\",
        "\"/usr/bin/firefox\" -url \"%1\"",
        "ends in a backslash\\",
        "two\nlines\r\nand \\n literally",
        "[HKEY_CLASSES_ROOT\\fake]",
        "@=\"not a value line\"",
    };
    SettingsStore::Keys keys;
    int i = 0;
    for (const std::string& v : values) {
        SettingsStore::Key& key = keys["HKEY_CLASSES_ROOT\\k" + std::to_string(i++)];
        key.Default = v;
        key.Named[v.empty() ? "empty" : v] = v;
    }
    SettingsStore::Keys back = SettingsStore::Parse(SettingsStore::Render(keys));
    ASSERT_EQ(back.size(), keys.size());
    for (const auto& [path, key] : keys) {
        EXPECT_EQ(back[path].Default, key.Default) << path;
        EXPECT_EQ(back[path].Named, key.Named) << path;
    }
    // A backslash in a value is written doubled, as the registry's export writes it.
    SettingsStore::Keys one;
    one["HKEY_CLASSES_ROOT\\dorvale\\DataIn"].Default = "C:\\data";
    EXPECT_NE(SettingsStore::Render(one).find("@=\"C:\\\\data\"\n"), std::string::npos);
}

TEST(SettingsStore, HandWrittenFileKeepsWhatItDoesNotUnderstand) {
    Sandbox box;
    // Uses a REGEDIT4 header, CRLF line ends, a dword value, a comment followed by extra carriage
    // returns, and a key with a doubled backslash.
    WriteFileText(SettingsStore::FilePath(),
                  "REGEDIT4\r\n"
                  "\r\n"
                  "[HKEY_CLASSES_ROOT\\dorvale\\BaseDir]\r\n"
                  "@=\"/opt/kolvane\"\r\n"
                  "\"Count\"=dword:00000001\r\n"
                  "; kept with its key\r\r\r\n"
                  "[HKEY_CLASSES_ROOT\\\\broken]\r\n"
                  "@=\"belongs to no key\"\r\n");
    SettingsStore::Keys keys = SettingsStore::Load();
    // The key with the doubled backslash is dropped along with its value, leaving one key.
    ASSERT_EQ(keys.size(), 1u);
    // Looking up a different case still finds the stored key. Otherwise operator[] would add an
    // empty key, and the check on Default would fail.
    const SettingsStore::Key& key = keys["hkey_classes_root\\DORVALE\\basedir"];
    EXPECT_EQ(key.Default, "/opt/kolvane");
    // Lines the parser does not model stay with their key, with trailing carriage returns removed.
    EXPECT_EQ(key.OtherLines,
              (std::vector<std::string>{"\"Count\"=dword:00000001", "; kept with its key"}));

    // Update hands the loaded keys to the callback and writes them back when it returns true.
    ASSERT_TRUE(SettingsStore::Update([](SettingsStore::Keys& k) {
        k["HKEY_CLASSES_ROOT\\dorvale\\DataIn"].Default = "/data";
        return true;
    }));
    const std::string text = ReadFileText(SettingsStore::FilePath());
    // Rewritten lines end in LF, and the kept lines follow the default value in their original
    // order.
    EXPECT_NE(text.find("@=\"/opt/kolvane\"\n\"Count\"=dword:00000001\n; kept with its key\n"),
              std::string::npos);
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\dorvale\\DataIn]\n@=\"/data\"\n"), std::string::npos);
    // What the store writes reads back as itself, so rewrites never drift.
    EXPECT_EQ(SettingsStore::Render(SettingsStore::Parse(text)), text);
}

// A non-empty KOLVANE_CONFIG_DIR is used as the folder itself. Otherwise a non-empty
// XDG_CONFIG_HOME plus kolvane is used, and otherwise HOME/.config/kolvane. Empty values count as
// unset.
TEST(SettingsStore, FileLocationFollowsTheEnvironment) {
    Sandbox box;
    struct Case {
        const char* Config;
        const char* Xdg;
        const char* Home;
        std::string Expected;
    } cases[] = {
        {"/tmp/cfg", "/tmp/xdg", "/home/u", "/tmp/cfg/registry.reg"},
        {"", "/tmp/xdg", "/home/u", "/tmp/xdg/kolvane/registry.reg"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/kolvane/registry.reg"},
        {nullptr, "", "/home/u", "/home/u/.config/kolvane/registry.reg"},
    };
    for (const Case& c : cases) {
        // Declared in order, so each iteration restores the variables in reverse order when it
        // ends.
        EnvOverride config("KOLVANE_CONFIG_DIR", c.Config);
        EnvOverride xdg("XDG_CONFIG_HOME", c.Xdg);
        EnvOverride home("HOME", c.Home);
        EXPECT_EQ(SettingsStore::FilePath(), c.Expected);
    }
}

TEST(SettingsStore, UnreadableFileIsNeverReplaced) {
    Sandbox box;
    // A directory where the file should be: it can be opened but not read.
    std::filesystem::create_directories(SettingsStore::FilePath());
    bool called = false;
    EXPECT_FALSE(SettingsStore::Update([&](SettingsStore::Keys&) {
        called = true;
        return true;
    }));
    // A failed read stops Update before the callback runs, so an unreadable file is never replaced
    // by one built from nothing.
    EXPECT_FALSE(called);
    EXPECT_TRUE(std::filesystem::is_directory(SettingsStore::FilePath()));

    // Nothing to change: nothing written, and that is no failure.
    std::filesystem::remove(SettingsStore::FilePath());
    EXPECT_TRUE(SettingsStore::Update([](SettingsStore::Keys&) { return false; }));
    // A callback returning false skips the write, so not even a new file is created.
    EXPECT_FALSE(std::filesystem::exists(SettingsStore::FilePath()));
}

TEST(SettingsStore, KeysExistThroughTheirSubkeysAndCreateMakesParents) {
    SettingsStore::Keys keys;
    keys["HKEY_CLASSES_ROOT\\dorvale\\BaseDir"];
    // A path exists if it is a stored key, or a prefix of one that ends at a backslash, compared
    // without case. So "dorval" and "Base" are not keys.
    EXPECT_TRUE(SettingsStore::Exists(keys, "HKEY_CLASSES_ROOT\\Dorvale"));
    EXPECT_TRUE(SettingsStore::HasSubkeys(keys, "HKEY_CLASSES_ROOT\\DORVALE"));
    EXPECT_FALSE(SettingsStore::HasSubkeys(keys, "HKEY_CLASSES_ROOT\\dorvale\\BaseDir"));
    EXPECT_FALSE(SettingsStore::Exists(keys, "HKEY_CLASSES_ROOT\\dorval"));
    EXPECT_FALSE(SettingsStore::Exists(keys, "HKEY_CLASSES_ROOT\\dorvale\\Base"));

    bool created = false;
    SettingsStore::Create(keys, "HKEY_CLASSES_ROOT\\a\\b\\c", created);
    EXPECT_TRUE(created);
    // Create adds every missing parent except the root itself. created reports whether the full
    // path was new.
    EXPECT_EQ(keys.count("HKEY_CLASSES_ROOT"), 0u);
    EXPECT_EQ(keys.count("HKEY_CLASSES_ROOT\\a"), 1u);
    EXPECT_EQ(keys.count("HKEY_CLASSES_ROOT\\A\\B"), 1u);
    SettingsStore::Create(keys, "HKEY_CLASSES_ROOT\\dorvale", created);
    EXPECT_FALSE(created);

    // Rejected paths: empty, a leading, trailing or doubled backslash, and any CR or LF.
    for (const char* bad : {"", "\\a", "a\\", "a\\\\b", "a\nb", "a\rb"})
        EXPECT_FALSE(SettingsStore::ValidPath(bad)) << bad;
    EXPECT_TRUE(SettingsStore::ValidPath("HKEY_CLASSES_ROOT\\.htm"));
}

}  // namespace
