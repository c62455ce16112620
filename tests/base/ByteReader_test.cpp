#include "classlib/base/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A length word (little-endian) and then the text's bytes.
std::vector<std::uint8_t> Counted(std::int32_t length, const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(std::uint32_t(length) >> (8 * i)));
    for (char ch : text)
        bytes.push_back(static_cast<std::uint8_t>(ch));
    return bytes;
}

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Each case read from a buffer and from a stream holding the same bytes: a text that ends
// exactly where the bytes end is whole; one byte more than there is fails.
TEST(ByteReader, CountedTextThatEndsWhereTheBytesEnd) {
    const struct {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        std::int32_t MaxLength;
        bool Ok;
        std::string Text;
    } cases[] = {
        {"ends at the last byte", Counted(3, "abc"), 10, true, "abc"},
        {"as long as allowed, at the last byte", Counted(3, "abc"), 3, true, "abc"},
        {"empty, nothing after the length", Counted(0, ""), 10, true, ""},
        {"one byte beyond the end", Counted(4, "abc"), 10, false, ""},
        {"longer than allowed", Counted(3, "abc"), 2, false, ""},
        {"negative", Counted(-1, "abc"), 10, false, ""},
        {"length cut short", {3, 0, 0}, 10, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ByteReader buffer(c.Bytes);
        std::string text = "old";
        EXPECT_EQ(buffer.ReadCountedText(text, c.MaxLength, false), c.Ok);
        EXPECT_EQ(buffer.Failed(), !c.Ok);
        if (c.Ok) {
            EXPECT_EQ(text, c.Text);
            EXPECT_EQ(buffer.Remaining(), 0u);
        }

        std::unique_ptr<std::FILE, CloseFile> file(std::tmpfile());
        ASSERT_TRUE(file);
        ASSERT_EQ(std::fwrite(c.Bytes.data(), 1, c.Bytes.size(), file.get()), c.Bytes.size());
        std::rewind(file.get());
        ByteReader stream(file.get());
        text = "old";
        EXPECT_EQ(stream.ReadCountedText(text, c.MaxLength, false), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(text, c.Text);
        }
    }
}

}  // namespace
