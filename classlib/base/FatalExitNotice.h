#pragma once
#include <string>

// What a program without windows still says when a condition the libraries treat as fatal ends
// the process in the middle of a job: Fatal ends it without unwinding, so the temporary files
// of every ReplacingFile are removed here and the program's handler is told the job's subject
// and the log line that ended it. A process that ends while no job runs says nothing.
class FatalExitNotice {
  public:
    using Handler = void (*)(const std::string& subject, const std::string& logLine);

    // From now on; once per process (later calls change nothing).
    static void Install(Handler handler);

    // A job for the length of a scope: subject is what it works on (a file, for instance).
    class During {
      public:
        explicit During(const std::string& subject);
        ~During();
        During(const During&) = delete;
        During& operator=(const During&) = delete;
    };
};
