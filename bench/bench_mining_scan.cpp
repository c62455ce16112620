// links: classlib_mining
// The base profile scan (both passes) of 1,000,000 records of 20 reals and 2 character
// variables, with no pause between progress updates. The file is written once into the
// temporary directory and stays in the page cache. Times are wall-clock: with two threads the
// work is shared, so the measuring thread's CPU time would tell too little; "cpu_ms" is the
// whole process's CPU time per scan, both threads and the kernel's copies included.
// KOLVANE_SCAN_FILE=path scans that mining file instead (one `kvmine build` made, for instance).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "classlib/base/Options.h"
#include "classlib/base/Progress.h"
#include "classlib/base/SilentProgress.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/ProfileScan.h"

namespace {

constexpr int Records = 1000000;
constexpr int Reals = 20;
constexpr int Texts = 2;

const std::string& BenchFile() {
    static const std::string path = [] {
        if (const char* given = std::getenv("KOLVANE_SCAN_FILE"))
            return std::string(given);
        std::string p = (std::filesystem::temp_directory_path() / "bench_mining_scan.ydf").string();
        {
            // A file left by an earlier run is used again when it is whole.
            BdfFile old(p);
            if (old.Open() == 0 && old.GetProfile()->GetLineCount() == Records)
                return p;
        }
        Profile profile;
        profile.CreateEntries(Reals + Texts + 1);
        for (int i = 0; i < Reals + Texts; ++i) {
            profile.Entry(i).Type = i < Reals ? 'R' : 'C';
            profile.Entry(i).Length = 8;  // the texts; LayOutRecord sets the reals' width
            profile.Entry(i).Name = "v" + std::to_string(i);
        }
        profile.Entry(Reals + Texts).Type = 'I';
        profile.Entry(Reals + Texts).Name = "Cluster";
        BdfWriter::LayOutRecord(profile);
        BdfWriter writer;
        if (writer.Create(p) != 0)
            std::abort();
        unsigned state = 1;
        for (int r = 0; r < Records; ++r) {
            writer.BeginRecord();
            for (int i = 0; i < Reals; ++i) {
                state = state * 214013u + 2531011u;
                writer.PutReal(double((state >> 16) & 0x7FFF) / 100.0 + i, 'G');
            }
            for (int t = 0; t < Texts; ++t)
                writer.PutChar("city" + std::to_string((r * (t + 3)) % 30), 8, 'G');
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

void BM_BaseScan(benchmark::State& state) {
    BdfFile file(BenchFile());
    SilentProgress progress;
    int records = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.Close();
        if (file.Open() != 0)
            std::abort();  // fresh statistics from the file's profile
        Profile* profile = file.GetProfile();
        state.ResumeTiming();
        const std::clock_t start = std::clock();
        if (ProfileScan(*profile, file, 'B', &progress, int(state.range(0))).CreateProfile() != 0)
            std::abort();
        cpuSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
        records = profile->GetLineCount();
    }
    state.counters["records/s"] = benchmark::Counter(double(records) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}
// The argument is the thread count: the calling thread alone, or with the summing thread.
BENCHMARK(BM_BaseScan)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
