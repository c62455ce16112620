#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

// The settings file in the registry's text export form:
//
//   [HKEY_CLASSES_ROOT\dorvale\BaseDir]
//   @="/opt/kolvane"
//   "Application"="KvBuilder"
//
// It lives at $KOLVANE_CONFIG_DIR/registry.reg, else $XDG_CONFIG_HOME/kolvane/registry.reg,
// else ~/.config/kolvane/registry.reg. Several programs may write at once: every change is a
// read-modify-write under an advisory lock on a side file, written to a temporary file and
// renamed over the old one, so no writer loses another's key and a crash never leaves half a
// file.
class SettingsStore {
public:
    struct Key {
        std::optional<std::string> Default;
        std::map<std::string, std::string> Named;
    };
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // Full key path ("HKEY_CLASSES_ROOT\dorvale\BaseDir") -> values. Key paths compare
    // without regard to case, as the registry's did.
    using Keys = std::map<std::string, Key, CaseLess>;

    static std::string Directory();
    static std::string FilePath();

    // The keys as stored now; an absent or unreadable file is an empty store.
    static Keys Load();
    // Applies change to the current keys under the lock and stores the result.
    // Returns false when the change returned false (nothing written) or the write failed.
    static bool Update(const std::function<bool(Keys&)>& change);

    static Keys Parse(const std::string& text);
    static std::string Render(const Keys& keys);
};
