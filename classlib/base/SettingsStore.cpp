#include "classlib/base/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out.push_back(text[i]);
    }
    return out;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// A quoted .reg string starting at text[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& text, std::size_t& pos, std::string& out) {
    if (pos >= text.size() || text[pos] != '"') return false;
    std::string raw;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '\\' && pos + 1 < text.size()) {
            raw.push_back(text[pos]);
            raw.push_back(text[++pos]);
        } else if (text[pos] == '"') {
            ++pos;
            out = Unescape(raw);
            return true;
        } else {
            raw.push_back(text[pos]);
        }
    }
    return false;
}

bool MakeDirectories(const std::string& dir) {
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

bool SettingsStore::CaseLess::operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string SettingsStore::Directory() {
    if (const char* dir = std::getenv("KOLVANE_CONFIG_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kolvane";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/kolvane";
}

std::string SettingsStore::FilePath() { return Directory() + "/registry.reg"; }

SettingsStore::Keys SettingsStore::Parse(const std::string& text) {
    Keys keys;
    Key* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            std::size_t close = line.rfind(']');
            if (close == std::string::npos || close < 2) {
                current = nullptr;
                continue;
            }
            current = &keys[line.substr(1, close - 1)];
            continue;
        }
        if (!current) continue;
        std::size_t pos = 0;
        std::string name;
        bool isDefault = false;
        if (line[0] == '@') {
            isDefault = true;
            pos = 1;
        } else if (!ReadQuoted(line, pos, name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        std::string value;
        if (!ReadQuoted(line, pos, value)) continue;
        if (isDefault)
            current->Default = value;
        else
            current->Named[name] = value;
    }
    return keys;
}

std::string SettingsStore::Render(const Keys& keys) {
    std::string out = "Windows Registry Editor Version 5.00\n";
    for (const auto& [path, key] : keys) {
        out += "\n[" + path + "]\n";
        if (key.Default) out += "@=\"" + Escape(*key.Default) + "\"\n";
        for (const auto& [name, value] : key.Named)
            out += "\"" + Escape(name) + "\"=\"" + Escape(value) + "\"\n";
    }
    return out;
}

SettingsStore::Keys SettingsStore::Load() {
    std::FILE* f = std::fopen(FilePath().c_str(), "rb");
    if (!f) return {};
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return Parse(text);
}

bool SettingsStore::Update(const std::function<bool(Keys&)>& change) {
    const std::string dir = Directory();
    if (!MakeDirectories(dir)) return false;
    const std::string lockPath = dir + "/registry.lock";
    int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return false;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(lockFd);
            return false;
        }
    }
    bool ok = false;
    Keys keys = Load();
    if (change(keys)) {
        std::string tmpPath = dir + "/registry.reg.XXXXXX";
        int fd = mkstemp(tmpPath.data());
        if (fd >= 0) {
            std::string text = Render(keys);
            std::size_t done = 0;
            while (done < text.size()) {
                ssize_t w = write(fd, text.data() + done, text.size() - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                done += std::size_t(w);
            }
            ok = done == text.size() && fsync(fd) == 0;
            ok = (close(fd) == 0) && ok;
            if (ok) ok = rename(tmpPath.c_str(), FilePath().c_str()) == 0;
            if (!ok) unlink(tmpPath.c_str());
        }
    }
    flock(lockFd, LOCK_UN);
    close(lockFd);
    return ok;
}
