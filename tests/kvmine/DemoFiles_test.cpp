// The bundled demo mining and visualization files are what the demo road makes of the demo
// raw file, bit for bit. The road is read from scripts/run-demo.sh, so the two cannot drift
// apart. When a deliberate change alters the results, make the files again:
//   KOLVANE_DEMO_OUT=/tmp/demo bash scripts/run-demo.sh build && cp /tmp/demo/demo.{ydf,bvf} data/
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "tools/kvmine/KvMineApp.h"

namespace {

const std::string SOURCE = KOLVANE_SOURCE_DIR;

// The kvmine command lines of the demo script, without the program and any redirection.
std::vector<std::vector<std::string>> DemoCommands() {
    std::istringstream script(ReadFileText(SOURCE + "/scripts/run-demo.sh"));
    std::vector<std::vector<std::string>> commands;
    std::string line;
    while (std::getline(script, line)) {
        const std::string program = "\"$KVMINE\" ";
        if (line.rfind(program, 0) != 0)
            continue;
        std::istringstream words(line.substr(program.size()));
        std::vector<std::string> args{"kvmine"};
        std::string word;
        while (words >> word && word != ">")
            args.push_back(word);
        commands.push_back(args);
    }
    return commands;
}

TEST(DemoFiles, AreWhatTheDemoRoadMakes) {
    Sandbox box;
    std::filesystem::copy_file(SOURCE + "/data/demo.dat", "demo.dat");
    std::filesystem::copy_file(SOURCE + "/data/demo.mdf", "demo.mdf");
    const auto commands = DemoCommands();
    ASSERT_GE(commands.size(), 6u);
    std::FILE* sink = std::tmpfile();
    for (const auto& args : commands) {
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        ASSERT_EQ(KvMineApp(sink, sink).Run(static_cast<int>(argv.size()), argv.data(), nullptr), 0)
            << args[1];
    }
    std::fclose(sink);
    EXPECT_TRUE(ReadFileBytes("demo.ydf") == ReadFileBytes(SOURCE + "/data/demo.ydf"))
        << "data/demo.ydf is not what the demo road makes now";
    EXPECT_TRUE(ReadFileBytes("demo.bvf") == ReadFileBytes(SOURCE + "/data/demo.bvf"))
        << "data/demo.bvf is not what the demo road makes now";
}

}  // namespace
