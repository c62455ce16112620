#pragma once
// Mining files for the explorer's tests: written through BdfWriter, base-scanned as the
// builder leaves them, with the mining-variable options the test wants.
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/mining/BdfFile.h"
#include "tests/mining/MiningFixtures.h"

// Five variables, AgeGroup (I), Income (R), Region (C), Age (I), Spend (R); record r of
// records. Income is missing in every fourth record, Region runs through four texts that
// differ in letter case.
inline const std::vector<Column>& ExplorerColumns() {
    static const std::vector<Column> columns = {
        {"AgeGroup", 'I'}, {"Income", 'R'}, {"Region", 'C', 8}, {"Age", 'I'}, {"Spend", 'R'}};
    return columns;
}

inline std::vector<Value> ExplorerRow(int r) {
    static const char* regions[] = {"north", "South", "east", "west"};
    return {Value(1 + r % 3), Value(r % 4 == 3 ? 0.0 : 10.0 + 10 * r, {}, r % 4 == 3 ? 'M' : 'G'),
            Value(0, regions[r % 4]), Value(20 + r), Value(r % 7)};
}

// Runs the base scan on a file just written and stores its profile, as the builder does.
inline int BaseScan(const std::string& path) {
    BdfFile file(path);
    if (file.Open() != 0)
        return -1;
    Profile* profile = file.GetProfile();
    profile->SetBoundFile(&file);
    if (profile->BuildProfile(nullptr, 1024, 'B') != 0)
        return -1;
    profile->WaitForScan();
    if (profile->GetValidProfile() != 1)
        return -1;
    return file.UpdateProfile();
}

// The explorer's test file: records records, the "KohSel" options holding selected.
inline int WriteExplorerFile(const std::string& path, int records,
                             const std::vector<std::string>& selected = {}) {
    Options options;
    for (std::size_t i = 0; i < selected.size(); ++i)
        options.SetOption("KohSel", int(i), selected[i]);
    if (WriteMiningFile(path, ExplorerColumns(), records, ExplorerRow, nullptr, options) != 0)
        return -1;
    return records > 0 ? BaseScan(path) : 0;
}

// Output of a command and its exit status.
inline std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        status = pclose(pipe);
    } else {
        status = -1;
    }
    return out;
}
