#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/base/LaunchProtocol.h"

// Twelve lines of "%4d %-6s %7.2f": Integer [0,4), Character [4,10), Decimal [10,19).
inline std::string FixedSample() {
    const char* words[] = {"alpha", "gamma", "delta", "omega", "sigma", "kappa"};
    std::string text;
    for (int i = 1; i <= 12; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%4d %-6s %7.2f\n", i, words[i % 6], i * 1.5);
        text += line;
    }
    return text;
}

// The command line a program started with path and args reads, as main() builds it.
inline std::string CommandLineOf(const std::string& path, const std::vector<std::string>& args) {
    std::vector<const char*> argv{path.c_str()};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return JoinArguments(static_cast<int>(argv.size()), argv.data());
}
