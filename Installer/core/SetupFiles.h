#pragma once
#include <string>
#include <system_error>

// The installer's file operations. A file is replaced by writing a side file in the target
// directory and renaming it over the old one, so a running program (Setup itself) can be
// replaced and a failed copy never leaves half a file. Failures log
// "CopyFile() returned error: %d\n" with the system's error number.
class SetupFiles {
  public:
    // Copies source to target with its permissions. Copying a file onto itself (Setup started
    // from the installation directory) succeeds without touching it. 0 or -1.
    static int CopyFileReplacing(const std::string& source, const std::string& target);
    // Writes text as the file's whole content with the permissions given. 0 or -1.
    static int WriteFileReplacing(const std::string& target, const std::string& text,
                                  unsigned permissions);
    // Copies every regular file below source into the same place below target, creating the
    // directories; goes on after a failure. 0 when everything was copied, -1 otherwise.
    static int CopyTree(const std::string& source, const std::string& target);
    // Removes a file or symbolic link (never a directory). 0 or -1.
    static int RemoveFile(const std::string& path);
    // The whole text of a file, at most limit bytes; false when it cannot be read.
    static bool ReadText(const std::string& path, std::string& text, std::size_t limit);

  private:
    static int Failed(const std::error_code& ec);
};
