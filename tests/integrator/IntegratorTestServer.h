/*
 * The constructor binds port 0 so the system picks a free loopback port, reads it back into Port
 * for Setting(), and starts a thread that accepts one connection. The request is read until the
 * blank line that ends its headers, or until the peer closes or fails. Connections tells a test
 * whether the client connected at all. The destructor sets Stop_ to end a silent hold, then shuts
 * the listening socket down so a still-waiting accept returns, joins the thread and closes.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A one-connection update server on 127.0.0.1 for the control center's start: it reads the
// request and sends answer, or, when silent, holds the connection without a word.
class IntegratorTestServer {
  public:
    explicit IntegratorTestServer(std::string answer, bool silent = false)
        : Answer_(std::move(answer)), Silent_(silent) {
        Listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(Listen_, 4);
        socklen_t len = sizeof a;
        getsockname(Listen_, reinterpret_cast<sockaddr*>(&a), &len);
        // getsockname gives the port the system chose, since the bind asked for port 0.
        Port = ntohs(a.sin_port);
        Thread_ = std::thread([this] { Serve(); });
    }
    ~IntegratorTestServer() {
        Stop_ = true;
        shutdown(Listen_, SHUT_RDWR);
        Thread_.join();
        close(Listen_);
    }
    std::string Setting() const { return "127.0.0.1:" + std::to_string(Port); }

    int Port = 0;
    std::atomic<int> Connections{0};

  private:
    void Serve() {
        const int c = accept(Listen_, nullptr, nullptr);
        if (c < 0)
            return;
        ++Connections;
        std::string request;
        char buffer[512];
        // The request can arrive in several pieces, so reading goes on until the header terminator
        // appears.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        if (!Silent_)
            send(c, Answer_.data(), Answer_.size(), MSG_NOSIGNAL);
        // A silent server keeps the connection open, polling every 5 ms, until the destructor sets
        // Stop_.
        while (Silent_ && !Stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(c);
    }
    std::string Answer_;
    bool Silent_;
    int Listen_ = -1;
    std::atomic<bool> Stop_{false};
    std::thread Thread_;
};
