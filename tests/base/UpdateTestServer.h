#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// A one-connection update server on 127.0.0.1: it reads the request up to its empty line,
// then sends the answer in the given pieces (a little apart, so they arrive as separate
// reads), or, when silent, holds the connection without a word; then it closes.
class UpdateTestServer {
  public:
    explicit UpdateTestServer(std::vector<std::string> pieces, bool silent = false)
        : Pieces_(std::move(pieces)), Silent_(silent) {
        Listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(Listen_, 4);
        socklen_t len = sizeof a;
        getsockname(Listen_, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        Thread_ = std::thread([this] { Serve(); });
    }
    ~UpdateTestServer() {
        Stop_ = true;
        shutdown(Listen_, SHUT_RDWR);
        Thread_.join();
        close(Listen_);
    }
    UpdateTestServer(const UpdateTestServer&) = delete;
    UpdateTestServer& operator=(const UpdateTestServer&) = delete;

    // The value of the UpdateServer setting that points here.
    std::string Setting() const { return "127.0.0.1:" + std::to_string(Port); }

    int Port = 0;
    std::string Request;  // read it only after the exchange has ended
    std::atomic<int> Connections{0};

  private:
    void Serve() {
        const int c = accept(Listen_, nullptr, nullptr);
        if (c < 0)
            return;
        ++Connections;
        char buffer[512];
        while (Request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            Request.append(buffer, static_cast<std::size_t>(n));
        }
        if (Silent_) {
            while (!Stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            for (const std::string& p : Pieces_) {
                send(c, p.data(), p.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        close(c);
    }
    std::vector<std::string> Pieces_;
    bool Silent_;
    int Listen_ = -1;
    std::atomic<bool> Stop_{false};
    std::thread Thread_;
};

// A loopback port that was free a moment ago and has no listener.
inline int UnusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}
