#include "classlib/mining/BdfRecordBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One record as the file holds it, spelled out byte by byte: line status and blank, then
// each value, its status and a blank.
struct Expected {
    std::vector<std::uint8_t> Bytes{'D', ' '};

    void PutInt(std::int32_t value, char status) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            Bytes.push_back(std::uint8_t(bits >> (8 * i)));
        Tail(status);
    }
    void PutReal(double value, char status) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            Bytes.push_back(std::uint8_t(bits >> (8 * i)));
        Tail(status);
    }
    void PutChar(const std::string& text, int length, char status) {
        for (int i = 0; i < length; ++i)
            Bytes.push_back(i < length - 1 && i < int(text.size()) ? std::uint8_t(text[i]) : 0);
        Tail(status);
    }
    void Tail(char status) {
        Bytes.push_back(std::uint8_t(status));
        Bytes.push_back(' ');
    }
};

struct Value {
    char Kind;  // 'I', 'R' or 'C'
    std::int32_t Int;
    double Real;
    std::string Text;
    int Length;
    char Status;
};

const std::vector<Value> Values = {
    {'I', -2147483647 - 1, 0, "", 0, 'G'},
    {'R', 0, -1234.5678, "", 0, 'G'},
    {'C', 0, 0, "North", 8, 'G'},
    {'C', 0, 0, "longer than its field", 6, 'G'},  // cut to 5 characters
    {'C', 0, 0, "", 4, 'M'},
    {'C', 0, 0, "abc", 4, 'G'},  // exactly fills the field before its zero byte
    {'I', 7, 0, "", 0, 'I'},
    {'R', 0, 0.0, "", 0, 'M'},
};

template <typename Writer>
void PutValues(Writer& w, int n) {
    for (const Value& v : Values) {
        if (v.Kind == 'I')
            w.PutInt(v.Int + n, v.Status);
        else if (v.Kind == 'R')
            w.PutReal(v.Real + n, v.Status);
        else
            w.PutChar(v.Text, v.Length, v.Status);
    }
}

// The record of Values with every number shifted by n, so that records differ.
Expected ExpectedRecord(int n) {
    Expected e;
    PutValues(e, n);
    return e;
}

// Records composed value by value and records filled in room made at once are the same bytes,
// also across the growth of the buffer (which must keep every record written before it).
TEST(BdfRecordBlock, SizedRecordsEncodeAsValueByValue) {
    const std::size_t length = ExpectedRecord(0).Bytes.size();
    BdfRecordBlock byValue;
    BdfRecordBlock sized;
    std::vector<std::uint8_t> expected;
    const int records = 3000;  // several times the first buffer
    for (int n = 0; n < records; ++n) {
        byValue.BeginRecord('D');
        PutValues(byValue, n);
        ASSERT_EQ(byValue.EndRecord(), std::int64_t(length));

        BdfRecordBlock::Filler filler = sized.BeginSized(length, 'D');
        PutValues(filler, n);
        ASSERT_EQ(sized.EndSized(filler), std::int64_t(length));

        const Expected e = ExpectedRecord(n);
        expected.insert(expected.end(), e.Bytes.begin(), e.Bytes.end());
    }
    for (const BdfRecordBlock* block : {&byValue, &sized}) {
        const auto bytes = block->Bytes();
        ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
        EXPECT_EQ(block->Records(), records);
        EXPECT_TRUE(block->SameLengths());
        EXPECT_EQ(block->FirstLength(), std::int64_t(length));
    }
}

// The writer and the import hand blocks on by moving them: the block moved from must be an
// empty block that grows again, not one that believes it still has its room.
TEST(BdfRecordBlock, ABlockMovedFromComposesAgain) {
    BdfRecordBlock first;
    first.BeginRecord('D');
    PutValues(first, 1);
    first.EndRecord();
    BdfRecordBlock second = std::move(first);
    EXPECT_EQ(second.Records(), 1);

    first.BeginRecord('D');
    PutValues(first, 2);
    first.EndRecord();
    const Expected e = ExpectedRecord(2);
    const auto bytes = first.Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), e.Bytes);
    EXPECT_EQ(first.Records(), 1);
}

}  // namespace
