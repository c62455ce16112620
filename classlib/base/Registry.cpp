#include "classlib/base/Registry.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Routines.h"
#include "classlib/base/SettingsStore.h"

namespace {

// Every value is read into at most this many characters, terminator included.
constexpr int VALUE_CAPACITY = 300;

const char* DirectoryKey(int id) {
    switch (id) {
        case 1:
            return "dorvale\\DataIn";
        case 2:
            return "dorvale\\DataOut";
        case 3:
            return "dorvale\\BaseDir";
        case 5:
            return "dorvale\\LogFile";
        default:
            return nullptr;
    }
}

std::string RootName(RegistryRoot root) {
    return root == RegistryRoot::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

std::string FullPath(RegistryRoot root, const std::string& subkey) {
    return subkey.empty() ? RootName(root) : RootName(root) + "\\" + subkey;
}

enum class Query { NoKey, NoValue, Ok };

// The default value of a key read into a buffer of `capacity` characters: a value that does
// not fit with its terminator fails the query, as a value that is not there does.
Query QueryDefault(const SettingsStore::Keys& keys, const std::string& path, int capacity,
                   std::string& out) {
    out.clear();
    if (!SettingsStore::Exists(keys, path))
        return Query::NoKey;
    auto it = keys.find(path);
    if (it == keys.end() || !it->second.Default)
        return Query::NoValue;
    const std::string& value = *it->second.Default;
    const int room = std::min(capacity, VALUE_CAPACITY);
    if (room <= 0 || value.size() + 1 > std::size_t(room))
        return Query::NoValue;
    // A stored zero byte ends the text, as it would have in a text value.
    out.assign(value.c_str());
    return Query::Ok;
}

// The command cut right after the first place where one of the names occurs (case ignored).
bool CutAfterName(const std::string& command, std::initializer_list<const char*> names,
                  std::string& out) {
    for (std::size_t pos = 0; pos < command.size(); ++pos) {
        for (const char* name : names) {
            const std::size_t n = std::strlen(name);
            if (pos + n <= command.size() && strncasecmp(command.c_str() + pos, name, n) == 0) {
                out = command.substr(0, pos + n);
                return true;
            }
        }
    }
    return false;
}

int BrowserFromSettings(std::string& out) {
    const SettingsStore::Keys keys = SettingsStore::Load();
    std::string docClass;
    if (QueryDefault(keys, "HKEY_CLASSES_ROOT\\.htm", VALUE_CAPACITY, docClass) == Query::NoKey) {
        WriteLog("GetDirectory() - Unable to open key .htm\n");
        return -1;
    }
    const std::string commandKey = "HKEY_CLASSES_ROOT\\" + docClass + "\\shell\\open\\command";
    std::string command;
    Query q =
        docClass.empty() ? Query::NoKey : QueryDefault(keys, commandKey, VALUE_CAPACITY, command);
    if (q == Query::NoKey)
        return -1;
    if (q == Query::NoValue) {
        LogF("GetDirectory() Unable to query key: %s\n", commandKey.c_str());
        return -1;
    }
    if (!command.empty() && command[0] == '"') {
        std::string token;
        GetQuotedToken(command, token, VALUE_CAPACITY);
        command = token;
    }
    if (CutAfterName(command, {"firefox.exe", "iexplore.exe"}, out))
        return 0;

    std::string html;
    q = QueryDefault(keys, "HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command", VALUE_CAPACITY,
                     html);
    if (q == Query::NoKey) {
        WriteLog("GetDirectory() - Unable to open default \"htmlfile\" key.\n");
        return -1;
    }
    if (q == Query::NoValue)
        return -1;
    if (!html.empty() && html[0] == '"') {
        GetQuotedToken(html, out, VALUE_CAPACITY);
        return 0;
    }
    return CutAfterName(html, {"explorer.exe"}, out) ? 0 : -1;
}

}  // namespace

int GetDirectory(int id, std::string& out, int capacity) {
    out.clear();
    if (id == 4) {
        if (BrowserFromSettings(out) == 0)
            return 0;
        // Nothing usable registered: the desktop's own choice, then its opener. $BROWSER may
        // list several commands separated by colons; the first is taken.
        out.clear();
        if (const char* browser = std::getenv("BROWSER"); browser && *browser) {
            std::string first(browser, std::strcspn(browser, ":"));
            if (!first.empty() && first.size() < std::size_t(VALUE_CAPACITY)) {
                out = first;
                return 0;
            }
        }
        out = "xdg-open";
        return 0;
    }
    const char* key = DirectoryKey(id);
    if (!key)
        return -1;
    const std::string path = FullPath(RegistryRoot::ClassesRoot, key);
    return QueryDefault(SettingsStore::Load(), path, capacity, out) == Query::NoKey ? -1 : 0;
}

int SetDirectory(int id, const std::string& directory) {
    const char* key = DirectoryKey(id);
    if (!key) {
        WriteLog("SetDirectory() - Invalid DirID received.\n");
        return -1;
    }
    const std::string path = FullPath(RegistryRoot::ClassesRoot, key);
    bool stored = SettingsStore::Update([&](SettingsStore::Keys& keys) {
        bool created = false;
        SettingsStore::Key& k = SettingsStore::Create(keys, path, created);
        if (k.Default == directory)
            return false;
        k.Default = directory;
        return true;
    });
    if (!stored) {
        // A directory that was not remembered is reported, not passed off as stored.
        WriteLog("Error in SetDirectory()\n");
        return -1;
    }
    return 0;
}

int RegistrySet(RegistryRoot root, const std::string& subkey,
                const std::optional<std::string>& value) {
    const std::string path = FullPath(root, subkey);
    if (subkey.empty() || !SettingsStore::ValidPath(path))
        return -1;
    long disposition = 2;
    bool ok = SettingsStore::Update([&](SettingsStore::Keys& keys) {
        const bool existed = keys.count(path) != 0;
        bool created = false;
        SettingsStore::Key& key = SettingsStore::Create(keys, path, created);
        disposition = created ? 1 : 2;
        if (value && key.Default != *value) {
            key.Default = *value;
            return true;
        }
        return !existed;
    });
    if (!ok)
        return -1;
    LogF("RegistrySet() - Disposition = %ld\n", disposition);
    return 0;
}

int RegistryDelete(RegistryRoot root, const std::string& subkey, const std::string& name) {
    const std::string parent = FullPath(root, subkey);
    const std::string path = parent + "\\" + name;
    if (name.empty() || !SettingsStore::ValidPath(path))
        return -1;
    int result = -1;
    bool ok = SettingsStore::Update([&](SettingsStore::Keys& keys) {
        // The hive always exists; a named parent must.
        if (!subkey.empty() && !SettingsStore::Exists(keys, parent))
            return false;
        auto it = keys.find(path);
        if (it == keys.end() || SettingsStore::HasSubkeys(keys, path))
            return false;
        keys.erase(it);
        // The parent stays, even when this key was all that spoke for it.
        if (!subkey.empty())
            keys.try_emplace(parent);
        result = 0;
        return true;
    });
    return ok ? result : -1;
}

int RegistryGet(RegistryRoot root, const std::string& subkey, std::string& out) {
    out.clear();
    const std::string path = FullPath(root, subkey);
    const SettingsStore::Keys keys = SettingsStore::Load();
    if (!SettingsStore::Exists(keys, path))
        return -1;
    auto it = keys.find(path);
    if (it != keys.end() && it->second.Default)
        out = *it->second.Default;
    return 0;
}

void SetExecutable() {
    const std::string path =
        FullPath(RegistryRoot::CurrentUser,
                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.ydf");
    // Failures are not reported; an entry already in place is not written again, so the
    // visualizer's call at every start costs no write.
    SettingsStore::Update([&](SettingsStore::Keys& keys) {
        bool created = false;
        std::string& application = SettingsStore::Create(keys, path, created).Named["Application"];
        if (application == "KvBuilder")
            return false;
        application = "KvBuilder";
        return true;
    });
}
