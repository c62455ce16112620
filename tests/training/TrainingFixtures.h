#pragma once
// A small scanned mining file for the training tests, written through BdfWriter.
#include <string>
#include <vector>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"
#include "tests/mining/MiningFixtures.h"

namespace training_test {

constexpr int RECORDS = 60;
constexpr int DELETED = 3;  // records 7, 27 and 47
// Variables of the file: X (0..13.5), Y (0..5), Flat (always 2), Name and the Cluster column,
// with `extra` integer columns between Name and Cluster.
constexpr int X = 0, Y = 1, FLAT = 2, NAME = 3;

struct Shape {
    int Extra = 0;
    bool AllDeleted = false;
    bool Scanned = true;
    int Records = RECORDS;
};

inline std::vector<Column> Columns(const Shape& shape) {
    std::vector<Column> columns = {{"X", 'R'}, {"Y", 'I'}, {"Flat", 'R'}, {"Name", 'C', 8}};
    for (int e = 0; e < shape.Extra; ++e)
        columns.push_back({"E" + std::to_string(e), 'I'});
    return columns;
}

// Writes the file at path and opens it, its profile scanned unless the shape says otherwise.
struct TrainingFile {
    explicit TrainingFile(const std::string& path, Shape shape = {}) : File(path) {
        const std::vector<Column> columns = Columns(shape);
        const int written = WriteMiningFile(
            path, columns, shape.Records,
            [&](int r) {
                std::vector<Value> row = {Value((r % 10) * 1.5), Value(r / 10), Value(2.0),
                                          Value(0, r % 2 ? "odd" : "even")};
                for (int e = 0; e < shape.Extra; ++e)
                    row.emplace_back(r + e);
                return row;
            },
            [&](int r) { return shape.AllDeleted || r % 20 == 7 ? 'D' : ' '; });
        Ok = written == 0 && File.Open() == 0;
        if (Ok && shape.Scanned) {
            Ok = File.GetProfile()->Scan(File, 'B', nullptr) == 0;
        }
    }
    bool Ok = false;
    BdfFile File;
};

}  // namespace training_test
