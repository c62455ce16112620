#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "classlib/base/Launcher.h"

// How the programs of the suite start one another. A program is started with its full path
// and arguments written in double quotes, keyword then value: "RETURN_NAME" (the program to
// start again on leaving) and "CURRENT_FILE" (the mining file to work on); a program that has
// just trained a map hands it back with "MAP_FILE" (the visualization file), written before
// "CURRENT_FILE" because the control center stops reading at that keyword. Each argument is
// one argv element that carries its own quotes; the receiver joins its argv with blanks into
// one command line and reads it with GetQuotedToken (capacity LAUNCH_PATH_CAPACITY). A path
// handed over by a desktop file association arrives unquoted, so it reaches the receiver as
// the whole command line.

constexpr std::size_t LAUNCH_TOKEN_CAPACITY = 300;
// The protocol's tokens are paths, which the programs hand on whatever their length.
constexpr std::size_t LAUNCH_PATH_CAPACITY = std::string_view::npos;

// Program file names below the base directory.
inline constexpr const char* CONTROL_CENTER_PROGRAM = "Kolvane";
inline constexpr const char* BUILDER_PROGRAM = "KvBuilder";
inline constexpr const char* EXPLORER_PROGRAM = "KvProfile";
inline constexpr const char* VIEWER_PROGRAM = "KvViewer";
inline constexpr const char* TRAINER_PROGRAM = "KvTrainer";

// Hands the log the base directory (directory id 3) when one is set; every program does this
// first, so the log lands below the installation as it always has.
void PlaceLogInBaseDirectory();

// The text in double quotes, as every protocol argument is written.
std::string Quoted(std::string_view text);
// base + "/" + program.
std::string ProgramPath(std::string_view baseDirectory, std::string_view program);
// argv[1..argc-1] joined with single blanks (empty without arguments).
std::string JoinArguments(int argc, const char* const* argv);

// What a started program learned from its command line. Values are unquoted; an empty
// "CURRENT_FILE" value leaves CurrentFile empty. Recognised is true when any keyword was seen.
struct LaunchRequest {
    std::string ReturnName;
    std::string CurrentFile;
    std::string MapFile;
    bool Debug = false;
    bool Recognised = false;
};

// Reads keyword/value pairs; unknown tokens are skipped. "DEBUG" (no value) is accepted only
// with acceptDebug (the builder and the explorer). Tokens may be of any length.
LaunchRequest ReadLaunchCommandLine(std::string_view commandLine, bool acceptDebug);

// The file to open at start: the request's CurrentFile, or, when no keyword was recognised,
// the whole non-empty command line if it names a file that can be opened for reading (how a
// desktop file association hands over a bare path). Empty when there is none.
std::string FileToOpen(std::string_view commandLine, const LaunchRequest& request);

// The arguments a program passes when it starts its return program: "MAP_FILE" and the map in
// quotes when there is one, then "CURRENT_FILE" and the file in quotes; nothing for no file.
std::vector<std::string> ReturnArguments(const std::string& currentFile,
                                         const std::string& mapFile = {});

// Starts request.ReturnName with ReturnArguments(currentFile, mapFile), replacing this process.
// Returns 0 when there is no return name, -1 when the start failed (errno from the attempt);
// it does not return when the start succeeded.
int StartReturnProgram(Launcher& launcher, const LaunchRequest& request,
                       const std::string& currentFile, const std::string& mapFile = {});
