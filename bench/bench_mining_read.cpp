// links: classlib_mining
// Reading a mining file record by record with typed access to every value: 1,000,000 records
// of 20 reals (208-byte records). The file is written once into the temporary directory and
// stays in the page cache, so this measures the reader, not the disk. Rates are per second of
// the measuring thread's CPU time, so a busy machine does not distort them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "classlib/base/Options.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/BdfWriter.h"

namespace {

constexpr int Records = 1000000;
constexpr int Reals = 20;

const std::string& BenchFile() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "bench_mining_read.ydf").string();
        {
            // A file left by an earlier run is used again when it is whole.
            BdfFile old(p);
            if (old.Open() == 0 && old.GetProfile()->GetLineCount() == Records)
                return p;
        }
        Profile profile;
        profile.CreateEntries(Reals + 1);
        for (int i = 0; i < Reals; ++i) {
            profile.Entry(i).Type = 'R';
            profile.Entry(i).Name = "r" + std::to_string(i);
        }
        profile.Entry(Reals).Type = 'I';
        profile.Entry(Reals).Name = "Cluster";
        BdfWriter::LayOutRecord(profile);
        BdfWriter writer;
        if (writer.Create(p) != 0)
            std::abort();
        for (int r = 0; r < Records; ++r) {
            writer.BeginRecord();
            for (int i = 0; i < Reals; ++i)
                writer.PutReal(r * 0.25 + i, 'G');
            writer.PutInt(-1, 'G');
            if (writer.EndRecord() != 0)
                std::abort();
        }
        profile.SetLineCount(Records);
        if (writer.Finish(Options(), profile) != 0)
            std::abort();
        return p;
    }();
    return path;
}

void BM_ReadEveryValue(benchmark::State& state) {
    BdfFile file(BenchFile());
    if (file.Open() != 0)
        std::abort();
    const double bytes = double(Records) * file.GetRecordLength();
    for (auto _ : state) {
        file.Rewind();
        double sum = 0;
        char status = ' ';
        while (file.ReadNextLine(0) > 0)
            for (int i = 0; i < Reals; ++i)
                sum += file.GetReal(i, status);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records/s"] = benchmark::Counter(double(Records) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(bytes * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryValue)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
