// links: kvmine_lib classlib_training
// The batch tool's long steps on 200,000 customer records shaped like the demo data: building
// the mining file (record writing and the base scan), one epoch of training a 10 x 10 and a
// 20 x 20 map on five mining variables (with the assignment pass, the cell study and the
// segmentation), and writing one segment out. The raw file and the mining file are made once
// in the temporary directory. Rates are records per second of the measuring thread's CPU time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "classlib/base/CollectedMessages.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/training/MapTrainer.h"
#include "tools/kvmine/MiningBuild.h"
#include "tools/kvmine/MiningSelection.h"
#include "tools/kvmine/SegmentExport.h"

namespace {

constexpr int Records = 200000;

// The notes the steps leave ("File Has Been Updated/Created") are kept, not printed.
CollectedMessages Quiet;

std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("bench_kvmine_" + name)).string();
}

// Fixed columns as in the demo layout: id, age, income, spend, visits, tenure, region.
const std::string& RawFile() {
    static const std::string path = [] {
        const std::string raw = TempFile("road.dat");
        const std::string mdf = TempFile("road.mdf");
        std::FILE* f = std::fopen(raw.c_str(), "w");
        if (!f)
            std::abort();
        static const char* regions[] = {"North", "South", "East", "West", "Central"};
        unsigned state = 7;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double(state >> 8) / 16777216.0;
        };
        for (int i = 1; i <= Records; ++i) {
            const int g = int(next() * 5) % 5;
            std::fprintf(f, "%8d%4d%12.2f%12.2f%6d%8.1f  %-10s\n", i, 20 + 10 * g + int(next() * 8),
                         10000.0 + 20000.0 * g + 5000.0 * next(), 500.0 + 900.0 * g * next(),
                         int(5 + 3 * g * next()), 20.0 * next(), regions[g]);
        }
        std::fclose(f);
        f = std::fopen(mdf.c_str(), "w");
        std::fputs(
            "7\nCustomerId 0 0 0 8 \"id\"\nAge 0 0 8 12 \"age\"\nIncome 2 0 12 24 \"\"\n"
            "Spend 2 0 24 36 \"\"\nVisits 0 0 36 42 \"\"\nTenure 2 0 42 50 \"\"\n"
            "Region 1 0 52 62 \"\"\n",
            f);
        std::fclose(f);
        return raw;
    }();
    return path;
}

MiningBuild::Settings BuildSettings(const std::string& out) {
    MiningBuild::Settings s;
    s.RawFile = RawFile();
    s.MiningFile = out;
    s.LayoutFile = TempFile("road.mdf");
    return s;
}

const std::string& MiningFile() {
    static const std::string path = [] {
        const std::string ydf = TempFile("road.ydf");
        MiningBuild::Run(BuildSettings(ydf), nullptr);
        MiningSelection::Select(ydf, {"Age", "Income", "Spend", "Visits", "Tenure"});
        return ydf;
    }();
    return path;
}

void BM_Build(benchmark::State& state) {
    const std::string out = TempFile("build.ydf");
    for (auto _ : state)
        MiningBuild::Run(BuildSettings(out), nullptr);
    std::filesystem::remove(out);
    state.counters["records/s"] = benchmark::Counter(double(Records) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

// What kvmine train does: open the file, read its mining variables, train and write the .bvf.
void Train(const MapTrainer::Settings& s) {
    BdfFile file(MiningFile());
    MapTrainer::Summary summary;
    if (file.Open() != 0 ||
        !MapTrainer::Run(file, MiningVariables::Read(file, *file.GetProfile()), s, nullptr, summary)
             .Ok())
        std::abort();
}

void BM_TrainOneEpoch(benchmark::State& state) {
    MapTrainer::Settings s;
    s.VisFile = TempFile("road.bvf");
    s.Side = int(state.range(0));
    s.Epochs = 1;
    s.Segments = 6;
    for (auto _ : state)
        Train(s);
    state.counters["records/s"] = benchmark::Counter(double(Records) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrainOneEpoch)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ExportSegment(benchmark::State& state) {
    MapTrainer::Settings s;
    s.VisFile = TempFile("export.bvf");
    s.Side = 10;
    s.Epochs = 1;
    s.Segments = 6;
    Train(s);
    SegmentExport::Settings e;
    e.VisFile = s.VisFile;
    e.Segment = 1;
    e.Output = TempFile("segment.txt");
    for (auto _ : state)
        SegmentExport::Run(e, nullptr);
    state.counters["records/s"] = benchmark::Counter(double(Records) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportSegment)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
