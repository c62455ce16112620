/*
 * Carries the helpers the tests share. TempDir makes a fresh directory and removes it with its
 * contents. Sandbox points the settings store and the working directory at two TempDirs and puts
 * both back when it goes. The remaining functions read and write whole files as text or bytes and
 * repeat a text a given number of times.
 */
#include "tests/support/TestSupport.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "classlib/base/Routines.h"

TempDir::TempDir() {
    // mkdtemp fills the XXXXXX in place, so the pattern needs a writable buffer; on failure the
    // constructor throws and no directory is kept.
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    Path_ = pattern;
}

// Removal errors go into ec, so a destructor never throws.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path_, ec);
}

// Config_ and Work_ already exist here because members are built before the constructor body runs.
Sandbox::Sandbox() {
    OldCwd_ = std::filesystem::current_path().string();
    if (const char* c = std::getenv("KOLVANE_CONFIG_DIR")) {
        HadConfig_ = true;
        OldConfig_ = c;
    }
    setenv("KOLVANE_CONFIG_DIR", Config_.Path().c_str(), 1);
    std::filesystem::current_path(Work_.Path());
    // The log path is reset after the directory change, so a relative log lands in the work
    // directory.
    ResetLogPath();
}

Sandbox::~Sandbox() {
    std::error_code ec;
    // Restoring the directory comes before the log reset, so the log again resolves against the
    // old directory.
    std::filesystem::current_path(OldCwd_, ec);
    if (HadConfig_)
        setenv("KOLVANE_CONFIG_DIR", OldConfig_.c_str(), 1);
    else
        unsetenv("KOLVANE_CONFIG_DIR");
    ResetLogPath();
}

std::string Sandbox::LogText() const {
    std::string path = LogPath();
    // A relative log path is taken under the work directory.
    if (!path.empty() && path[0] != '/')
        path = Work_.File(path);
    return ReadFileText(path);
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::string t = ReadFileText(path);
    return {t.begin(), t.end()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
