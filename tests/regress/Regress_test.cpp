// Replays, through the fuzz targets' own bodies, every input a fuzzer found a fault with
// (tests/regress/<reader>/) and every seed of the fuzz corpora (fuzz/corpus/<reader>/). An
// input passes when its reader neither crashes nor trips a sanitizer nor breaks one of the
// invariants the body checks; a condition the suite declares fatal is a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const fs::path RegressDir = fs::path(KOLVANE_SOURCE_DIR) / "tests/regress";
const fs::path CorpusDir = fs::path(KOLVANE_SOURCE_DIR) / "fuzz/corpus";

std::vector<std::string> ReaderNames() {
    std::vector<std::string> names;
    for (const auto& [name, body] : RegisteredFuzzBodies())
        names.push_back(name);
    return names;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class ReaderReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(ReaderReplay, KeptFindingsAndSeedsPass) {
    Sandbox sandbox;
    const FuzzBody body = RegisteredFuzzBodies().at(GetParam());
    const std::vector<fs::path> seeds = FilesIn(CorpusDir / GetParam());
    EXPECT_FALSE(seeds.empty()) << "no seed corpus for " << GetParam();
    std::vector<fs::path> inputs = FilesIn(RegressDir / GetParam());
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<std::uint8_t> bytes = ReadFileBytes(input.string());
        body(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, ReaderReplay, ::testing::ValuesIn(ReaderNames()),
                         [](const auto& info) { return info.param; });

// A kept input whose reader is no longer replayed would silently stop guarding its fix.
TEST(Regress, EveryKeptFindingHasItsReader) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(RegressDir, ec)) {
        if (!entry.is_directory())
            continue;
        const std::string reader = entry.path().filename().string();
        EXPECT_TRUE(RegisteredFuzzBodies().count(reader) == 1)
            << "tests/regress/" << reader << " names no fuzz body";
    }
}

}  // namespace
