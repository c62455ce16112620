#include "classlib/base/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "classlib/base/Routines.h"
#include "classlib/base/SettingsStore.h"

namespace {

constexpr int VALUE_CAPACITY = 300;

const char* DirectoryKey(int id) {
    switch (id) {
        case 1: return "dorvale\\DataIn";
        case 2: return "dorvale\\DataOut";
        case 3: return "dorvale\\BaseDir";
        case 5: return "dorvale\\LogFile";
        default: return nullptr;
    }
}

std::string RootName(RegistryRoot root) {
    return root == RegistryRoot::ClassesRoot ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

std::string FullPath(RegistryRoot root, const std::string& subkey) {
    return subkey.empty() ? RootName(root) : RootName(root) + "\\" + subkey;
}

// Reads the default value of a key: nullopt when the key is missing.
std::optional<std::string> ReadDefault(const SettingsStore::Keys& keys, const std::string& path,
                                       bool& keyExists) {
    auto it = keys.find(path);
    keyExists = it != keys.end();
    if (!keyExists) return std::nullopt;
    return it->second.Default;
}

std::string Cut(std::string text, int capacity) {
    int limit = std::min(capacity, VALUE_CAPACITY) - 1;
    if (limit < 0) limit = 0;
    if (static_cast<int>(text.size()) > limit) text.resize(std::size_t(limit));
    return text;
}

// Position just after the first case-insensitive occurrence of name, or npos.
std::size_t FindAfter(const std::string& command, const char* name) {
    const std::size_t n = std::strlen(name);
    for (std::size_t pos = 0; pos + n <= command.size(); ++pos) {
        if (strncasecmp(command.c_str() + pos, name, n) == 0) return pos + n;
    }
    return std::string::npos;
}

int BrowserFromRegistry(std::string& out) {
    const SettingsStore::Keys keys = SettingsStore::Load();
    bool exists = false;
    std::optional<std::string> docClass = ReadDefault(keys, "HKEY_CLASSES_ROOT\\.htm", exists);
    if (!exists) {
        WriteLog("GetDirectory() - Unable to open key .htm\n");
        return -1;
    }
    const std::string commandKey =
        "HKEY_CLASSES_ROOT\\" + docClass.value_or("") + "\\shell\\open\\command";
    std::optional<std::string> command = ReadDefault(keys, commandKey, exists);
    if (!exists) return -1;
    if (!command) {
        LogF("GetDirectory() Unable to query key: %s\n", commandKey.c_str());
        return -1;
    }
    std::string text = Cut(*command, VALUE_CAPACITY);
    if (!text.empty() && text[0] == '"') {
        std::string token;
        GetQuotedToken(text, token, VALUE_CAPACITY);
        text = token;
    }
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (strncasecmp(text.c_str() + pos, "firefox.exe", 11) == 0) {
            out = text.substr(0, pos + 11);
            return 0;
        }
        if (strncasecmp(text.c_str() + pos, "iexplore.exe", 12) == 0) {
            out = text.substr(0, pos + 12);
            return 0;
        }
    }
    std::optional<std::string> html =
        ReadDefault(keys, "HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command", exists);
    if (!exists) {
        WriteLog("GetDirectory() - Unable to open default \"htmlfile\" key.\n");
        return -1;
    }
    if (!html) return -1;
    std::string htmlCommand = Cut(*html, VALUE_CAPACITY);
    if (!htmlCommand.empty() && htmlCommand[0] == '"') {
        GetQuotedToken(htmlCommand, out, VALUE_CAPACITY);
        return 0;
    }
    std::size_t after = FindAfter(htmlCommand, "explorer.exe");
    if (after == std::string::npos) return -1;
    out = htmlCommand.substr(0, after);
    return 0;
}

}  // namespace

int GetDirectory(int id, std::string& out, int capacity) {
    out.clear();
    if (id == 4) {
        if (BrowserFromRegistry(out) == 0) return 0;
        // Nothing registered: the desktop's own choice, then its opener.
        out.clear();
        if (const char* browser = std::getenv("BROWSER"); browser && *browser) {
            out = Cut(browser, VALUE_CAPACITY);
            return 0;
        }
        out = "xdg-open";
        return 0;
    }
    const char* key = DirectoryKey(id);
    if (!key) return -1;
    bool exists = false;
    std::optional<std::string> value =
        ReadDefault(SettingsStore::Load(), FullPath(RegistryRoot::ClassesRoot, key), exists);
    if (!exists) return -1;
    out = Cut(value.value_or(""), capacity);
    return 0;
}

int SetDirectory(int id, const std::string& directory) {
    const char* key = DirectoryKey(id);
    if (!key) {
        WriteLog("SetDirectory() - Invalid DirID received.\n");
        return -1;
    }
    const std::string path = FullPath(RegistryRoot::ClassesRoot, key);
    if (!SettingsStore::Update([&](SettingsStore::Keys& keys) {
            keys[path].Default = directory;
            return true;
        })) {
        WriteLog("Error in SetDirectory()\n");
    }
    return 0;
}

int RegistrySet(RegistryRoot root, const std::string& subkey,
                const std::optional<std::string>& value) {
    const std::string path = FullPath(root, subkey);
    long disposition = 2;
    bool ok = SettingsStore::Update([&](SettingsStore::Keys& keys) {
        auto it = keys.find(path);
        disposition = it == keys.end() ? 1 : 2;
        SettingsStore::Key& key = keys[path];
        if (value) key.Default = *value;
        return true;
    });
    if (!ok) return -1;
    LogF("RegistrySet() - Disposition = %ld\n", disposition);
    return 0;
}

int RegistryDelete(RegistryRoot root, const std::string& subkey, const std::string& name) {
    const std::string parent = FullPath(root, subkey);
    const std::string path = parent + "\\" + name;
    int result = -1;
    SettingsStore::Update([&](SettingsStore::Keys& keys) {
        // The root always exists; a named parent must.
        if (!subkey.empty() && keys.find(parent) == keys.end()) {
            bool hasChildren = false;
            const std::string prefix = parent + "\\";
            for (const auto& [k, v] : keys) {
                if (strncasecmp(k.c_str(), prefix.c_str(), prefix.size()) == 0) hasChildren = true;
            }
            if (!hasChildren) return false;
        }
        auto it = keys.find(path);
        if (it == keys.end()) return false;
        const std::string prefix = path + "\\";
        for (const auto& [k, v] : keys) {
            if (strncasecmp(k.c_str(), prefix.c_str(), prefix.size()) == 0) return false;
        }
        keys.erase(it);
        result = 0;
        return true;
    });
    return result;
}

int RegistryGet(RegistryRoot root, const std::string& subkey, std::string& out) {
    out.clear();
    bool exists = false;
    std::optional<std::string> value =
        ReadDefault(SettingsStore::Load(), FullPath(root, subkey), exists);
    if (!exists) return -1;
    out = value.value_or("");
    return 0;
}

void SetExecutable() {
    const std::string path = FullPath(
        RegistryRoot::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.ydf");
    SettingsStore::Update([&](SettingsStore::Keys& keys) {
        keys[path].Named["Application"] = "KvBuilder";
        return true;
    });
}
