#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The settings file in the registry's text export form:
//
//   [HKEY_CLASSES_ROOT\dorvale\BaseDir]
//   @="/opt/kolvane"
//   "Application"="KvBuilder"
//
// It lives at $KOLVANE_CONFIG_DIR/registry.reg, else $XDG_CONFIG_HOME/kolvane/registry.reg,
// else ~/.config/kolvane/registry.reg. Several programs may write at once: every change is a
// read-modify-write under an advisory lock on a side file (registry.lock), written to a
// temporary file and renamed over the old one, so no writer loses another's key and a crash
// never leaves half a file. Readers take no lock: they see the old file or the new one whole.
//
// Inside a quoted text a backslash escapes the next character; besides \\ and \" the store
// writes \n and \r, so a value holding a line break survives the line-based file. Lines of a
// key that are not plain text values (other value types, comments) are kept as they stand.
class SettingsStore {
  public:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Key {
        std::optional<std::string> Default;  // the unnamed value; none when never set
        std::map<std::string, std::string, CaseLess> Named;
        std::vector<std::string> OtherLines;  // verbatim, written back after the values
    };
    // Full key path ("HKEY_CLASSES_ROOT\dorvale\BaseDir") -> values. Key and value names compare
    // without regard to case, as the registry's did.
    using Keys = std::map<std::string, Key, CaseLess>;

    static std::string Directory();
    static std::string FilePath();

    // The keys as stored now; an absent or unreadable file is an empty store.
    static Keys Load();
    // Runs change on the current keys under the lock; when it returns true (it changed them),
    // stores the result. Returns false when the store could not be locked, read or written;
    // an existing file that cannot be read is never replaced.
    static bool Update(const std::function<bool(Keys&)>& change);

    static Keys Parse(const std::string& text);
    static std::string Render(const Keys& keys);

    // A usable key path: non-empty parts between single backslashes, no line breaks or zero
    // bytes (they could not be written as a key line).
    static bool ValidPath(const std::string& path);
    // A key exists when it was created or when a key below it exists (creating a key creates
    // its parents, and a hand-written file may list only the leaves).
    static bool Exists(const Keys& keys, const std::string& path);
    static bool HasSubkeys(const Keys& keys, const std::string& path);
    // Opens or creates the key and the missing keys above it (below the hive, which is the
    // first part of the path and always exists). created tells whether the key was new.
    static Key& Create(Keys& keys, const std::string& path, bool& created);
};
