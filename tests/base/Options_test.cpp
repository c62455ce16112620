/*
 * Checks Options, a table of 100 slots, each holding an int key, a name of 1 to 19 characters and
 * a value of up to 31. It is stored as one fixed block: a little-endian count of 100, then 56-byte
 * slots. SetOption replaces the slot with the same name and key, or else fills the lowest free
 * slot. RemoveOption frees every key of a name. ReadOptions and WriteOptions move the block
 * through a ByteReader or ByteWriter over memory or a file. Oversized names or values and bad
 * blocks are logged and leave the table as it was.
 */
#include "classlib/base/Options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// One slot as the file holds it: int32 key (little-endian), 20-byte name, 32-byte value,
// both zero-padded.
std::string SlotBytes(std::int32_t key, const std::string& name, const std::string& value) {
    std::string b;
    for (int i = 0; i < 4; ++i)
        b.push_back(char(std::uint32_t(key) >> (8 * i)));
    std::string n = name, v = value;
    // Name and value fields are fixed at 20 and 32 bytes, so a slot is 4 + 20 + 32 = 56 bytes.
    n.resize(20, '\0');
    v.resize(32, '\0');
    return b + n + v;
}

// A slot never used is 56 zero bytes.
const std::string FREE_SLOT = SlotBytes(0, "", "");

std::string CountBytes(std::int32_t count) {
    std::string b;
    for (int i = 0; i < 4; ++i)
        b.push_back(char(std::uint32_t(count) >> (8 * i)));
    return b;
}

// Serialises the whole table into an in-memory ByteWriter.
std::string Block(const Options& options) {
    ByteWriter writer;
    options.WriteOptions(writer);
    return writer.Buffer();
}

std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The slot at index i of a written block.
std::string SlotAt(const std::string& block, int i) {
    // The 4-byte count comes first, so slot i starts at 4 + 56 * i; slot 2, for example, starts at
    // byte 116.
    return block.substr(4 + std::size_t(i) * 56, 56);
}

TEST(Options, WritesTheGoldenBlock) {
    Options options;
    ASSERT_EQ(options.SetOption("KohSel", 0, "Age"), 0);
    ASSERT_EQ(options.SetOption("KohSel", 1, "Income"), 0);
    // A negative key and a 31-character value are the edge cases that must still fit.
    ASSERT_EQ(options.SetOption("Mode", -2, std::string(31, 'v')), 0);
    // A 19-character name is the longest allowed, and key 0x01020304 makes the byte order visible:
    // it is written as 04 03 02 01.
    ASSERT_EQ(options.SetOption(std::string(19, 'n'), 0x01020304, ""), 0);

    std::string expected = CountBytes(100);
    expected += SlotBytes(0, "KohSel", "Age");
    expected += SlotBytes(1, "KohSel", "Income");
    expected += SlotBytes(-2, "Mode", std::string(31, 'v'));
    expected += SlotBytes(0x01020304, std::string(19, 'n'), "");
    for (int i = 4; i < 100; ++i)
        expected += FREE_SLOT;
    // 4 + 100 * 56 gives 5604 bytes.
    ASSERT_EQ(expected.size(), Options::BLOCK_BYTES);
    // Spot-check the layout by hand, so the helper cannot share a mistake with the code.
    EXPECT_EQ(expected.substr(0, 4), std::string("\x64\0\0\0", 4));
    // Slot 3 starts at 4 + 56 * 3 = 172, and its key comes low byte first.
    EXPECT_EQ(expected.substr(4 + 56 * 3, 4), "\x04\x03\x02\x01");
    // Slot 1's name begins 4 bytes into the slot (byte 64) and its value 24 bytes in (byte 84).
    EXPECT_EQ(expected.substr(4 + 56 + 4, 7), std::string("KohSel\0", 7));
    EXPECT_EQ(expected.substr(4 + 56 + 24, 7), std::string("Income\0", 7));

    EXPECT_EQ(Block(options), expected);
}

TEST(Options, ReadsABlockAndWritesItBackByteForByte) {
    // A slot as another writer may leave it: bytes after the terminators, a name that fills
    // its field without a terminator, a value that fills its field.
    std::string odd = SlotBytes(7, "Old", "short");
    // Index 9 is name byte 5, two bytes past the terminator after "Old".
    odd[4 + 5] = 'x';    // after the name's terminator
    // Index 34 is value byte 10, past the terminator after "short".
    odd[24 + 10] = 'y';  // after the value's terminator
    std::string full = SlotBytes(3, std::string(20, 'N'), std::string(32, 'V'));
    std::string block = CountBytes(100) + odd + full;
    for (int i = 2; i < 100; ++i)
        block += FREE_SLOT;

    Options options;
    ByteReader reader(Span(block));
    ASSERT_EQ(options.ReadOptions(reader), 0);
    EXPECT_EQ(reader.Remaining(), 0u);
    // Lookups see only the text up to each terminator, so the stray bytes do not matter.
    EXPECT_EQ(options.GetOption("Old", 7), "short");
    EXPECT_EQ(options.GetOption(std::string(19, 'N'), 3), std::nullopt);
    // A name that fills all 20 bytes with no terminator is read as 20 characters, so 19 of them do
    // not match.
    EXPECT_EQ(options.GetOption(std::string(20, 'N'), 3), std::string(32, 'V'));
    // Every stray and unterminated byte survives the round trip.
    EXPECT_EQ(Block(options), block);
}

TEST(Options, SameNameAndKeyShareOneSlot) {
    Options options;
    ASSERT_EQ(options.SetOption("KohSel", 0, "Age"), 0);
    // The same name and key replace the value in place, and slot 1 stays free.
    ASSERT_EQ(options.SetOption("KohSel", 0, "Income"), 0);
    std::string block = Block(options);
    EXPECT_EQ(SlotAt(block, 0), SlotBytes(0, "KohSel", "Income"));
    EXPECT_EQ(SlotAt(block, 1), FREE_SLOT);

    ASSERT_EQ(options.SetOption("KohSel", 1, "Age"), 0);
    ASSERT_EQ(options.SetOption("kohsel", 0, "Other"), 0);  // names are case-sensitive
    block = Block(options);
    EXPECT_EQ(SlotAt(block, 1), SlotBytes(1, "KohSel", "Age"));
    // The new pairs take the next free slots, 1 and 2.
    EXPECT_EQ(SlotAt(block, 2), SlotBytes(0, "kohsel", "Other"));
    EXPECT_EQ(options.GetOption("KohSel", 0), "Income");
    EXPECT_EQ(options.GetOption("KohSel", 1), "Age");
    EXPECT_EQ(options.GetOption("KohSel", 2), std::nullopt);
}

TEST(Options, RemoveFreesEveryKeyAndTheLowestFreedSlotIsReused) {
    Options options;
    // Keep takes slot 0 and KohSel keys 0..2 take slots 1..3, so removal frees slots 1..3.
    ASSERT_EQ(options.SetOption("Keep", 0, "k"), 0);
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(options.SetOption("KohSel", k, "v" + std::to_string(k)), 0);
    options.RemoveOption("KohSel");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(options.GetOption("KohSel", k), std::nullopt) << k;
    EXPECT_EQ(options.GetOption("Keep", 0), "k");

    // Freed slots keep key and value, but no trace of the name.
    std::string block = Block(options);
    EXPECT_EQ(SlotAt(block, 2), SlotBytes(1, "", "v1"));

    // Slot 1 is the lowest free slot, so the new pair overwrites it.
    ASSERT_EQ(options.SetOption("New", 9, "n"), 0);
    EXPECT_EQ(SlotAt(Block(options), 1), SlotBytes(9, "New", "n"));
}

TEST(Options, FullTableRefusesTheNextPairAndStaysAsItWas) {
    Sandbox box;
    Options options;
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(options.SetOption("KohSel", k, "x"), 0);
    const std::string before = Block(options);
    // Key 100 would be a new pair with no free slot, so it is refused, logged, and the block is
    // left unchanged.
    EXPECT_EQ(options.SetOption("KohSel", 100, "x"), -1);
    EXPECT_NE(box.LogText().find("Options::SetOption() - Unable to store option\n"),
              std::string::npos);
    EXPECT_EQ(Block(options), before);
    // Replacing a value needs no free slot.
    EXPECT_EQ(options.SetOption("KohSel", 99, "y"), 0);
    EXPECT_EQ(options.GetOption("KohSel", 99), "y");
}

// The limits are 19 name characters and 31 value characters. An embedded NUL would end the text at
// the terminator, so it is refused like an oversize one.
TEST(Options, NamesAndValuesThatDoNotFitAreRefused) {
    struct Case {
        std::string Name, Value;
        int Result;
        const char* LogPart;
    } cases[] = {
        {std::string(19, 'n'), std::string(31, 'v'), 0, nullptr},
        {std::string(20, 'n'), "v", -1, "Options::SetOption() - Option name must have 1 to 19"},
        {"", "v", -1, "Options::SetOption() - Option name must have 1 to 19"},
        {std::string("a\0b", 3), "v", -1, "Options::SetOption() - Option name must have 1 to 19"},
        {"KohSel", std::string(32, 'v'), -1, "Options::SetOption() - Option value over 31"},
        {"KohSel", std::string("a\0b", 3), -1, "Options::SetOption() - Option value over 31"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        Options options;
        const std::string before = Block(options);
        EXPECT_EQ(options.SetOption(c.Name, 0, c.Value), c.Result) << c.Name.size();
        // Only the refused cases check that the table and log are as expected.
        if (c.LogPart) {
            EXPECT_EQ(Block(options), before);
            EXPECT_NE(box.LogText().find(c.LogPart), std::string::npos) << box.LogText();
        }
    }
}

// Whatever is wrong with the block, ReadOptions returns -1 and the table keeps its old value. A
// bad count stops the reader just after the 4-byte count, and a block too short for all the slots
// applies none of them.
TEST(Options, BadOrTruncatedBlockLeavesTheTableAlone) {
    std::string good = CountBytes(100) + SlotBytes(0, "KohSel", "New");
    for (int i = 1; i < 100; ++i)
        good += FREE_SLOT;
    struct Case {
        const char* Name;
        std::string Bytes;
        std::uint64_t Position;  // where the reader stands afterwards
        const char* LogLine;
    } cases[] = {
        {"count 99", CountBytes(99) + good.substr(4), 4,
         "Options::ReadOptions() - Count does not match: 99\n"},
        {"count -1", CountBytes(-1), 4, "Options::ReadOptions() - Count does not match: -1\n"},
        {"count 101", CountBytes(101) + good.substr(4) + FREE_SLOT, 4,
         "Options::ReadOptions() - Count does not match: 101\n"},
        {"one byte short", good.substr(0, good.size() - 1), 4,
         "Options::ReadOptions() - Option block truncated\n"},
        {"count cut", good.substr(0, 3), 0, "Options::ReadOptions() - Option block truncated\n"},
        {"empty", "", 0, "Options::ReadOptions() - Option block truncated\n"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        Options options;
        ASSERT_EQ(options.SetOption("KohSel", 0, "Old"), 0);
        const std::string before = Block(options);
        ByteReader reader(Span(c.Bytes));
        EXPECT_EQ(options.ReadOptions(reader), -1) << c.Name;
        EXPECT_EQ(reader.Position(), c.Position) << c.Name;
        EXPECT_EQ(Block(options), before) << c.Name;
        EXPECT_NE(box.LogText().find(c.LogLine), std::string::npos) << c.Name;
    }
    Options options;
    ByteReader reader(Span(good));
    // A well-formed block replaces the table, so key 0 now reads New.
    ASSERT_EQ(options.ReadOptions(reader), 0);
    EXPECT_EQ(options.GetOption("KohSel", 0), "New");
}

TEST(Options, StreamsThroughAFile) {
    Sandbox box;
    Options options;
    ASSERT_EQ(options.SetOption("KohSel", 0, "Age"), 0);
    // The file opens in the current directory; four bytes of "head" come first, so the block must
    // start at offset 4.
    std::FILE* f = std::fopen("opts.bin", "w+b");
    ASSERT_NE(f, nullptr);
    std::fputs("head", f);
    ByteWriter writer(f);
    options.WriteOptions(writer);
    ASSERT_FALSE(writer.Failed());
    // Rewind to the block's start, past the header, before reading it back.
    std::fseek(f, 4, SEEK_SET);
    ByteReader reader(f);
    Options back;
    EXPECT_EQ(back.ReadOptions(reader), 0);
    std::fclose(f);
    EXPECT_EQ(back.GetOption("KohSel", 0), "Age");
    EXPECT_EQ(Block(back), Block(options));
}

}  // namespace
