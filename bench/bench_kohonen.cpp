// links: classlib_kohonen
// Kohonen training on a 30 x 30 map with 20 inputs: one training step (the record through the
// input layer, the best-fit search and the neighbourhood update) at the first and the last
// radius of a run, the search alone, and a full epoch of 100,000 records with the radius
// shrinking from 7 to 1. Reported as steps (records) per second.
//
// Run with "--compare ..." it is instead the Kolvane side of bench/compare_som.sh:
//   --compare generate DATA          writes the comparison data (100,000 x 20 doubles)
//   --compare train DATA CODES       trains one epoch, prints steps/s, writes the codebook
//   --compare mse DATA CODES         mean squared distance of the records to their best cell
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "classlib/kohonen/Network.h"

namespace {

constexpr int Side = 30;
constexpr int Inputs = 20;
constexpr int EpochRecords = 100000;

// Records of Inputs values in 0..1 around a few cluster centres, the same on every run.
std::vector<double> MakeRecords(int count) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> centre(0.1, 0.9);
    std::normal_distribution<double> spread(0.0, 0.08);
    constexpr int Clusters = 12;
    std::vector<double> centres(Clusters * Inputs);
    for (double& c : centres)
        c = centre(random);
    std::uniform_int_distribution<int> pick(0, Clusters - 1);
    std::vector<double> records(static_cast<std::size_t>(count) * Inputs);
    for (int r = 0; r < count; ++r) {
        const int cluster = pick(random);
        for (int i = 0; i < Inputs; ++i) {
            const double v =
                centres[static_cast<std::size_t>(cluster * Inputs + i)] + spread(random);
            records[static_cast<std::size_t>(r) * Inputs + i] = std::clamp(v, 0.0, 1.0);
        }
    }
    return records;
}

// An "Input" layer feeding a side x side "Kohonen" map with random initial weights.
std::unique_ptr<Network> MakeMap(int steps) {
    auto net = std::make_unique<Network>();
    net->AddLayer("Input")->CreateNeurons(0, Inputs);
    Layer* map = net->AddLayer("Kohonen");
    map->CreateNeurons(KOHONEN_LAYER, Side * Side);
    map->SetMatrixInfo(Side, Side);
    for (int n = 0; n < Side * Side; ++n) {
        for (int i = 0; i < Inputs; ++i)
            map->GetNeuron(n)->MakeConnection("Input", i, "Kohonen", n);
    }
    net->LinkLayers();
    map->SetWeightType("RANDOM");
    map->InitWeights();
    map->SetLayerOption("TOTALITERATIONS", std::to_string(steps));
    // The radius (7 for 900 cells) loses one every NeighborCount + 1 steps, reaching 1 for
    // the last seventh of the run.
    map->SetLayerOption("NEIGHBORCOUNT", std::to_string(steps / map->GetNeighborhood() - 1));
    return net;
}

struct Trainer {
    Network& Net;
    Layer& InputLayer;
    Layer& Map;

    explicit Trainer(Network& net)
        : Net(net), InputLayer(*net.FindLayer("Input")), Map(*net.FindLayer("Kohonen")) {}

    int Search(const double* record) {
        for (int i = 0; i < Inputs; ++i)
            InputLayer.GetNeuron(i)->AcceptInput(record[i]);
        Net.UpdateInputs();
        Net.CalculateNet();
        Net.CalculateOutput();
        return Map.SelectBestFit();
    }

    void Step(const double* record) {
        Search(record);
        Map.Train();
    }
};

const std::vector<double>& BenchRecords() {
    static const std::vector<double> records = MakeRecords(EpochRecords);
    return records;
}

void TrainingStep(benchmark::State& state) {
    const std::vector<double>& records = BenchRecords();
    auto net = MakeMap(std::numeric_limits<int>::max());
    Trainer trainer(*net);
    trainer.Map.SetLayerOption("NEIGHBORHOOD", std::to_string(state.range(0)));
    trainer.Map.SetLayerOption("NEIGHBORCOUNT", std::to_string(std::numeric_limits<int>::max()));
    std::size_t r = 0;
    for (auto _ : state) {
        trainer.Step(records.data() + r * Inputs);
        r = (r + 1) % EpochRecords;
    }
    benchmark::DoNotOptimize(trainer.Map.GetNeuron(0)->GetWeight(0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TrainingStep)->ArgName("radius")->Arg(7)->Arg(1);

void BestFitSearch(benchmark::State& state) {
    const std::vector<double>& records = BenchRecords();
    auto net = MakeMap(EpochRecords);
    Trainer trainer(*net);
    std::size_t r = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(trainer.Search(records.data() + r * Inputs));
        r = (r + 1) % EpochRecords;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BestFitSearch);

void Epoch(benchmark::State& state) {
    const std::vector<double>& records = BenchRecords();
    for (auto _ : state) {
        state.PauseTiming();
        auto net = MakeMap(EpochRecords);
        Trainer trainer(*net);
        state.ResumeTiming();
        for (int r = 0; r < EpochRecords; ++r)
            trainer.Step(records.data() + r * Inputs);
        benchmark::DoNotOptimize(trainer.Map.GetNeuron(0)->GetWeight(0));
    }
    state.SetItemsProcessed(state.iterations() * EpochRecords);
}
BENCHMARK(Epoch)->Unit(benchmark::kMillisecond);

// ---- the comparison with another SOM implementation (bench/compare_som.sh) ----

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool WriteDoubles(const std::string& path, const std::vector<double>& values) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(values.data(), sizeof(double), values.size(), f) == values.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadDoubles(const std::string& path, std::vector<double>& values) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    values.clear();
    double buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, sizeof(double), 4096, f)) > 0) {
        values.insert(values.end(), buffer, buffer + n);
    }
    std::fclose(f);
    return true;
}

int CompareMain(int argc, char** argv) {
    const std::string task = argc > 2 ? argv[2] : "";
    if (task == "generate" && argc == 4) {
        return WriteDoubles(argv[3], MakeRecords(EpochRecords)) ? 0 : 1;
    }
    std::vector<double> records;
    if (argc != 5 || !ReadDoubles(argv[3], records) || records.size() % Inputs != 0) {
        std::fprintf(stderr,
                     "usage: --compare generate DATA | train DATA CODES | mse DATA CODES\n");
        return 2;
    }
    const int count = static_cast<int>(records.size() / Inputs);
    if (task == "train") {
        auto net = MakeMap(count);
        Trainer trainer(*net);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        for (int r = 0; r < count; ++r)
            trainer.Step(records.data() + static_cast<std::size_t>(r) * Inputs);
        const double cpu = CpuSeconds() - cpuStart;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Records per second by the wall clock and by the process's CPU time.
        std::printf("%.0f %.0f\n", count / seconds, count / cpu);
        std::vector<double> codes;
        for (int n = 0; n < Side * Side; ++n) {
            for (int i = 0; i < Inputs; ++i)
                codes.push_back(trainer.Map.GetNeuron(n)->GetWeight(i));
        }
        return WriteDoubles(argv[4], codes) ? 0 : 1;
    }
    if (task == "mse") {
        std::vector<double> codes;
        if (!ReadDoubles(argv[4], codes) || codes.size() % Inputs != 0 || codes.empty())
            return 1;
        const std::size_t cells = codes.size() / Inputs;
        double total = 0.0;
        for (int r = 0; r < count; ++r) {
            const double* x = records.data() + static_cast<std::size_t>(r) * Inputs;
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t c = 0; c < cells; ++c) {
                double d2 = 0.0;
                for (int i = 0; i < Inputs; ++i) {
                    const double d = codes[c * Inputs + static_cast<std::size_t>(i)] - x[i];
                    d2 += d * d;
                }
                best = std::min(best, d2);
            }
            total += best;
        }
        std::printf("%.6f\n", total / count);
        return 0;
    }
    std::fprintf(stderr, "unknown task: %s\n", task.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--compare") == 0)
        return CompareMain(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
