#pragma once
// A program of the suite started for real, the way a button of the control center starts it:
// the control center replaces a forked child by the program found in the base directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Integrator/core/ControlCenter.h"
#include "classlib/base/PosixLauncher.h"
#include "classlib/base/Registry.h"
#include "tests/support/TestSupport.h"

// Links program into a base directory under the sandbox as name, makes that the base
// directory, and in a child started with commandLine presses the button (a ControlCenter
// member such as &ControlCenter::Visualize). The started program saves its window to
// picture and exits (KOLVANE_SCREENSHOT). The child's exit code; 99 when the start failed,
// -1 when it did not end normally.
inline int StartFromControlCenter(const Sandbox& box, const std::string& name,
                                  const std::string& program, const std::string& commandLine,
                                  void (ControlCenter::*button)(), const std::string& picture) {
    const std::string base = box.Work().File("base");
    std::filesystem::create_directories(base);
    std::filesystem::create_symlink(program, base + "/" + name);
    EXPECT_EQ(SetDirectory(3, base), 0);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        setenv("KOLVANE_SCREENSHOT", picture.c_str(), 1);
        PosixLauncher launcher;
        ControlCenter center(launcher);
        center.Start(commandLine);
        (center.*button)();
        _exit(99);  // the start failed
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
