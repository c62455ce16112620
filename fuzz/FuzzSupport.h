#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

// What the fuzz targets and the regression test that replays their findings share. Each
// reader's harness body lives in fuzz/bodies/<reader>.cpp, is compiled into both the fuzz
// target fuzz_<reader> and the regression test, and registers itself here under <reader>, so a
// kept input meets exactly the code the fuzzer ran.
//
// A body feeds the bytes to its reader the way the suite uses it. The conditions the suite
// declares fatal throw FatalError in these builds (see classlib/base/Fatal.h) and the body
// catches them: by design they are not findings. A broken invariant of a reader that sanitizers
// cannot see (a block read back differently from how it was written) ends the process through
// FuzzFailure, which the fuzzer reports as a crash.

using FuzzBody = void (*)(std::span<const std::uint8_t> data);

struct FuzzBodyRegistration {
    FuzzBodyRegistration(const char* name, FuzzBody body);
};

// Every body linked into this program, by reader name.
const std::map<std::string, FuzzBody>& RegisteredFuzzBodies();

// Once per process: settings in a private empty directory unless KOLVANE_CONFIG_DIR already
// points somewhere (a fuzz run must never read or change the user's settings), and messages
// meant for the user dropped instead of printed for every input.
void PrepareFuzzProcess();

[[noreturn]] void FuzzFailure(const char* what);
inline void FuzzCheck(bool ok, const char* what) {
    if (!ok)
        FuzzFailure(what);
}

// A file of this process's scratch directory (created on first use, removed at exit), for
// readers that take a path. The same name is rewritten for every input.
std::string ScratchPath(std::string_view name);
// Replaces the file's content with the bytes; ends the process when it cannot (a fuzz run
// without a writable temporary directory finds nothing).
void WriteScratchFile(const std::string& path, std::span<const std::uint8_t> data);

// The bytes as text, for readers of text.
inline std::string_view AsText(std::span<const std::uint8_t> data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}
