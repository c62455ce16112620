// links: builder_core
// Creating a mining file from a 1,000,000-line comma-delimited file of 20 numeric and 2 text
// columns (the same values as bench/make_import_csv.py writes): the whole-file scan and the
// records written as the rendering hands them over (the profile scan is not included; the whole
// process with it is bench/compare_import.sh); the same file read with quoted fields; and from
// the same values in fixed columns, where only the records are written. Reported as bytes of
// input per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/FieldScanner.h"
#include "ClassBuilder/core/ImportJob.h"
#include "classlib/base/Progress.h"
#include "classlib/base/SilentProgress.h"

namespace {

struct Input {
    std::filesystem::path Dir;
    std::string Raw;
    std::uint64_t Bytes = 0;
};

// The delimited file with every field right-aligned in a column as wide as its widest value.
const Input& FixedFile();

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

// The creation from in, repeated; the layout is the one the sample gives.
void CreateMiningFile(benchmark::State& state, const Input& in, bool fixedMode,
                      QuotedFieldsChoice quoting = QuotedFieldsChoice::Automatic) {
    Builder builder;
    builder.DataFileName = in.Raw;
    builder.Layout.FixedMode = fixedMode;
    builder.Quoting = quoting;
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

void BM_CreateMiningFileFromDelimited(benchmark::State& state) {
    CreateMiningFile(state, RawFile(), false);
}
BENCHMARK(BM_CreateMiningFileFromDelimited)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateMiningFileFromQuotedFields(benchmark::State& state) {
    CreateMiningFile(state, RawFile(), false, QuotedFieldsChoice::On);
}
BENCHMARK(BM_CreateMiningFileFromQuotedFields)->Unit(benchmark::kMillisecond)->Iterations(3);

const Input& FixedFile() {
    static const Input input = [] {
        const Input& delimited = RawFile();
        Input in;
        in.Dir = delimited.Dir;
        in.Raw = (in.Dir / "raw.txt").string();
        std::FILE* from = std::fopen(delimited.Raw.c_str(), "rb");
        std::FILE* to = std::fopen(in.Raw.c_str(), "wb");
        const int widths[] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 18};
        char line[512];
        while (std::fgets(line, sizeof line, from)) {
            std::string out;
            const char* p = line;
            for (const int width : widths) {
                const char* end = p;
                while (*end != ',' && *end != '\n' && *end != 0)
                    ++end;
                out.append(std::size_t(width + 1) - std::size_t(end - p), ' ');
                out.append(p, std::size_t(end - p));
                p = *end == ',' ? end + 1 : end;
            }
            out.push_back('\n');
            std::fwrite(out.data(), 1, out.size(), to);
        }
        std::fclose(from);
        std::fclose(to);
        in.Bytes = std::filesystem::file_size(in.Raw);
        return in;
    }();
    return input;
}

void BM_CreateMiningFileFromFixed(benchmark::State& state) {
    CreateMiningFile(state, FixedFile(), true);
}
BENCHMARK(BM_CreateMiningFileFromFixed)->Unit(benchmark::kMillisecond)->Iterations(3);

// The field scan of the whole-file scans alone, over the lines of the delimited file in memory:
// with types (the scan that lays out the columns) and without (the one that hands the records
// over), for every variant this processor runs, beside the field-by-field token reader and
// DetectType whose results it gives.
const std::vector<std::string_view>& DelimitedLines() {
    static const std::string text = [] {
        std::ifstream in(RawFile().Raw, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> all;
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t end = std::min(text.find('\n', pos), text.size());
            all.emplace_back(text.data() + pos, end - pos);
            pos = end + 1;
        }
        return all;
    }();
    return lines;
}

// Bytes per second, and the time per line.
void SetLineRates(benchmark::State& state, std::size_t lines, std::uint64_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["per_line"] =
        benchmark::Counter(double(state.iterations() * lines),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FieldScan(benchmark::State& state, const FieldScanner::Variant& variant, bool withTypes) {
    const std::vector<std::string_view>& lines = DelimitedLines();
    FieldScanner scanner(variant);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string_view line : lines) {
            if (!scanner.Scan(line, ',', MAX_TOK_LENGTH - 1, withTypes))
                state.SkipWithError("a line was refused");
            benchmark::DoNotOptimize(scanner.Fields().back());
            bytes += line.size() + 1;
        }
    }
    SetLineRates(state, lines.size(), bytes);
}

void FieldScanByTokenReader(benchmark::State& state, bool withTypes) {
    const std::vector<std::string_view>& lines = DelimitedLines();
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string_view line : lines) {
            std::size_t pos = 0;
            std::string_view field;
            while (auto next =
                       GetDelimitedToken(line.substr(pos), ',', field, MAX_TOK_LENGTH - 1)) {
                pos += *next;
                benchmark::DoNotOptimize(field);
                if (withTypes)
                    benchmark::DoNotOptimize(DetectType(field));
            }
            bytes += line.size() + 1;
        }
    }
    SetLineRates(state, lines.size(), bytes);
}

const bool FieldScansRegistered = [] {
    for (const bool withTypes : {true, false}) {
        const std::string kind = withTypes ? "/types" : "/fields";
        for (const FieldScanner::Variant& variant : FieldScanner::SupportedVariants()) {
            benchmark::RegisterBenchmark(
                ("BM_FieldScan/" + std::string(variant.Name) + kind).c_str(), FieldScan, variant,
                withTypes)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        }
        benchmark::RegisterBenchmark(("BM_FieldScan/token_reader" + kind).c_str(),
                                     FieldScanByTokenReader, withTypes)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
