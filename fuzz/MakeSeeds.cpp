// Writes the seed corpora of the fuzz targets into fuzz/corpus/<reader>/: a few small, valid
// inputs per reader, made from the demo files with the suite's own writers, so that the fuzzers
// start inside each format rather than having to discover its signatures.
//   make_fuzz_seeds <source dir> <corpus dir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Options.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/Profile.h"
#include "classlib/visual/VisFile.h"
#include "tests/visual/VisualFixtures.h"

namespace {

namespace fs = std::filesystem;

// Root that Put writes under; main sets it before any seed is made, and each seed becomes
// CorpusDir/<reader>/<name>.
fs::path CorpusDir;

void Put(const std::string& reader, const std::string& name, const std::string& bytes) {
    const fs::path dir = CorpusDir / reader;
    fs::create_directories(dir);
    // Writing a std::string sends all its bytes, zero bytes included, so binary seeds and a
    // leading '\0' selector survive; an existing file of that name is replaced.
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Stops at count lines or at the end of the text, whichever comes first; getline drops the '\n'
// but keeps a '\r' before it.
std::vector<std::string> Lines(const std::string& text, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; lines.size() < count && std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only spaces count as blank: '  42 ' gives '42', and an all-space or empty string gives an empty
// one.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The demo layout: name, type letter, begin and end column (as in data/demo.mdf).
struct DemoColumn {
    const char* Name;
    int Type;
    int Begin, End;
};
// Begin and End are half-open character offsets, so Age takes characters 8 to 11; the gap from 50
// to 52 is the two spaces the demo generator writes before the region.
const DemoColumn DemoColumns[] = {{"CustomerId", 'I', 0, 8}, {"Age", 'I', 8, 12},
                                  {"Income", 'R', 12, 24},   {"Spend", 'R', 24, 36},
                                  {"Visits", 'I', 36, 42},   {"Tenure", 'R', 42, 50},
                                  {"Region", 'C', 52, 62}};

// A small mining file of the first demo records, with a hand-filled profile (categories of
// Region, a few statistics, filters) and the explorer's "KohSel" options. Returns its bytes.
std::string DemoMiningFile(const std::vector<std::string>& raw, const fs::path& scratch) {
    Profile p;
    const int n = int(std::size(DemoColumns));
    // One entry per demo column plus a last one, entry n, for the Cluster ID written after each
    // record's columns.
    p.CreateEntries(n + 1);
    for (int i = 0; i < n; ++i) {
        ProfileEntry& e = p.Entry(i);
        e.Name = DemoColumns[i].Name;
        e.Type = DemoColumns[i].Type;
        // Only the character column gets a length, its width plus one: Region has 62 - 52 + 1 =
        // 11, while numeric entries keep 0.
        e.Length = e.Type == 'C' ? DemoColumns[i].End - DemoColumns[i].Begin + 1 : 0;
        e.Description = std::string("Demo column ") + e.Name;
    }
    ProfileEntry& cluster = p.Entry(n);
    cluster.Name = "Cluster";
    cluster.Description = "Cluster ID";
    cluster.Type = 'I';
    BdfWriter::LayOutRecord(p);
    p.SetDataFileName("/opt/kolvane/demo.dat");
    p.SetOriginalFileName("/opt/kolvane/demo.ydf");
    p.SetComments("fuzz seed");
    p.SetReference("seed");

    std::map<std::string, int> regions;
    BdfWriter w;
    // Any nonzero status from the writer, here, on a record or at the end, stops the program with
    // exit code 1.
    if (w.Create(scratch.string()) != 0)
        std::exit(1);
    int record = 0;
    for (const std::string& line : raw) {
        // Records 3, 10, 17, ... begin with 'D' instead of a blank, so the seeds carry both record
        // flags.
        w.BeginRecord(record % 7 == 3 ? 'D' : ' ');
        for (int i = 0; i < n; ++i) {
            const DemoColumn& c = DemoColumns[i];
            // A line that ends before a column starts gives an empty field, which is written with
            // status 'M'; atoi and atof then turn its empty text into 0.
            const std::string text =
                Trim(line.size() > std::size_t(c.Begin) ? line.substr(c.Begin, c.End - c.Begin)
                                                        : std::string());
            const char status = text.empty() ? 'M' : 'G';
            ProfileEntry& e = p.Entry(i);
            if (c.Type == 'I') {
                w.PutInt(std::atoi(text.c_str()), status);
            } else if (c.Type == 'R') {
                w.PutReal(std::atof(text.c_str()), status);
            } else {
                w.PutChar(text, e.Length, status);
                // emplace succeeds only for a region text not seen before, which then gets the
                // next index and its own node; the loop below counts the current record into it.
                if (!text.empty() && regions.emplace(text, int(regions.size())).second)
                    e.Categories.push_back({int(regions.size()) - 1, 0, 0, text});
                for (CategoryNode& node : e.Categories)
                    if (node.Text == text)
                        ++node.Count;
            }
            if (status == 'M')
                ++e.MissingCount;
            else
                ++e.BaseCount;
        }
        w.PutInt(record % 4, 'G');
        if (w.EndRecord() != 0)
            std::exit(1);
        ++record;
    }
    // The statistics are fixed made-up values, not computed from the records: means 10.5, 11.5,
    // ..., FilterBelowSwitch alternating 0 and 1, and action 'D' only on Income (i = 2), so both
    // settings appear.
    for (int i = 0; i < n; ++i) {
        ProfileEntry& e = p.Entry(i);
        e.CategoryCount = std::int32_t(e.Categories.size());
        e.BaseMean = 10.5 + i;
        e.BaseStdDev = 2.25;
        e.FilterBelow = 1;
        e.FilterBelowSwitch = i % 2;
        e.FilterAction = i == 2 ? 'D' : 'M';
        // k runs to PROFILE_BIN_COUNT inclusive, so the edges 0, 0.5, 1, ... fill one more slot
        // than the bin count.
        for (int k = 0; k <= PROFILE_BIN_COUNT; ++k)
            e.BinEdges[std::size_t(k)] = k * 0.5;
        // j runs to n inclusive so the Cluster entry gets a correlation too; the diagonal is 1 and
        // every other value 0.125.
        for (int j = 0; j <= n; ++j)
            e.Correlations[std::size_t(j)] = i == j ? 1.0 : 0.125;
    }
    p.SetLineCount(record);
    p.SetValidProfile(1);

    Options options;
    options.SetOption("KohSel", 0, "Age");
    options.SetOption("KohSel", 1, "Income");
    options.SetOption("KohSel", 2, "Spend");
    // Finish takes the options and the profile; the seed is the finished file read back from the
    // scratch path.
    if (w.Finish(options, p) != 0)
        std::exit(1);
    return ReadText(scratch);
}

std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::int32_t v = 0;
    ByteReader r({reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, 4});
    r.ReadInt32(v);
    return v;
}

void VisualSeeds(const std::string& profileBlock);

void MiningSeeds(const fs::path& source) {
    // Reads up to 40 lines but uses only the first 12, so the demo file needs at least 12 lines
    // for the range below.
    const std::vector<std::string> raw = Lines(ReadText(source / "data/demo.dat"), 40);
    const fs::path scratch = fs::temp_directory_path() / "kolvane-seed.ydf";
    const std::vector<std::string> few(raw.begin(), raw.begin() + 12);
    const std::string file = DemoMiningFile(few, scratch);
    Put("mining_file", "demo-12-records.ydf", file);
    // Reuses the scratch path, so this second writing replaces the first, whose bytes are already
    // kept in file.
    Put("mining_file", "demo-no-records.ydf", DemoMiningFile({}, scratch));
    fs::remove(scratch);

    // The blocks behind the records, for the block readers.
    const std::size_t options = 4 + std::size_t(Int32At(file, 0));
    Put("option_block", "demo.opt", file.substr(options, Options::BLOCK_BYTES));
    // A default Options written alone gives the empty-option seed; empty.prof below is made the
    // same way from a default Profile.
    Put("option_block", "empty.opt", [] {
        ByteWriter w;
        Options().WriteOptions(w);
        return w.Buffer();
    }());
    Put("profile_block", "demo.prof", file.substr(options + Options::BLOCK_BYTES));
    VisualSeeds(file.substr(options + Options::BLOCK_BYTES));
    Put("profile_block", "empty.prof", [] {
        ByteWriter w;
        Profile().WriteBinary(w);
        return w.Buffer();
    }());
}

// A visualization file of a 2 x 2 map over three mining variables of the demo profile, with a
// study of one record per cell, an automatic segmentation and a short error history; and its
// blocks alone for the block readers.
void VisualSeeds(const std::string& profileBlock) {
    constexpr int side = 2, inputs = 3, cells = side * side;
    VisFile file;
    file.LeadWord = 0x01020304;
    file.WordA = 77;
    file.WordB = -5;
    file.MiningFilePath = "/opt/kolvane/demo.ydf";
    file.MiningNames = {"Age", "Income", "Spend"};
    // Indexes 1 to 3 are Age, Income and Spend in the profile's entry order, the same variables as
    // KohSel above.
    file.MiningIndexes = {1, 2, 3};

    file.TheProfile = std::make_unique<Profile>();
    ByteReader profileReader(
        {reinterpret_cast<const std::uint8_t*>(profileBlock.data()), profileBlock.size()});
    // Reads the profile from the cut-out block, so a block that does not read back stops the
    // program before any visual seed is written.
    if (file.TheProfile->ReadBinary(profileReader) != 0)
        std::exit(1);

    const int vars = file.TheProfile->GetVariableCount();
    file.BaseStudy = fixtures::BaseStudy(cells, vars, [](int n) { return 1 + n % 5; });
    VisStudy& study = *file.BaseStudy;
    study.StudyWord0 = 3;
    study.StudyWord1 = 9;
    study.CategoricalType = 'C';
    study.InputCount = inputs;
    for (int v = 0; v < vars; ++v) {
        VisStudy::Variable& variable = study.Variables[std::size_t(v)];
        variable.Type = file.TheProfile->GetType(v);
        variable.Name = file.TheProfile->GetName(v);
        variable.RangeHigh = 10.0 * (v + 1);
        for (int e = 0; e < VS_BIN_EDGES; ++e)
            variable.BinEdges[std::size_t(e)] = e * (v + 1.0);
    }
    for (VisStudy::Segment& segment : study.Segments) {
        for (int v = 0; v < vars; ++v) {
            VisStudy::VarStats& stats = segment.Stats[std::size_t(v)];
            stats.Selected = v >= 1 && v <= inputs;
            stats.Mean = 0.5 * v + segment.SelectedTotals[0];
            stats.Sum = stats.Mean * segment.SelectedTotals[0];
            stats.Min = -v;
            stats.Max = 2.5 * v;
            stats.Groups[0].Counts[std::size_t(v % VS_MAX_CATS)] = segment.SelectedTotals[0];
            stats.Groups[0].Total = segment.SelectedTotals[0];
            if (study.Variables[std::size_t(v)].Type == 'C')
                stats.CategoryNames = {"West", "East", "Central"};
        }
    }

    file.Net =
        fixtures::LoadNet(fixtures::NetBlock(side, inputs, fixtures::SmoothCells(side, inputs)));
    if (!file.Net)
        std::exit(1);
    file.Kohonen = file.Net->FindLayer("Kohonen");
    file.Side = side;
    file.Clusters = std::make_unique<DispClusters>(side, vars);
    file.Clusters->SetBaseStudy(file.BaseStudy.get());
    for (const std::string& name : file.MiningNames)
        file.Clusters->SetName(name);
    file.Clusters->SetLayer(file.Kohonen);
    // Splits the 2 x 2 map into three segments; a failure stops the program.
    if (file.Clusters->AutoSegment(file.Kohonen, 3) != 0)
        std::exit(1);
    file.SegmentCount = file.Clusters->GetSegmentCount();
    file.Errors = std::make_unique<DispError>();
    DispError& errors = *file.Errors;
    errors.ErrorArray = {0.9, 0.5, 0.3, 0.2, 0.15, 0.125};
    errors.StorageSize = errors.FileCounter = int(errors.ErrorArray.size());
    errors.StepsPerPoint = 100;
    errors.Maximum = 0.9;

    ByteWriter whole;
    file.WriteBytes(whole);
    Put("bvf", "demo-2x2.bvf", whole.Buffer());

    ByteWriter net, studyBlock, clusters, history;
    file.Net->Serialize(net);
    study.WriteBinary(studyBlock);
    file.Clusters->Serialize(clusters);
    errors.WriteErrorFile(history);
    Put("net_block", "demo-2x2.net", net.Buffer());
    Put("study_block", "demo-2x2.study", studyBlock.Buffer());
    Put("cluster_block", "three-segments.clu", clusters.Buffer());
    Put("error_block", "six-points.err", history.Buffer());
    ByteWriter empty;
    DispError().WriteErrorFile(empty);
    Put("error_block", "empty.err", empty.Buffer());
}

void TextSeeds(const fs::path& source) {
    const std::string demo = ReadText(source / "data/demo.dat");
    const std::vector<std::string> raw = Lines(demo, 14);
    std::string fixed, csv, tabbed, spaced, named;
    for (const std::string& line : raw) {
        fixed += line + "\n";
        std::string c, t, s;
        for (const DemoColumn& col : DemoColumns) {
            const std::string v = Trim(line.substr(col.Begin, col.End - col.Begin));
            // The renderings differ on purpose: comma quotes only the character column, tab keeps
            // blank fields empty, and space writes 0 for a blank field so it does not vanish
            // between separators.
            c += (c.empty() ? "" : ",") + (col.Type == 'C' ? "\"" + v + "\"" : v);
            t += (t.empty() ? "" : "\t") + v;
            s += (s.empty() ? "" : "  ") + (v.empty() ? "0" : v);
        }
        csv += c + "\n";
        tabbed += t + "\r\n";
        spaced += s + "\n";
    }
    named = "CustomerId,Age,Income,Spend,Visits,Tenure,Region\n" + csv;
    // The raw sample's first byte: 0 fixed, 1 tab, 2 comma, 3 blank; plus 4 with a names line.
    Put("raw_sample", "demo-fixed.dat", std::string(1, '\0') + fixed);
    Put("raw_sample", "demo-tab.txt", "\x01" + tabbed);
    Put("raw_sample", "demo-comma.csv", "\x02" + csv);
    Put("raw_sample", "demo-space.txt", "\x03" + spaced);
    Put("raw_sample", "demo-names.csv", "\x06" + named);
    // Here the first byte numbers the separators differently: 0 tab, 1 comma, 2 space.
    Put("delimited_rendering", "comma.csv", "\x01" + named);
    Put("delimited_rendering", "tab.txt", std::string("\x00", 1) + tabbed);
    Put("delimited_rendering", "space.txt", "\x02" + spaced);
    // The literal is split after the escape so the following 'a', itself a hex digit, is not read
    // into it; the text holds empty fields, a trailing comma, an unclosed quote and a lone dot.
    Put("delimited_rendering", "ragged.csv",
        "\x01"
        "a,,b\n\"q\",x,\n\"open,y\n12 ,3.5,.\n");

    Put("description_file", "demo.mdf", ReadText(source / "data/demo.mdf"));
    // CRLF line endings, plus an empty quoted description and one holding a comma.
    Put("description_file", "decimals.mdf",
        "3\r\nA 0 0 0 5 \"\"\r\nB 2 2 5 12 \"amount, in cents\"\r\nC 1 0 12 20 \"first name\"\r\n");

    // Registry-export text with escaped backslashes and quotes inside values, a ';' comment line
    // and a dword value.
    Put("settings", "installed.reg",
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CLASSES_ROOT\\dorvale\\BaseDir]\n@=\"/opt/kolvane\"\n\n"
        "[HKEY_CLASSES_ROOT\\dorvale\\DataIn]\n@=\"/home/user/data in\"\n\n"
        "[HKEY_CLASSES_ROOT\\dorvale\\DataOut]\n@=\"/home/user/out\\\\x\\\"q\\n\"\n\n"
        "[HKEY_CLASSES_ROOT\\.htm]\n@=\"htmlfile\"\n\n"
        "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\n"
        "@=\"\\\"/usr/bin/firefox.exe\\\" -url \\\"%1\\\"\"\n\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\"
        ".ydf]\n\"Application\"=\"KvBuilder\"\n; a comment kept as it stands\n"
        "\"Size\"=dword:00000010\n");
    Put("settings", "empty-default.reg", "[HKEY_CLASSES_ROOT\\dorvale\\LogFile]\n");

    Put("command_line", "launch.txt",
        "\"RETURN_NAME\" \"/opt/kolvane/Kolvane\" \"CURRENT_FILE\" \"/data/a b.ydf\"");
    Put("command_line", "debug.txt", "\"DEBUG\" \"CURRENT_FILE\" \"\" \"RETURN_NAME\" \"x\"");
    Put("command_line", "bare.txt", "/home/user/demo.ydf");

    // The update check's first byte cuts the answer into pieces of 1 + byte % 200.
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"
        "Latest release of the suite\nVVALUE: 1.1.1126\r\nVALUE:1.2.0042 more\n";
    // Byte 6 cuts the answer into pieces of 1 + 6 % 200 = 7 bytes.
    Put("update_check", "answer.txt", "\x06" + answer);
    Put("update_check", "server.txt", "\x01updates.example.org:8080");
}

}  // namespace

// Needs exactly two arguments; CorpusDir is set before the seed writers run, since Put builds
// every path from it.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <source dir> <corpus dir>\n");
        return 2;
    }
    const fs::path source = argv[1];
    CorpusDir = argv[2];
    MiningSeeds(source);
    TextSeeds(source);
    return 0;
}
