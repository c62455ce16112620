// The import of a delimited file in pieces on threads against the same import line by line:
// the same mining file byte for byte, the same counts, messages and log, and the same lines
// in the pieces as a LineReader reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ClassBuilder/core/Builder.h"
#include "ClassBuilder/core/ImportJob.h"
#include "ClassBuilder/core/LineReader.h"
#include "ClassBuilder/core/RawChunks.h"
#include "classlib/base/OrderedChunks.h"
#include "tests/support/TestSupport.h"

namespace {

// One piece each: the line-by-line way.
constexpr std::size_t WHOLE = std::size_t(1) << 30;

struct Outcome {
    int Result = 0;
    std::string File;  // the mining file's bytes, empty when there is none
    std::string Note;
    std::vector<std::pair<std::string, std::string>> Shown;
    std::string Log;
    std::vector<std::string> Columns;  // name, type and width of every column the scan found
};

// The builder's sample of in.csv, a delimited file.
int ReadSample(Builder& builder, bool names) {
    builder.DataFileName = "in.csv";
    builder.Layout.FixedMode = false;
    builder.Layout.FirstLineNames = names;
    return builder.ParseTry();
}

Outcome Import(const std::string& raw, bool names, std::size_t chunkBytes, int threads,
               int readBufferSize = READ_BUFFER_START) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", raw);
    Builder builder;
    builder.ReadBufferSize = readBufferSize;
    EXPECT_EQ(ReadSample(builder, names), 0);
    ImportJob job(builder);
    job.ChunkBytes = chunkBytes;
    job.Threads = threads;
    Outcome out;
    out.Result = job.WriteMiningFile("out.ydf", nullptr);
    if (std::filesystem::exists("out.ydf"))
        out.File = ReadFileText("out.ydf");
    out.Note = job.ClosingNote();
    out.Shown = shown.Shown;
    out.Log = box.LogText();
    for (int k = 0; k < job.Layout.VariableCount; ++k) {
        const BuildVariable& v = job.Layout.Variables[static_cast<std::size_t>(k)];
        out.Columns.push_back(v.Name + " " + std::to_string(v.Type) + " " +
                              std::to_string(v.FieldLength));
    }
    return out;
}

void ExpectSame(const Outcome& pieces, const Outcome& lines, const std::string& what) {
    EXPECT_EQ(pieces.Result, lines.Result) << what;
    EXPECT_TRUE(pieces.File == lines.File) << what << ": the mining files differ";
    EXPECT_EQ(pieces.Note, lines.Note) << what;
    EXPECT_EQ(pieces.Shown, lines.Shown) << what;
    EXPECT_EQ(pieces.Log, lines.Log) << what;
    EXPECT_EQ(pieces.Columns, lines.Columns) << what;
}

std::string Numbered(int count, const std::string& (*line)(int, std::string&)) {
    std::string text, scratch;
    for (int i = 0; i < count; ++i)
        text += line(i, scratch);
    return text;
}

// Lines that widen every kind of column late in the file, pass over empty and unreadable lines,
// end in either way, and leave fields out.
const std::string& Awkward(int i, std::string& line) {
    line = std::to_string(i * 37 % 1000 - 400) + "," + std::to_string(i % 7) + ".5," +
           std::string(static_cast<std::size_t>(i % 11), 'a') + "," + std::to_string(i);
    if (i == 40)
        line = "12,3,,4.25";  // the last column becomes Decimal
    if (i == 55)
        line = "1,2,3,4,5,6";  // the widest line, two columns no sample saw
    if (i == 61)
        line = "1,2,3,4,x,-7";  // the new columns widen to Character
    if (i % 9 == 4)
        line += "\r";
    if (i % 13 == 6)
        line = "";
    if (i == 33 || i == 70)
        line = "5,\x01,c,2";
    line += "\n";
    return line;
}

const std::string& Plain(int i, std::string& line) {
    line = std::to_string(i) + ",+" + std::to_string(i % 10) + "," + std::to_string(i % 3 - 1) +
           ".75,  text " + std::to_string(i % 5) + " ,\n";
    return line;
}

TEST(ImportPieces, SameFileCountsAndColumnsAsLineByLine) {
    std::string awkward = Numbered(90, Awkward);
    awkward.pop_back();  // the last line without its line feed
    const struct {
        const char* Name;
        std::string Raw;
        bool Names;
    } cases[] = {
        {"awkward", awkward, false},
        {"names line and mark", "\xEF\xBB\xBFid,b,c,d\r\n" + awkward, true},
        {"plain", Numbered(120, Plain), false},
        {"names line only ends the data", "id,b\n" + Repeat("1,2\n", 12) + "\n\n", true},
    };
    for (const auto& c : cases) {
        const Outcome lines = Import(c.Raw, c.Names, WHOLE, 1);
        ASSERT_EQ(lines.Result, 0) << c.Name;
        for (const std::size_t bytes : {1, 2, 5, 13, 64, 700}) {
            for (const int threads : {1, 3}) {
                ExpectSame(Import(c.Raw, c.Names, bytes, threads), lines,
                           std::string(c.Name) + ", pieces of " + std::to_string(bytes) + " on " +
                               std::to_string(threads) + " threads");
            }
        }
    }
}

// What only the line-by-line way tells exactly sends the whole file there: the same file, note,
// messages and log lines as without pieces.
TEST(ImportPieces, LinesThePiecesCannotTakeGoLineByLine) {
    const std::string sample = Repeat("1,2.5,ab\n", 20);
    const struct {
        const char* Name;
        std::string Raw;
        int ReadBufferSize;
    } cases[] = {
        {"a line too long", sample + std::string(300, '7') + ",1,x\n" + sample, 200},
        {"too many fields", sample + "1" + Repeat(",1", 1200) + "\n" + sample, READ_BUFFER_START},
        {"nothing but skipped lines after the sample", sample + Repeat("\x02\n\n", 40), 200},
    };
    for (const auto& c : cases) {
        const Outcome lines = Import(c.Raw, false, WHOLE, 1, c.ReadBufferSize);
        for (const std::size_t bytes : {7, 100}) {
            ExpectSame(Import(c.Raw, false, bytes, 2, c.ReadBufferSize), lines,
                       std::string(c.Name) + ", pieces of " + std::to_string(bytes));
        }
    }
}

TEST(ImportPieces, CancelledWhileWritingLeavesNothing) {
    Sandbox box;
    RecordingMessages shown;
    WriteFileText("in.csv", Repeat("1,2\n", 500));
    Builder builder;
    ASSERT_EQ(ReadSample(builder, false), 0);
    ImportJob job(builder);
    job.ChunkBytes = 64;
    job.Threads = 2;
    RecordingProgress progress;
    // Title, label and the scan's counts of every piece (32 of them), the stage's title, the
    // writer's title and label, then the first count of 100 records.
    progress.CancelAfter = 2 + 32 + 3 + 1;
    EXPECT_EQ(job.WriteMiningFile("out.ydf", &progress), -2);
    EXPECT_FALSE(std::filesystem::exists("out.ydf"));
    EXPECT_EQ(progress.Events[progress.Events.size() - 2],
              std::make_pair(std::string("text"), std::string("100")));
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_EQ(shown.Shown[0].first, "Import file canceled");
}

// Every line of a file is in exactly one piece, in order, cut as a LineReader cuts it.
TEST(RawChunks, PiecesHoldTheLinesOfTheFileOnce) {
    std::mt19937 draw(7);
    const char alphabet[] = "ab,\r\n\n";
    for (int round = 0; round < 40; ++round) {
        std::string text = round % 4 == 0 ? "\xEF\xBB\xBF" : "";
        const int length = static_cast<int>(draw() % 200);
        for (int i = 0; i < length; ++i)
            text += alphabet[draw() % (sizeof alphabet - 1)];
        const bool names = round % 3 == 0;
        TempDir dir;
        const std::string path = dir.File("raw.txt");
        WriteFileText(path, text);

        std::vector<std::string> expected;
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        SkipByteOrderMark(stream);
        LineReader reader(stream, 16);
        std::string_view line;
        bool first = true;
        while (reader.Next(line, 1000) != LineReader::Result::End) {
            if (!(names && first))
                expected.emplace_back(line);
            first = false;
        }
        std::fclose(stream);

        for (const std::size_t bytes : {1, 2, 3, 8, 50, 1000}) {
            RawChunks chunks;
            ASSERT_TRUE(chunks.Open(path, names, bytes, 1000));
            EXPECT_EQ(chunks.NamesLineRead(), names && text.size() > (round % 4 == 0 ? 3u : 0u));
            std::vector<std::string> found;
            std::vector<char> buffer;
            for (int c = 0; c < chunks.Count(); ++c) {
                std::string_view piece;
                ASSERT_EQ(chunks.Read(c, buffer, piece), RawChunks::Outcome::Lines);
                while (RawChunks::NextLine(piece, line))
                    found.emplace_back(line);
            }
            EXPECT_EQ(found, expected) << "round " << round << ", pieces of " << bytes;
        }
    }
}

TEST(RawChunks, PlainTextOnlyWithoutControlCharacters) {
    const struct {
        std::string Text;
        bool Plain;
    } cases[] = {
        {"12,ab\tc\n", true},
        {"\xE9t\xC3\xA9\x80\xFF", true},
        {"a\rb", false},
        {"\r\n", false},
        {std::string(1, '\0'), false},
        {"\x1F", false},
        {"\x7F", false},
        {"", true},
    };
    // At every place of the 16-, 32- and 64-byte steps and after them.
    for (const auto& c : cases) {
        for (std::size_t before = 0; before < 70; ++before) {
            const std::string text = std::string(before, 'x') + c.Text + std::string(5, 'y');
            EXPECT_EQ(RawChunks::PlainText(text), c.Plain) << before << " + " << c.Text;
        }
    }
}

TEST(OrderedChunks, DeliversInOrderAndStopsWhenAsked) {
    for (const int threads : {1, 2, 5}) {
        std::vector<int> delivered;
        const bool all = OrderedChunks<std::vector<int>>::Run(
            300, threads,
            [](int chunk, int, std::vector<int>& out) {
                out.assign(static_cast<std::size_t>(chunk % 17 + 1), chunk);
            },
            [&](int chunk, std::vector<int>& result) {
                EXPECT_EQ(result,
                          std::vector<int>(static_cast<std::size_t>(chunk % 17 + 1), chunk));
                delivered.push_back(chunk);
                return chunk != 120;
            });
        EXPECT_FALSE(all);
        ASSERT_EQ(delivered.size(), 121u) << threads;
        for (int i = 0; i <= 120; ++i)
            EXPECT_EQ(delivered[static_cast<std::size_t>(i)], i);
        EXPECT_TRUE(OrderedChunks<int>::Run(
            0, threads, [](int, int, int&) {}, [](int, int&) { return false; }));
    }
}

}  // namespace
