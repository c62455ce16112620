#pragma once
// Small fixtures shared by the mining tests: little-endian bytes placed by hand, and mining
// files written through BdfWriter from a list of typed columns.
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/base/Options.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/Profile.h"

// Bytes at explicit offsets, written by the test itself so that golden data does not depend on
// the writer it checks.
struct Bytes {
    std::vector<std::uint8_t> Data;
    explicit Bytes(std::size_t size = 0) : Data(size, 0) {}
    void Int(std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            Data.at(at + i) = std::uint8_t(std::uint32_t(v) >> (8 * i));
    }
    void Double(std::size_t at, double v) {
        auto u = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            Data.at(at + i) = std::uint8_t(u >> (8 * i));
    }
    void Text(std::size_t at, const std::string& t) {
        std::memcpy(Data.data() + at, t.data(), t.size());
    }
    void Append(const Bytes& b) { Data.insert(Data.end(), b.Data.begin(), b.Data.end()); }
    void AppendText(const std::string& t) { Data.insert(Data.end(), t.begin(), t.end()); }
    void AppendInt(std::int32_t v) {
        Data.resize(Data.size() + 4);
        Int(Data.size() - 4, v);
    }
    void AppendDouble(double v) {
        Data.resize(Data.size() + 8);
        Double(Data.size() - 8, v);
    }
    void AppendCounted(const std::string& t) {  // length counts the terminator
        AppendInt(std::int32_t(t.size() + 1));
        Data.insert(Data.end(), t.begin(), t.end());
        Data.push_back(0);
    }
};

// A variable of a test file: name, type letter and, for 'C', the text length.
struct Column {
    std::string Name;
    int Type;
    int Length = 0;
};

// A profile of the columns and the Cluster column, laid out as the builder lays it out.
inline void MakeProfile(Profile& p, const std::vector<Column>& columns) {
    p.CreateEntries(int(columns.size()) + 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ProfileEntry& e = p.Entry(int(i));
        e.Name = columns[i].Name;
        e.Type = columns[i].Type;
        e.Length = columns[i].Length;
    }
    ProfileEntry& cluster = p.Entry(int(columns.size()));
    cluster.Name = "Cluster";
    cluster.Description = "Cluster ID";
    cluster.Type = 'I';
    BdfWriter::LayOutRecord(p);
}

// One value of a record as the test wants it written.
struct Value {
    Value() = default;
    Value(double number, std::string text = {}, char status = 'G')
        : Number(number), Text(std::move(text)), Status(status) {}
    double Number = 0;  // 'I' values are converted to int32
    std::string Text;
    char Status = 'G';
};

// Writes a mining file of the columns; row(r) gives record r's values (one per column) and
// lineStatus(r) its line status. Returns the writer's result.
inline int WriteMiningFile(const std::string& path, const std::vector<Column>& columns, int records,
                           const std::function<std::vector<Value>(int)>& row,
                           const std::function<char(int)>& lineStatus = nullptr,
                           const Options& options = Options()) {
    Profile p;
    MakeProfile(p, columns);
    BdfWriter w;
    if (w.Create(path) != 0)
        return -1;
    for (int r = 0; r < records; ++r) {
        std::vector<Value> values = row(r);
        w.BeginRecord(lineStatus ? lineStatus(r) : ' ');
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Value& v = values.at(i);
            if (columns[i].Type == 'I')
                w.PutInt(std::int32_t(v.Number), v.Status);
            else if (columns[i].Type == 'R')
                w.PutReal(v.Number, v.Status);
            else
                w.PutChar(v.Text, columns[i].Length, v.Status);
        }
        w.PutInt(-1, values.empty() ? 'G' : values.back().Status);
        if (w.EndRecord() != 0)
            return -1;
    }
    p.SetLineCount(records);
    return w.Finish(options, p);
}
