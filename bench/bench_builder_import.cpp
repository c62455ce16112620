// links: builder_core
// Creating a mining file from a 1,000,000-line comma-delimited file of 20 numeric and 2 text
// columns: the whole-file scan, the intermediate file and the records (the profile scan is
// not included). Reported as bytes of input per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/ImportJob.h"
#include "classlib/base/Progress.h"
#include "classlib/base/SilentProgress.h"

namespace {

struct Input {
    std::filesystem::path Dir;
    std::string Raw;
    std::uint64_t Bytes = 0;
};

const Input& RawFile() {
    static const Input input = [] {
        Input in;
        in.Dir = std::filesystem::temp_directory_path() / "kolvane-bench-import";
        std::filesystem::create_directories(in.Dir);
        in.Raw = (in.Dir / "raw.csv").string();
        std::FILE* f = std::fopen(in.Raw.c_str(), "wb");
        std::uint32_t state = 1;
        auto next = [&state] {
            state = state * 214013u + 2531011u;
            return (state >> 16) & 0x7FFF;
        };
        const char* regions[] = {"North", "East", "South", "West", "Central"};
        char line[512];
        for (int i = 0; i < 1000000; ++i) {
            int n = 0;
            for (int c = 0; c < 10; ++c)
                n += std::snprintf(line + n, 32, "%u,", next() % 100000);
            for (int c = 0; c < 10; ++c) {
                n += std::snprintf(line + n, 32, "%u.%02u,", next() % 10000, next() % 100);
            }
            n += std::snprintf(line + n, 64, "%s,Customer%u\n", regions[next() % 5], next());
            std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        }
        std::fclose(f);
        in.Bytes = std::filesystem::file_size(in.Raw);
        return in;
    }();
    return input;
}

void BM_CreateMiningFileFromDelimited(benchmark::State& state) {
    const Input& in = RawFile();
    Builder builder;
    builder.DataFileName = in.Raw;
    builder.Layout.FixedMode = false;
    builder.ParseTry();
    const std::string out = (in.Dir / "out.ydf").string();
    SilentProgress progress;
    for (auto _ : state) {
        ImportJob job(builder);
        if (job.WriteMiningFile(out, &progress) != 0)
            state.SkipWithError("import failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.Bytes));
    state.counters["input_MB"] = double(in.Bytes) / 1e6;
}
BENCHMARK(BM_CreateMiningFileFromDelimited)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
