#pragma once
#include <netinet/in.h>
#include <functional>
#include <string>
#include <string_view>

// The control center's check with the maker's web server for the latest version: one HTTP GET
// of "/cgi-bin/checkupdate.cgi", the answer scanned for "VALUE:". The server is the default
// value of [HKEY_CLASSES_ROOT\dorvale\UpdateServer], "host" or "host:port" (port 80 when
// omitted); without it no connection is made. Connecting and receiving are bounded by a time
// limit, so an unreachable or silent server delays the start by at most that long, and every
// failure only writes its log line.

inline constexpr const char* UPDATE_SERVER_KEY = "dorvale\\UpdateServer";
constexpr std::size_t UPDATE_PIECE_SIZE = 200;
constexpr std::size_t UPDATE_VALUE_CAPACITY = 30;
constexpr int UPDATE_TIMEOUT_MILLISECONDS = 3000;

// The request bytes, lines ending in CR LF, the "Host:" line carrying host alone.
std::string UpdateRequest(std::string_view host);

// Scanner state carried from one received piece to the next.
struct UpdateScanner {
    std::size_t MarkerPosition = 0;  // bytes of "VALUE:" matched so far
    bool Found = false;              // the whole marker was seen
    bool Ended = false;              // a blank, LF or CR ended the value
    std::string Value;               // at most UPDATE_VALUE_CAPACITY characters
};

// Scans one piece of the answer. A byte that breaks the marker restarts it without being
// compared again with its first letter; once found, bytes up to a blank, line feed or carriage
// return form the value, of which the first UPDATE_VALUE_CAPACITY are kept. Returns true once
// the value has ended (later pieces change nothing).
bool ScanUpdatePiece(UpdateScanner& scanner, std::string_view piece);

struct UpdateServer {
    std::string Host;
    int Port = 80;
};

// "host" or "host:port". False for an empty host or a port outside 1..65535.
bool ParseUpdateServer(std::string_view setting, UpdateServer& server);

// Finds the IPv4 address of a host: 0 with address set, -1 when the name does not resolve.
using HostResolver = std::function<int(const std::string& host, in_addr& address)>;
// The system's resolver (numeric addresses need no name service).
int SystemResolve(const std::string& host, in_addr& address);

// Sends the request to server and scans the answer. 0 with value set when the marker was
// found, -1 otherwise; each failure logs its "Integrator() - Comm..." line. The resolver is
// a parameter so that tests do not depend on the machine's name service.
int RunUpdateCheck(const UpdateServer& server, int timeoutMilliseconds, std::string& value,
                   const HostResolver& resolve = SystemResolve);

// Reads the server setting and runs the check; with no server set logs one line and returns
// -1 without connecting.
int CheckForUpdate(int timeoutMilliseconds, std::string& value);
