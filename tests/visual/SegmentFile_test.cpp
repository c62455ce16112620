#include "classlib/visual/SegmentFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "classlib/visual/VisFile.h"
#include "tests/support/TestSupport.h"

namespace {

// The path the map names wins; else the name alone is looked for in the folders in turn.
TEST(SegmentFile, FindMiningFileTriesTheNamedPathThenEachFolder) {
    Sandbox box;
    const std::string first = box.Work().File("first"), second = box.Work().File("second");
    ::mkdir(first.c_str(), 0700);
    ::mkdir(second.c_str(), 0700);
    ::mkdir((second + "/road.ydf").c_str(), 0700);  // a folder of that name is no file
    VisFile vis;
    vis.MiningFilePath = "/nowhere/road.ydf";
    EXPECT_EQ(SegmentFile::FindMiningFile(vis, {first, second}), "");

    WriteFileText(box.Work().File("road.ydf"), "x");
    EXPECT_EQ(SegmentFile::FindMiningFile(vis, {first, second, box.Work().Path()}),
              box.Work().File("road.ydf"));
    WriteFileText(first + "/road.ydf", "x");
    EXPECT_EQ(SegmentFile::FindMiningFile(vis, {first, box.Work().Path()}), first + "/road.ydf");
    vis.MiningFilePath = box.Work().File("road.ydf");
    EXPECT_EQ(SegmentFile::FindMiningFile(vis, {first}), box.Work().File("road.ydf"));
    vis.MiningFilePath.clear();
    EXPECT_EQ(SegmentFile::FindMiningFile(vis, {first}), "");
}

}  // namespace
