#include "classlib/base/SettingsStore.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace {

std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

// A quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& text, std::size_t& pos, std::string& out) {
    if (pos >= text.size() || text[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < text.size()) {
            c = text[++pos];
            if (c == 'n')
                c = '\n';
            if (c == 'r')
                c = '\r';
        }
        out.push_back(c);
    }
    return false;
}

// One value line of a key: @="text" or "name"="text", nothing after the closing quote.
bool ParseValueLine(const std::string& line, bool& isDefault, std::string& name,
                    std::string& value) {
    std::size_t pos = 0;
    isDefault = line[0] == '@';
    if (isDefault) {
        pos = 1;
    } else if (!ReadQuoted(line, pos, name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    return ReadQuoted(line, pos, value) && pos == line.size();
}

bool MakeDirectories(const std::string& dir) {
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// Reads the whole file; an absent file is an empty text, any other failure is false.
bool ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    close(fd);
    return ok;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t w = write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        done += std::size_t(w);
    }
    return true;
}

bool WriteAtomically(const std::string& dir, const std::string& path, const std::string& text) {
    std::string tmpPath = dir + "/registry.reg.XXXXXX";
    int fd = mkstemp(tmpPath.data());
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = rename(tmpPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(tmpPath.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

bool SettingsStore::CaseLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string SettingsStore::Directory() {
    if (const char* dir = std::getenv("KOLVANE_CONFIG_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kolvane";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/kolvane";
}

std::string SettingsStore::FilePath() {
    return Directory() + "/registry.reg";
}

SettingsStore::Keys SettingsStore::Parse(const std::string& text) {
    Keys keys;
    Key* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Every carriage return at the end goes: a kept line that still ended in one would lose
        // it at the next read, and the file would change each time a program rewrote it.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] == '[') {
            std::size_t close = line.rfind(']');
            std::string path = close == std::string::npos ? "" : line.substr(1, close - 1);
            // A key line this store could not have written ends the key: what follows it
            // belongs to nobody and is not attributed to the key before.
            current = ValidPath(path) ? &keys[path] : nullptr;
            continue;
        }
        if (!current)
            continue;  // the version line, or lines of a key that was not usable
        bool isDefault = false;
        std::string name, value;
        if (!ParseValueLine(line, isDefault, name, value)) {
            current->OtherLines.push_back(line);
        } else if (isDefault) {
            current->Default = value;
        } else {
            current->Named[name] = value;
        }
    }
    return keys;
}

std::string SettingsStore::Render(const Keys& keys) {
    std::string out = "Windows Registry Editor Version 5.00\n";
    for (const auto& [path, key] : keys) {
        out += "\n[" + path + "]\n";
        if (key.Default)
            out += "@=\"" + Escape(*key.Default) + "\"\n";
        for (const auto& [name, value] : key.Named)
            out += "\"" + Escape(name) + "\"=\"" + Escape(value) + "\"\n";
        for (const std::string& line : key.OtherLines)
            out += line + "\n";
    }
    return out;
}

SettingsStore::Keys SettingsStore::Load() {
    std::string text;
    if (!ReadWholeFile(FilePath(), text))
        return {};
    return Parse(text);
}

bool SettingsStore::Update(const std::function<bool(Keys&)>& change) {
    const std::string dir = Directory();
    if (!MakeDirectories(dir))
        return false;
    const std::string lockPath = dir + "/registry.lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
        return false;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(lockFd);
            return false;
        }
    }
    bool ok = false;
    std::string text;
    if (ReadWholeFile(FilePath(), text)) {
        Keys keys = Parse(text);
        ok = !change(keys) || WriteAtomically(dir, FilePath(), Render(keys));
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return ok;
}

bool SettingsStore::ValidPath(const std::string& path) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\')
        return false;
    if (path.find("\\\\") != std::string::npos)
        return false;
    for (char c : path) {
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
    }
    return true;
}

bool SettingsStore::Exists(const Keys& keys, const std::string& path) {
    return keys.count(path) != 0 || HasSubkeys(keys, path);
}

bool SettingsStore::HasSubkeys(const Keys& keys, const std::string& path) {
    // Paths that share a prefix (case folded) sort together, right from the prefix on.
    const std::string prefix = path + "\\";
    auto it = keys.lower_bound(prefix);
    return it != keys.end() && StartsWithNoCase(it->first, prefix);
}

SettingsStore::Key& SettingsStore::Create(Keys& keys, const std::string& path, bool& created) {
    created = !Exists(keys, path);
    // Parents below the hive become keys of their own, so that deleting this key later leaves
    // them in place, as the registry did.
    std::size_t pos = path.find('\\');
    if (pos != std::string::npos)
        pos = path.find('\\', pos + 1);
    for (; pos != std::string::npos; pos = path.find('\\', pos + 1))
        keys.try_emplace(path.substr(0, pos));
    return keys[path];
}
