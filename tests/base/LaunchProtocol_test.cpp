/*
 * Checks the command-line protocol between the suite's programs. ReadLaunchCommandLine scans the
 * joined argument line for quoted keywords (RETURN_NAME, CURRENT_FILE, MAP_FILE, and DEBUG when
 * accepted) with their quoted values, and it flags whether any keyword was recognised. FileToOpen
 * falls back to a bare, readable path only when no keyword was recognised. StartReturnProgram
 * passes quoted keyword pairs to the launcher as a process replace, and the tests read them back
 * to confirm round trips. Quoted, ProgramPath and the log's placement under the base directory are
 * checked too.
 */
#include "classlib/base/LaunchProtocol.h"

#include <gtest/gtest.h>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

struct CommandLineCase {
    const char* Name;
    std::vector<std::string> Argv;  // without argv[0]
    bool AcceptDebug;
    std::string ReturnName, CurrentFile;
    bool Debug, Recognised;
};

// JoinArguments takes a whole argv, so a dummy argv[0] is put first; none of the expected values
// carries it.
std::string Join(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"program"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return JoinArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(LaunchProtocol, ReadsKeywordsFromTheJoinedArguments) {
    // With AcceptDebug false, DEBUG is no keyword and leaves Recognised false. Unknown tokens are
    // skipped without stopping the scan, and an unquoted path is not read as a keyword at all.
    const CommandLineCase cases[] = {
        {"from the control center",
         {"\"RETURN_NAME\"", "\"/opt/my suite/Kolvane\""},
         true,
         "/opt/my suite/Kolvane",
         "",
         false,
         true},
        {"explorer with a file",
         {"\"RETURN_NAME\"", "\"/opt/k/Kolvane\"", "\"CURRENT_FILE\"", "\"/d/a b.ydf\""},
         true,
         "/opt/k/Kolvane",
         "/d/a b.ydf",
         false,
         true},
        {"return with a file",
         {"\"CURRENT_FILE\"", "\"/d/x.ydf\""},
         false,
         "",
         "/d/x.ydf",
         false,
         true},
        {"empty current file", {"\"CURRENT_FILE\"", "\"\""}, false, "", "", false, true},
        {"debug accepted", {"\"DEBUG\"", "\"RETURN_NAME\"", "\"/r\""}, true, "/r", "", true, true},
        {"debug elsewhere is unknown", {"\"DEBUG\""}, false, "", "", false, false},
        {"unknown tokens skipped",
         {"\"FOO\"", "plain", "\"RETURN_NAME\"", "\"/r\""},
         false,
         "/r",
         "",
         false,
         true},
        {"bare path from the desktop", {"/home/u/my data.ydf"}, false, "", "", false, false},
        {"no arguments", {}, false, "", "", false, false},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LaunchRequest r = ReadLaunchCommandLine(Join(c.Argv), c.AcceptDebug);
        EXPECT_EQ(r.ReturnName, c.ReturnName);
        EXPECT_EQ(r.CurrentFile, c.CurrentFile);
        EXPECT_EQ(r.Debug, c.Debug);
        EXPECT_EQ(r.Recognised, c.Recognised);
    }
}

TEST(LaunchProtocol, BarePathOpensOnlyWhenNoKeywordAndReadable) {
    TempDir dir;
    const std::string file = dir.File("my data.ydf");
    WriteFileText(file, "x");
    // A desktop association passes the path as one unquoted argument.
    const std::string bare = Join({file});
    // The existing bare path is returned whole, blanks included; the missing one gives an empty
    // name.
    EXPECT_EQ(FileToOpen(bare, ReadLaunchCommandLine(bare, false)), file);
    const std::string missing = Join({dir.File("missing.ydf")});
    EXPECT_EQ(FileToOpen(missing, ReadLaunchCommandLine(missing, false)), "");
    // A recognised keyword wins, even when the line also happens to name a file.
    const std::string keyed = Join({"\"CURRENT_FILE\"", Quoted(file)});
    EXPECT_EQ(FileToOpen(keyed, ReadLaunchCommandLine(keyed, false)), file);
    const std::string onlyReturn = Join({"\"RETURN_NAME\"", "\"/r\""});
    // RETURN_NAME alone is recognised but names no file, and the bare-path fallback is not tried.
    EXPECT_EQ(FileToOpen(onlyReturn, ReadLaunchCommandLine(onlyReturn, false)), "");
}

TEST(LaunchProtocol, ReturnProgramGetsTheFileInQuotes) {
    RecordingLauncher launcher;
    LaunchRequest request;
    // Without a return name nothing is launched and the call gives 0.
    EXPECT_EQ(StartReturnProgram(launcher, request, "/d/a.ydf"), 0);  // no return name
    EXPECT_TRUE(launcher.Calls.empty());

    request.ReturnName = "/opt/my suite/Kolvane";
    // With a return name, each call reaches the launcher as a replace of the running program, and
    // both calls give -1 here.
    EXPECT_EQ(StartReturnProgram(launcher, request, "/d/a b.ydf"), -1);
    EXPECT_EQ(StartReturnProgram(launcher, request, ""), -1);
    ASSERT_EQ(launcher.Calls.size(), 2u);
    EXPECT_TRUE(launcher.Calls[0].Replace);
    EXPECT_EQ(launcher.Calls[0].Path, "/opt/my suite/Kolvane");
    EXPECT_EQ(launcher.Calls[0].Args,
              (std::vector<std::string>{"\"CURRENT_FILE\"", "\"/d/a b.ydf\""}));
    // An empty file name sends no CURRENT_FILE pair at all.
    EXPECT_TRUE(launcher.Calls[1].Args.empty());

    // What one program writes, the next reads back unchanged.
    LaunchRequest back = ReadLaunchCommandLine(Join(launcher.Calls[0].Args), false);
    EXPECT_EQ(back.CurrentFile, "/d/a b.ydf");

    // Paths of any length travel, the file and the return program alike.
    const std::string deep = "/d/" + std::string(3000, 'x') + "/a b.ydf";
    request.ReturnName = "/opt/" + std::string(400, 'k') + "/Kolvane";
    EXPECT_EQ(StartReturnProgram(launcher, request, deep), -1);
    back = ReadLaunchCommandLine(Join(launcher.Calls.back().Args), false);
    EXPECT_EQ(back.CurrentFile, deep);
    const LaunchRequest returning = ReadLaunchCommandLine(
        Join({"\"RETURN_NAME\"", Quoted(request.ReturnName), "\"CURRENT_FILE\"", Quoted(deep)}),
        false);
    EXPECT_EQ(returning.ReturnName, request.ReturnName);
    EXPECT_EQ(returning.CurrentFile, deep);
}

TEST(LaunchProtocol, ATrainedMapTravelsBeforeTheMiningFile) {
    RecordingLauncher launcher;
    LaunchRequest request;
    request.ReturnName = "/opt/kolvane/Kolvane";
    StartReturnProgram(launcher, request, "/d/a.ydf", "/d/a map.bvf");
    // With no mining file only the MAP_FILE pair travels.
    StartReturnProgram(launcher, request, "", "/d/a.bvf");
    ASSERT_EQ(launcher.Calls.size(), 2u);
    // The control center stops reading at "CURRENT_FILE": the map must come first.
    EXPECT_EQ(launcher.Calls[0].Args,
              (std::vector<std::string>{"\"MAP_FILE\"", "\"/d/a map.bvf\"", "\"CURRENT_FILE\"",
                                        "\"/d/a.ydf\""}));
    EXPECT_EQ(launcher.Calls[1].Args, (std::vector<std::string>{"\"MAP_FILE\"", "\"/d/a.bvf\""}));
    const LaunchRequest back = ReadLaunchCommandLine(Join(launcher.Calls[0].Args), false);
    EXPECT_EQ(back.MapFile, "/d/a map.bvf");
    EXPECT_EQ(back.CurrentFile, "/d/a.ydf");
    EXPECT_TRUE(back.Recognised);
}

TEST(LaunchProtocol, PathsAndQuotes) {
    // Quoted wraps even an empty text in a pair of double quotes, and ProgramPath joins the
    // directory and program name with a slash.
    EXPECT_EQ(Quoted("RETURN_NAME"), "\"RETURN_NAME\"");
    EXPECT_EQ(Quoted(""), "\"\"");
    EXPECT_EQ(ProgramPath("/opt/kolvane", BUILDER_PROGRAM), "/opt/kolvane/KvBuilder");
}

TEST(LaunchProtocol, ProgramStartPutsTheLogBelowTheBaseDirectoryWhenOneIsSet) {
    Sandbox box;
    // Without a base directory in the settings, the log stays in the current directory.
    PlaceLogInBaseDirectory();
    EXPECT_EQ(LogPath(), "MineLog.txt");
    TempDir base;
    ASSERT_EQ(SetDirectory(3, base.Path()), 0);
    // Unlike DiagnosticLog::SetDirectory alone, this call reads the base directory from the
    // settings and moves the log below it.
    PlaceLogInBaseDirectory();
    WriteLog("started\n");
    EXPECT_EQ(ReadFileText(base.File("MineLog.txt")), "started\n");
}

}  // namespace
