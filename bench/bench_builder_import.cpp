// links: builder_core
// Creating a mining file from a 1,000,000-line comma-delimited file of 20 numeric and 2 text
// columns (the same values as bench/make_import_csv.py writes): the whole-file scan and the
// records written as the rendering hands them over (the profile scan is not included; the whole
// process with it is bench/compare_import.sh); the same file read with quoted fields; and from
// the same values in fixed columns, where only the records are written. Reported as bytes of
// input per second. Then the numeric fields' parsing alone, as the writer reads each record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ClassBuilder/core/BuildLayout.h"
#include "ClassBuilder/core/BuildTokens.h"
#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/FieldScanner.h"
#include "ClassBuilder/core/ImportFlat.h"
#include "ClassBuilder/core/ImportJob.h"
#include "ClassBuilder/core/NumberText.h"
#include "classlib/base/Progress.h"
#include "classlib/base/SilentProgress.h"

namespace {

// Where an input file lives and its size: Dir is the shared temporary folder, Raw the file's full
// path, Bytes its size, which the creation benchmarks report as bytes processed.
struct Input {
    std::filesystem::path Dir;
    std::string Raw;
    std::uint64_t Bytes = 0;
};

// The delimited file with every field right-aligned in a column as wide as its widest value.
const Input& FixedFile();

const Input& RawFile() {
    // Built once, on the first call, by the static initialiser; later calls and FixedFile reuse
    // the same file.
    static const Input input = [] {
        Input in;
        in.Dir = std::filesystem::temp_directory_path() / "kolvane-bench-import";
        std::filesystem::create_directories(in.Dir);
        in.Raw = (in.Dir / "raw.csv").string();
        std::FILE* f = std::fopen(in.Raw.c_str(), "wb");
        // A linear congruential generator with a fixed seed, so every run writes the same file;
        // the shift and mask keep 15 bits, values 0 to 32767.
        std::uint32_t state = 1;
        auto next = [&state] {
            state = state * 214013u + 2531011u;
            return (state >> 16) & 0x7FFF;
        };
        const char* regions[] = {"North", "East", "South", "West", "Central"};
        char line[512];
        // Each line has 10 integer fields, 10 decimal fields, a region and a customer name, at
        // most 162 bytes (60 + 80 + "Central," + "Customer32767" and newline), well inside line.
        for (int i = 0; i < 1000000; ++i) {
            int n = 0;
            for (int c = 0; c < 10; ++c)
                n += std::snprintf(line + n, 32, "%u,", next() % 100000);
            for (int c = 0; c < 10; ++c) {
                // Always two places: %02u writes 5 as "05", so 12 and 5 give "12.05".
                n += std::snprintf(line + n, 32, "%u.%02u,", next() % 10000, next() % 100);
            }
            n += std::snprintf(line + n, 64, "%s,Customer%u\n", regions[next() % 5], next());
            std::fwrite(line, 1, static_cast<std::size_t>(n), f);
        }
        std::fclose(f);
        // Taken from the file itself, so it counts the newlines too.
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
    // Parsed once before the loop, so only the job's work is timed.
    builder.ParseTry();
    const std::string out = (in.Dir / "out.ydf").string();
    SilentProgress progress;
    for (auto _ : state) {
        // A fresh job each pass from the same builder, overwriting the same out.ydf; any non-zero
        // result marks the benchmark as failed.
        ImportJob job(builder);
        if (job.WriteMiningFile(out, &progress) != 0)
            state.SkipWithError("import failed");
    }
    // Input bytes times passes; with Iterations(3) that is three times the file's size over the
    // measured time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.Bytes));
    state.counters["input_MB"] = double(in.Bytes) / 1e6;
}

void BM_CreateMiningFileFromDelimited(benchmark::State& state) {
    CreateMiningFile(state, RawFile(), false);
}
// Three passes only, each creating the file from a million lines.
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
        // One width per field, 22 in all: 5 for the integers (below 100000), 7 for the decimals
        // (at most 9999.99) and the region, 18 for the customer name.
        const int widths[] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 18};
        char line[512];
        // fgets keeps the newline; the field scan stops there, and a newline is written afresh
        // below.
        while (std::fgets(line, sizeof line, from)) {
            std::string out;
            const char* p = line;
            for (const int width : widths) {
                const char* end = p;
                while (*end != ',' && *end != '\n' && *end != 0)
                    ++end;
                // Blanks up to width + 1, so every field has at least one leading blank: "42" in a
                // width of 5 gets 4 blanks, making 6 characters.
                out.append(std::size_t(width + 1) - std::size_t(end - p), ' ');
                out.append(p, std::size_t(end - p));
                // The last field ends at the newline, where p stays.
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
    // The delimited file read whole into memory once; the views below point into it, so it is
    // static as they are.
    static const std::string text = [] {
        std::ifstream in(RawFile().Raw, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    static const std::vector<std::string_view> lines = [] {
        std::vector<std::string_view> all;
        for (std::size_t pos = 0; pos < text.size();) {
            // find gives npos when no newline is left; min turns that into the text's end, so a
            // last line without one is still kept.
            const std::size_t end = std::min(text.find('\n', pos), text.size());
            all.emplace_back(text.data() + pos, end - pos);
            // Skips the newline; after the final one pos equals the size and the loop ends without
            // an empty line.
            pos = end + 1;
        }
        return all;
    }();
    return lines;
}

// Bytes per second, and the time per line.
void SetLineRates(benchmark::State& state, std::size_t lines, std::uint64_t bytes) {
    // bytes is already the total over all passes, so it is not multiplied by iterations here.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    // Lines over all passes as a rate, then inverted: the report shows the time per line rather
    // than lines per second.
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
            // Uses the last field so the scan's work can't be optimised away.
            benchmark::DoNotOptimize(scanner.Fields().back());
            // The + 1 counts the newline the line split dropped, matching the file's size per
            // pass.
            bytes += line.size() + 1;
        }
    }
    SetLineRates(state, lines.size(), bytes);
}

// The whole-file scan's way: widths and types straight into the columns' tally.
void FieldTally(benchmark::State& state, const FieldScanner::Variant& variant) {
    const std::vector<std::string_view>& lines = DelimitedLines();
    FieldScanner scanner(variant);
    // Column tallies sized MAX_TOK_LENGTH and zeroed once; they are not reset between lines or
    // passes.
    std::vector<std::int32_t> widths(MAX_TOK_LENGTH, 0);
    std::vector<std::uint8_t> types(MAX_TOK_LENGTH, 0);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string_view line : lines) {
            if (scanner.Tally(line, ',', MAX_TOK_LENGTH - 1, widths.data(), types.data()) ==
                FieldScanner::Refused)
                state.SkipWithError("a line was refused");
            bytes += line.size() + 1;
        }
        // After each pass, so the tallies count as used.
        benchmark::DoNotOptimize(widths.data());
        benchmark::DoNotOptimize(types.data());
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
            // Each call reads one field from the rest of the line; the result, while set, is how
            // far to move pos, and the loop stops when it is empty.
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

// Runs during static initialisation, before BENCHMARK_MAIN's main, registering names such as
// BM_FieldScan/<variant>/types; the bool exists only to run this.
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
        // The tally always records types, so it is registered once, under /tally, in the pass with
        // types.
        if (withTypes) {
            for (const FieldScanner::Variant& variant : FieldScanner::SupportedVariants()) {
                benchmark::RegisterBenchmark(
                    ("BM_FieldScan/" + std::string(variant.Name) + "/tally").c_str(), FieldTally,
                    variant)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(1.0);
            }
        }
        benchmark::RegisterBenchmark(("BM_FieldScan/token_reader" + kind).c_str(),
                                     FieldScanByTokenReader, withTypes)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    return true;
}();

// Numbers as fields hold them. usual: the values of the file above (integers below 100000,
// decimals with 2 places); long: 10-digit integers and decimals of 8 + 7 digits.
struct NumberTexts {
    std::vector<std::string> Integers;
    std::vector<std::string> Decimals;
    std::uint64_t Bytes = 0;
};

NumberTexts MakeNumberTexts(bool usual) {
    NumberTexts n;
    // The same generator and seed as RawFile, so usual texts have the file's ranges though not its
    // exact sequence of values.
    std::uint32_t state = 1;
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
    };
    char text[64];
    for (int i = 0; i < 1000000; ++i) {
        if (usual)
            std::snprintf(text, sizeof text, "%u", next() % 100000);
        else
            std::snprintf(text, sizeof text, "%u%05u", 10000 + next(), next());
        n.Integers.push_back(text);
        if (usual) {
            std::snprintf(text, sizeof text, "%u.%02u", next() % 10000, next() % 100);
        } else {
            // An integer part from 1000 plus a value and a 4-digit padded value, a fraction of 3 +
            // 4 padded digits; 7, 42, 5 and 6 give "10070042.0050006".
            std::snprintf(text, sizeof text, "%u%04u.%03u%04u", 1000 + next(), next() % 10000,
                          next() % 1000, next() % 10000);
        }
        n.Decimals.push_back(text);
        // Text bytes only, without separators or padding, so every number benchmark reports the
        // same bytes.
        n.Bytes += n.Integers.back().size() + n.Decimals.back().size();
    }
    return n;
}

const NumberTexts& Numbers(bool usual) {
    // Both sets are built on the first call, whichever one is asked for.
    static const NumberTexts usualTexts = MakeNumberTexts(true);
    static const NumberTexts longTexts = MakeNumberTexts(false);
    return usual ? usualTexts : longTexts;
}

// The texts alone, as the delimited input hands them over.
void ParseNumbers(benchmark::State& state, const NumberTexts& n) {
    for (auto _ : state) {
        // A record's fields in turn: 10 integers, then 10 decimals.
        for (std::size_t i = 0; i + 10 <= n.Integers.size(); i += 10) {
            for (std::size_t c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(IsIntegerText(n.Integers[i + c]));
            for (std::size_t c = 0; c < 10; ++c) {
                double value = 0;
                benchmark::DoNotOptimize(ParseRealText(n.Decimals[i + c], value, 0));
                benchmark::DoNotOptimize(value);
            }
        }
    }
    // Two texts, an integer and a decimal, per index.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n.Integers.size() * 2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n.Bytes));
}

void BM_ParseUsualNumbers(benchmark::State& state) {
    ParseNumbers(state, Numbers(true));
}
BENCHMARK(BM_ParseUsualNumbers)->Unit(benchmark::kMillisecond);

void BM_ParseLongNumbers(benchmark::State& state) {
    ParseNumbers(state, Numbers(false));
}
BENCHMARK(BM_ParseLongNumbers)->Unit(benchmark::kMillisecond);

// The texts as the import in pieces reads them: side by side in one buffer, each read with
// the bytes after it at hand.
void ReadNumbersInBuffer(benchmark::State& state, const NumberTexts& n) {
    std::string buffer;
    std::vector<std::pair<std::size_t, std::size_t>> integers;
    std::vector<std::pair<std::size_t, std::size_t>> decimals;
    for (std::size_t i = 0; i < n.Integers.size(); ++i) {
        integers.emplace_back(buffer.size(), n.Integers[i].size());
        // Each text is followed by a comma, as a field in a delimited line is by its separator.
        buffer += n.Integers[i] + ',';
        decimals.emplace_back(buffer.size(), n.Decimals[i].size());
        buffer += n.Decimals[i] + ',';
    }
    // The buffer's end, handed to every read as the limit of the bytes after the field.
    const char* end = buffer.data() + buffer.size();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 10 <= integers.size(); i += 10) {
            for (std::size_t c = 0; c < 10; ++c) {
                std::int32_t value = 0;
                const auto [at, size] = integers[i + c];
                benchmark::DoNotOptimize(
                    IntegerFieldValue(std::string_view(buffer.data() + at, size), value, end));
                benchmark::DoNotOptimize(value);
            }
            for (std::size_t c = 0; c < 10; ++c) {
                double value = 0;
                const auto [at, size] = decimals[i + c];
                benchmark::DoNotOptimize(
                    RealFieldValue(std::string_view(buffer.data() + at, size), value, 0, end));
                benchmark::DoNotOptimize(value);
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n.Integers.size() * 2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n.Bytes));
}

void BM_ReadUsualNumbersInBuffer(benchmark::State& state) {
    ReadNumbersInBuffer(state, Numbers(true));
}
BENCHMARK(BM_ReadUsualNumbersInBuffer)->Unit(benchmark::kMillisecond);

// The same numbers through the writer's getters, 10 integers and 10 decimals a line, each
// right-aligned in its own columns (blanks before every value).
void ReadNumberFields(benchmark::State& state, const NumberTexts& n, int width) {
    BuildLayout layout;
    for (int c = 0; c < 20; ++c) {
        // Variables are filled in order, VariableCount counting each one added.
        BuildVariable& v = layout.Variables[static_cast<std::size_t>(layout.VariableCount++)];
        v.Type = c < 10 ? TYPE_INTEGER : TYPE_DECIMAL;
        // Column c covers c * width up to (c + 1) * width; with width 8, column 3 is bytes 24 to
        // 32.
        v.BeginOffset = c * width;
        v.EndOffset = (c + 1) * width;
    }
    std::vector<std::string> lines;
    const auto field = [width](const std::string& text) {
        // Right-aligned to width with blanks in front; the text must not be longer than width.
        return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
    };
    for (std::size_t i = 0; i + 10 <= n.Integers.size(); i += 10) {
        std::string line;
        for (std::size_t c = 0; c < 10; ++c)
            line += field(n.Integers[i + c]);
        for (std::size_t c = 0; c < 10; ++c)
            line += field(n.Decimals[i + c]);
        lines.push_back(std::move(line));
    }
    ImportFlat flat("unused.ydf", layout, "unused.txt");
    for (auto _ : state) {
        for (const std::string& line : lines) {
            // Each line is set before its 20 fields are read; status is not inspected.
            flat.SetCurrentLine(line);
            char status = 0;
            for (int k = 0; k < 10; ++k)
                benchmark::DoNotOptimize(flat.GetIntField(k, status));
            for (int k = 10; k < 20; ++k)
                benchmark::DoNotOptimize(flat.GetRealField(k, status));
        }
    }
    // 20 fields a line; the bytes are the texts' own, without the padding blanks.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size() * 20));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n.Bytes));
}

void BM_ReadUsualNumberFields(benchmark::State& state) {
    // Width 8 is one more than the longest usual text, 9999.99.
    ReadNumberFields(state, Numbers(true), 8);
}
BENCHMARK(BM_ReadUsualNumberFields)->Unit(benchmark::kMillisecond);

void BM_ReadLongNumberFields(benchmark::State& state) {
    // Width 20 holds the long decimals of up to 17 characters with blanks in front.
    ReadNumberFields(state, Numbers(false), 20);
}
BENCHMARK(BM_ReadLongNumberFields)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs both the macro-registered benchmarks and those registered by
// FieldScansRegistered.
BENCHMARK_MAIN();
