/*
 * Keeps the registry of harness bodies and the setup that every fuzz run shares. Bodies add
 * themselves by name to a map that is built on first use. PrepareFuzzProcess installs silent
 * messages and a settings directory once. ScratchPath and WriteScratchFile hand out files in one
 * temporary directory, which is created lazily under call_once and removed by an atexit handler.
 * Any setup step that fails ends the process through FuzzFailure.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "classlib/base/UserMessages.h"

namespace {

std::map<std::string, FuzzBody>& Bodies() {
    // A function-local static is built on first call, so registrations made by static initializers
    // in other files find it ready, whatever order those initializers run in.
    static std::map<std::string, FuzzBody> bodies;
    return bodies;
}

class SilentMessages final : public UserMessages {
  public:
    void ShowMessage(const std::string&, const std::string&) override {}
    Answer Ask(const std::string&, const std::string&, AskButtons buttons) override {
        // Picks Ok or Yes for every question, so code that asks before going on keeps going.
        return buttons == AskButtons::OkCancel ? Answer::Ok : Answer::Yes;
    }
};

SilentMessages Silent;
std::string ScratchDirectory;

void RemoveScratchDirectory() {
    std::error_code ec;
    if (!ScratchDirectory.empty())
        std::filesystem::remove_all(ScratchDirectory, ec);
}

const std::string& ScratchDir() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::error_code ec;
        std::string base = std::filesystem::temp_directory_path(ec).string();
        if (ec || base.empty())
            base = "/tmp";
        std::string pattern = base + "/kolvane-fuzz-XXXXXX";
        // mkdtemp rewrites the Xs in place, so afterwards pattern holds the name of the directory
        // it created.
        if (!mkdtemp(pattern.data()))
            FuzzFailure("cannot create a scratch directory");
        ScratchDirectory = pattern;
        std::atexit(RemoveScratchDirectory);
    });
    return ScratchDirectory;
}

}  // namespace

FuzzBodyRegistration::FuzzBodyRegistration(const char* name, FuzzBody body) {
    Bodies().emplace(name, body);
}

const std::map<std::string, FuzzBody>& RegisteredFuzzBodies() {
    return Bodies();
}

void PrepareFuzzProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* config = std::getenv("KOLVANE_CONFIG_DIR");
        if (!config || !*config) {
            const std::string dir = ScratchPath("config");
            std::filesystem::create_directories(dir);
            setenv("KOLVANE_CONFIG_DIR", dir.c_str(), 1);
        }
        SetMessages(&Silent);
    });
}

void FuzzFailure(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

std::string ScratchPath(std::string_view name) {
    return ScratchDir() + "/" + std::string(name);
}

void WriteScratchFile(const std::string& path, std::span<const std::uint8_t> data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        FuzzFailure("cannot write a scratch file");
    const bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !ok)
        FuzzFailure("cannot write a scratch file");
}
