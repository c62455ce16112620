// The command-line reader of the launch protocol: the bytes as the joined command line. What
// a program learned must survive being handed on the way the suite hands it on.
#include <string>

#include "classlib/base/Fatal.h"
#include "classlib/base/LaunchProtocol.h"
#include "fuzz/FuzzSupport.h"

namespace {

void FuzzCommandLine(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    const std::string_view text = AsText(data);
    for (const bool acceptDebug : {false, true}) {
        try {
            const LaunchRequest request = ReadLaunchCommandLine(text, acceptDebug);
            if (request.ReturnName.empty() || request.CurrentFile.empty())
                continue;
            const std::string args[] = {Quoted("RETURN_NAME"), Quoted(request.ReturnName),
                                        Quoted("CURRENT_FILE"), Quoted(request.CurrentFile)};
            const char* argv[] = {"program", args[0].c_str(), args[1].c_str(), args[2].c_str(),
                                  args[3].c_str()};
            if (request.ReturnName.find('\0') != std::string::npos ||
                request.CurrentFile.find('\0') != std::string::npos)
                continue;  // an argv element cannot carry a zero byte
            const LaunchRequest passed = ReadLaunchCommandLine(JoinArguments(5, argv), false);
            FuzzCheck(passed.ReturnName == request.ReturnName &&
                          passed.CurrentFile == request.CurrentFile,
                      "command line: values change when handed on");
        } catch (const FatalError&) {
        }
    }
}

const FuzzBodyRegistration Registration("command_line", FuzzCommandLine);

}  // namespace
