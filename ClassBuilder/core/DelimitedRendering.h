#pragma once
#include <cstdio>
#include <string>

#include "ClassBuilder/core/LineSource.h"
#include "ClassBuilder/core/RawRecords.h"

class BuildLayout;
class ImportCounts;

// The records of a delimited raw file as the mining-file writer asks for them, each with the
// values its fixed-width rendering would place in the columns (BuildLayout::DelimitedFields:
// the rendering itself is skipped, it would only be cut up again). The names line, empty lines
// and the lines that cannot be read or rendered are passed over; every raw line read is counted in
// counts, and each one skipped with its reason. The stream, layout and counts are borrowed; the
// layout's columns must have been found by the whole-file scan.
class DelimitedRendering : public LineSource {
  public:
    DelimitedRendering(std::FILE* raw, BuildLayout& layout, int readBufferSize,
                       ImportCounts& counts);

    // The next raw record with its values; capacity is not used (the raw file's own
    // capacity, the builder's read buffer, applies).
    Result Next(std::string_view& line, std::size_t capacity) override;
    bool Failed() const override { return Records_.Failed(); }
    const std::vector<std::string_view>* Values() const override { return &Values_; }

  private:
    BuildLayout& Layout_;
    ImportCounts& Counts_;
    RawRecords Records_;
    std::vector<std::string_view> Values_;
    bool Started_ = false;
};
