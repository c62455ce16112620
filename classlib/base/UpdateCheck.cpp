/*
 * Runs the version check as a chain. CheckForUpdate reads the server setting, and
 * ParseUpdateServer splits it into host and port. RunUpdateCheck then resolves the host, connects,
 * sends UpdateRequest and feeds each received piece to ScanUpdatePiece until the value ends. One
 * deadline bounds connecting, sending and every wait for data, and Socket closes the descriptor on
 * every return path. Failures return -1, usually after a log line, and the value is cleared first,
 * so it can only be nonempty after success.
 */
#include "classlib/base/UpdateCheck.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/Registry.h"

namespace {

constexpr std::string_view MARKER = "VALUE:";

using Clock = std::chrono::steady_clock;

// Clamps to 0 once the deadline has passed, so poll returns at once rather than blocking
// indefinitely, which a negative timeout would mean.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd is ready for events or the deadline passes: 1 ready, 0 timed out, -1 error.
int WaitFor(int fd, short events, Clock::time_point deadline) {
    // Each retry after EINTR recomputes the time left, so interruptions never stretch the total
    // wait past the deadline.
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, MillisecondsLeft(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        return r > 0 ? 1 : 0;
    }
}

// Connects within the deadline; 0 or -1 with errno set.
int ConnectBefore(int fd, const sockaddr_in& address, Clock::time_point deadline) {
    // The socket stays non-blocking for the rest of the exchange, which is why sending and
    // receiving both handle EAGAIN.
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return -1;
        // A non-blocking connect reports completion by becoming writable, and its outcome must
        // then be read from SO_ERROR.
        const int ready = WaitFor(fd, POLLOUT, deadline);
        if (ready <= 0) {
            // A timeout sets ETIMEDOUT so callers see a meaningful errno; a poll error keeps
            // poll's own.
            if (ready == 0)
                errno = ETIMEDOUT;
            return -1;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return -1;
        if (error != 0) {
            errno = error;
            return -1;
        }
    }
    return 0;
}

// Sends all bytes before the deadline; 0 or -1.
int SendBefore(int fd, std::string_view bytes, Clock::time_point deadline) {
    // Loops because send may accept only part of the remaining bytes.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE, whose default
        // action ends the process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full send buffer waits for writability within the deadline; a timeout, a poll error or
        // any other result ends in failure.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(fd, POLLOUT, deadline) > 0) {
            continue;
        }
        return -1;
    }
    return 0;
}

// Owns one IPv4 stream descriptor and closes it on destruction; Fd() is negative when socket()
// failed, which the caller checks, and CLOEXEC keeps it out of child processes.
class Socket {
  public:
    Socket() : Fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (Fd_ >= 0)
            close(Fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return Fd_; }

  private:
    int Fd_;
};

}  // namespace

// Only the Host line depends on the argument; the final empty line closes the header block, after
// which the server answers.
std::string UpdateRequest(std::string_view host) {
    std::string r;
    r += "GET /cgi-bin/checkupdate.cgi HTTP/1.1\r\n";
    r += "Host: ";
    r += host;
    r += "\r\n";
    r += "User-Agent: Mozilla/5.0 (Windows; U;, Windows NT 5.1; en-US; "
         "rv:1.8.1.1) Gecko/20061204 Firefox/2.0.0.1\r\n";
    r += "Accept: application/x-shockwave-flash,text/xml,application/xml,"
         "application/xhtml+xml,text/html;q=0.9,text/plain;"
         "q=0.8,image/png,*/*;q=0.5\r\n";
    r += "Accept-Language: en-us,en;q=0.5\r\n";
    r += "Accept-Encoding: gzip,deflate\r\n";
    r += "Accept-Charset: ISO-8859-1,utf-8;q=0.7,*;q=0.7\r\n";
    r += "Keep-Alive: 300\r\n";
    r += "Connection: keep-alive\r\n";
    r += "Referer: Version 112707\r\n";
    r += "\r\n";
    return r;
}

// With pieces "VAL" and "UE:1.2\r\n", MarkerPosition is 3 after the first; the second completes
// the marker, gathers "1.2" and ends at the CR.
bool ScanUpdatePiece(UpdateScanner& s, std::string_view piece) {
    for (char c : piece) {
        if (s.Ended)
            break;
        if (!s.Found) {
            if (c == MARKER[s.MarkerPosition]) {
                if (++s.MarkerPosition == MARKER.size())
                    s.Found = true;
            } else {
                s.MarkerPosition = 0;
            }
            continue;
        }
        // Characters past the capacity are dropped but still scanned, so the value still ends at
        // the next separator.
        if (c == ' ' || c == '\n' || c == '\r') {
            s.Ended = true;
        } else if (s.Value.size() < UPDATE_VALUE_CAPACITY) {
            s.Value.push_back(c);
        }
    }
    return s.Ended;
}

bool ParseUpdateServer(std::string_view setting, UpdateServer& server) {
    server = UpdateServer{};
    // rfind takes the last colon, so "host:8080" gives port 8080; without a colon, substr(0, npos)
    // keeps the whole setting as the host and Port stays 80.
    const std::size_t colon = setting.rfind(':');
    std::string_view host = setting.substr(0, colon);
    if (colon != std::string_view::npos) {
        std::string_view port = setting.substr(colon + 1);
        // Five digits at most keep value within int before the range test; for example "99999" is
        // parsed and then rejected, and a sign such as "+80" fails the digit test.
        if (port.empty() || port.size() > 5)
            return false;
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535)
            return false;
        server.Port = value;
    }
    // A setting such as ":80" leaves an empty host and fails here, after its port was parsed.
    if (host.empty())
        return false;
    server.Host.assign(host);
    return true;
}

// The hints restrict getaddrinfo to AF_INET, so the first result's ai_addr holds a sockaddr_in;
// only that first address is used, and the list is freed before returning.
int SystemResolve(const std::string& host, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return -1;
    sockaddr_in first{};
    std::memcpy(&first, found->ai_addr, sizeof first);
    freeaddrinfo(found);
    address = first.sin_addr;
    return 0;
}

int RunUpdateCheck(const UpdateServer& server, int timeoutMilliseconds, std::string& value,
                   const HostResolver& resolve) {
    value.clear();
    Socket sock;
    if (sock.Fd() < 0) {
        WriteLog("Integrator() - Comm300\n");
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (resolve(server.Host, address.sin_addr) != 0) {
        WriteLog("Integrator() - Comm301\n");
        return -1;
    }
    // After ParseUpdateServer the port is 1..65535, so the cast loses nothing; htons puts it in
    // network order.
    address.sin_port = htons(static_cast<std::uint16_t>(server.Port));

    // The deadline starts after resolution, so name lookup time is not bounded by
    // timeoutMilliseconds.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    if (ConnectBefore(sock.Fd(), address, deadline) != 0) {
        WriteLog("Integrator() - Comm302\n");
        return -1;
    }
    if (SendBefore(sock.Fd(), UpdateRequest(server.Host), deadline) != 0) {
        WriteLog("Integrator() - Comm303\n");
        return -1;
    }
    UpdateScanner scanner;
    char piece[UPDATE_PIECE_SIZE];
    // Reads until the value ends, the peer closes (n == 0) or the deadline passes.
    for (;;) {
        const int ready = WaitFor(sock.Fd(), POLLIN, deadline);
        if (ready <= 0) {
            LogF("Integrator() - Comm004 = %d\n", ready == 0 ? ETIMEDOUT : errno);
            break;
        }
        const ssize_t n = recv(sock.Fd(), piece, sizeof piece, 0);
        // EAGAIN can follow a readiness report; retrying returns to WaitFor, which still honours
        // the deadline.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n < 0) {
            LogF("Integrator() - Comm004 = %d\n", errno);
            break;
        }
        if (n == 0)
            break;
        if (ScanUpdatePiece(scanner, std::string_view(piece, static_cast<std::size_t>(n))))
            break;
    }
    // Success depends only on the marker, so a timeout or close after it still returns the part of
    // the value gathered.
    if (!scanner.Found)
        return -1;
    value = scanner.Value;
    return 0;
}

int CheckForUpdate(int timeoutMilliseconds, std::string& value) {
    // An unset or empty setting ends the check before any network activity.
    value.clear();
    std::string setting;
    UpdateServer server;
    if (RegistryGet(RegistryRoot::ClassesRoot, UPDATE_SERVER_KEY, setting) != 0 ||
        setting.empty()) {
        WriteLog("Integrator() - No update server set, update check skipped\n");
        return -1;
    }
    if (!ParseUpdateServer(setting, server)) {
        WriteLog("Integrator() - Comm301\n");
        return -1;
    }
    return RunUpdateCheck(server, timeoutMilliseconds, value);
}
