#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

// A one-connection update server on 127.0.0.1: it reads the request up to its empty line, then
// sends the answer in one block and closes; when silent it holds the connection without a word
// until the client gives up. Tests learn that the client came through the accept promise, not
// by waiting a while.
class UpdateTestServer {
  public:
    explicit UpdateTestServer(std::string answer, bool silent = false)
        : Answer_(std::move(answer)),
          Silent_(silent),
          Accepted_(AcceptedPromise_.get_future()),
          Served_(ServedPromise_.get_future()) {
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
        {
            std::lock_guard lock(Mutex_);
            Stopping_ = true;
            // Wakes the accept, or the silent read of a client that never hangs up.
            shutdown(Listen_, SHUT_RDWR);
            if (Connection_ >= 0)
                shutdown(Connection_, SHUT_RDWR);
        }
        Thread_.join();
        close(Listen_);
    }
    UpdateTestServer(const UpdateTestServer&) = delete;
    UpdateTestServer& operator=(const UpdateTestServer&) = delete;

    // The value of the UpdateServer setting that points here.
    std::string Setting() const { return "127.0.0.1:" + std::to_string(Port); }
    // Whether a client was accepted within the time given. A check that made no connection
    // has returned before this is asked, so zero time answers "never" for it.
    bool AcceptedWithin(std::chrono::milliseconds wait) const {
        return Accepted_.wait_for(wait) == std::future_status::ready;
    }

    // The request as the server read it, once it has answered and closed (empty when it never
    // did within five seconds).
    std::string Request() const {
        if (Served_.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            return {};
        return Request_;
    }

    int Port = 0;

  private:
    void Serve() {
        const int c = accept(Listen_, nullptr, nullptr);
        if (c < 0)
            return;
        {
            std::lock_guard lock(Mutex_);
            if (Stopping_) {
                close(c);
                return;
            }
            Connection_ = c;
        }
        AcceptedPromise_.set_value();
        char buffer[512];
        while (Request_.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            Request_.append(buffer, static_cast<std::size_t>(n));
        }
        if (Silent_) {
            while (recv(c, buffer, sizeof buffer, 0) > 0) {
            }
        } else {
            send(c, Answer_.data(), Answer_.size(), MSG_NOSIGNAL);
        }
        {
            std::lock_guard lock(Mutex_);
            close(c);
            Connection_ = -1;
        }
        ServedPromise_.set_value();
    }

    std::string Answer_;
    bool Silent_;
    std::promise<void> AcceptedPromise_;
    std::shared_future<void> Accepted_;
    std::promise<void> ServedPromise_;
    std::shared_future<void> Served_;
    std::string Request_;
    int Listen_ = -1;
    std::mutex Mutex_;
    bool Stopping_ = false;
    int Connection_ = -1;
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
