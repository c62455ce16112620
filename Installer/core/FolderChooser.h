#pragma once
#include <string>

// The folder browser: starts in start; on a choice path receives the chosen folder and the
// result is 1, on cancel path is unchanged and the result is 0.
class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    virtual int SelectFolder(const std::string& title, const std::string& start,
                             std::string& path) = 0;
};
