/*
 * Helpers for the command lines the programs pass to each other. They parse keyword and value
 * pairs into a LaunchRequest and choose the file to open. They also build the quoted arguments for
 * starting the return program in place of the current process.
 */
#include "classlib/base/LaunchProtocol.h"

#include <cerrno>
#include <cstdio>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Registry.h"
#include "classlib/base/Routines.h"

void PlaceLogInBaseDirectory() {
    std::string baseDir;
    // Only a zero return from GetDirectory moves the log; otherwise it keeps its current path.
    if (GetDirectory(3, baseDir, static_cast<int>(LAUNCH_TOKEN_CAPACITY)) == 0)
        DiagnosticLog::SetDirectory(baseDir);
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

std::string ProgramPath(std::string_view baseDirectory, std::string_view program) {
    std::string path(baseDirectory);
    path.push_back('/');
    path.append(program);
    return path;
}

std::string JoinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line.push_back(' ');
        // A null argv entry adds nothing but still gets its separating blank.
        line.append(argv[i] ? argv[i] : "");
    }
    return line;
}

LaunchRequest ReadLaunchCommandLine(std::string_view commandLine, bool acceptDebug) {
    LaunchRequest request;
    std::string token;
    std::size_t pos = 0;
    // Unknown tokens are dropped, and each keyword takes the next token as its value. For example,
    // RETURN_NAME "prog" CURRENT_FILE "a.ydf" fills ReturnName and CurrentFile. DEBUG counts only
    // when acceptDebug is set.
    while (pos < commandLine.size()) {
        pos += GetQuotedToken(commandLine.substr(pos), token, LAUNCH_PATH_CAPACITY);
        if (token == "RETURN_NAME") {
            request.Recognised = true;
            pos +=
                GetQuotedToken(commandLine.substr(pos), request.ReturnName, LAUNCH_PATH_CAPACITY);
        } else if (token == "CURRENT_FILE") {
            request.Recognised = true;
            pos +=
                GetQuotedToken(commandLine.substr(pos), request.CurrentFile, LAUNCH_PATH_CAPACITY);
        } else if (token == "MAP_FILE") {
            request.Recognised = true;
            pos += GetQuotedToken(commandLine.substr(pos), request.MapFile, LAUNCH_PATH_CAPACITY);
        } else if (token == "DEBUG" && acceptDebug) {
            request.Recognised = true;
            request.Debug = true;
        }
    }
    return request;
}

std::string FileToOpen(std::string_view commandLine, const LaunchRequest& request) {
    if (!request.CurrentFile.empty())
        return request.CurrentFile;
    // A command line with no keywords is taken whole as a path, and is used only if it opens for
    // reading.
    if (request.Recognised || commandLine.empty())
        return {};
    const std::string path(commandLine);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    std::fclose(f);
    return path;
}

std::vector<std::string> ReturnArguments(const std::string& currentFile,
                                         const std::string& mapFile) {
    std::vector<std::string> args;
    // The MAP_FILE pair comes before the CURRENT_FILE pair, and each keyword and value is wrapped
    // in double quotes.
    if (!mapFile.empty())
        args = {Quoted("MAP_FILE"), Quoted(mapFile)};
    if (!currentFile.empty()) {
        args.push_back(Quoted("CURRENT_FILE"));
        args.push_back(Quoted(currentFile));
    }
    return args;
}

int StartReturnProgram(Launcher& launcher, const LaunchRequest& request,
                       const std::string& currentFile, const std::string& mapFile) {
    // Without RETURN_NAME nothing is started and 0 is returned; otherwise the result is whatever
    // ReplaceProcess returns.
    if (request.ReturnName.empty())
        return 0;
    return launcher.ReplaceProcess(request.ReturnName, ReturnArguments(currentFile, mapFile));
}
