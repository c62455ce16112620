#pragma once

// Where a worker reports its end: a job started with command c posts c on success and c + 1
// on failure. The programs post an event to their window; tests and kvmine take a callback.
class CommandTarget {
  public:
    virtual ~CommandTarget() = default;
    virtual void PostCommand(int command, long parameter) = 0;
};

// Command numbers shared by the jobs and the windows.
constexpr int COMMAND_SCAN_DONE = 1024;
constexpr int COMMAND_SCAN_FAILED = 1025;
constexpr int COMMAND_RESCAN_DONE = 1026;
constexpr int COMMAND_RESCAN_FAILED = 1027;
constexpr int COMMAND_SEGMENT_DONE = 1028;
constexpr int COMMAND_DESTROY = 1030;
constexpr int COMMAND_CANCEL = 1031;
