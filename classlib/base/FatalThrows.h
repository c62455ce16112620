#pragma once

// While one lives on a thread, Fatal on that thread throws FatalError instead of ending the
// process: for a reader of a user's file, whose damage must become a read error the program
// reports and survives, not the end of the program. Scopes nest.
class FatalThrows {
  public:
    FatalThrows();
    ~FatalThrows();
    FatalThrows(const FatalThrows&) = delete;
    FatalThrows& operator=(const FatalThrows&) = delete;

    // Whether a scope is alive on the calling thread.
    static bool Active();
};
