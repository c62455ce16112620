#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// Where the mining-file writer takes its lines from: a fixed-width text file read line by line
// (LineReader), or a delimited raw file cut into the values its fixed-width rendering would
// hold, while the writer asks for them (DelimitedRendering), so that no intermediate file is
// written and read back.
class LineSource {
  public:
    enum class Result { Line, TooLong, End };

    virtual ~LineSource() = default;
    // The next line into line, valid until the next call. TooLong: the line held capacity
    // characters or more, its first capacity of them in line. End: nothing more.
    virtual Result Next(std::string_view& line, std::size_t capacity) = 0;
    // True once reading the underlying file failed (not at its end).
    virtual bool Failed() const = 0;
    // When not null, the values of the line last returned, value k being layout variable k's
    // text (variables beyond them are blank); null: the values are cut from the line by column.
    virtual const std::vector<std::string_view>* Values() const { return nullptr; }
};
