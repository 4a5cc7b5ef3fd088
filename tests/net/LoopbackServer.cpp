#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

// send may take just part of the data, so the loop goes on from the first unsent byte.
// MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the test
// process.
void sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return; // the client gave up (limits, timeouts)
        sent += static_cast<size_t>(n);
    }
}

// extra holds whole header lines, each with its own line end. A 200 with the body "landed" gets
// Content-Length: 6, then a blank line and the body. Without a length, the closing of the socket
// marks the end of the body.
std::string answer(int code, const std::string& body, const std::string& extra = "", bool withLength = true) {
    std::string head = "HTTP/1.1 " + std::to_string(code) + " Fixture\r\nConnection: close\r\n" + extra;
    if (withLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

LoopbackServer::LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so servers in parallel test runs do not collide;
    // getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last: the socket already listens and port_ is set, so a client can connect as soon
    // as the constructor returns.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    // After this join nothing adds to workers_, so the swap below takes every worker.
    acceptThread_.join();
    ::close(listenFd_);
    std::vector<std::thread> workers;
    {
        // The lock ends before the joins, because a worker may still need mutex_ in serve; joining
        // while holding it would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers)
        w.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

void LoopbackServer::route(const std::string& path, int code, std::string body, std::string contentType) {
    std::string extra = contentType.empty() ? "" : "Content-Type: " + contentType + "\r\n";
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = answer(code, body, extra);
}

void LoopbackServer::routeAnswer(const std::string& path, std::string answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(answer);
}

void LoopbackServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms timeout lets the loop notice stopping_ when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

bool LoopbackServer::holdUntil(int fd, const std::function<bool()>& done) {
    // Bounded, so a test that forgets to let go still ends.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[256];
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        pollfd p{fd, POLLIN, 0};
        // Input that arrives during the wait is read and dropped. The 20 ms timeout sets how soon
        // done() and stopping_ are looked at again.
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0)
            return false; // the client left
    }
    return false;
}

void LoopbackServer::serve(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        request.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    std::string routed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end())
            routed = it->second;
    }

    if (!routed.empty()) {
        if (!startsWith(path, "/held/") || holdUntil(fd, [this] { return released_.load(); }))
            sendAll(fd, routed);
    } else if (path == "/ok") {
        sendAll(fd, answer(200, kOkBody, "Content-Type: application/json\r\n"));
    } else if (startsWith(path, "/status/")) {
        sendAll(fd, answer(std::stoi(path.substr(8)), "fixture error page"));
    } else if (path == "/stall") {
        holdUntil(fd, [] { return false; });
    } else if (path == "/stall-body") {
        sendAll(fd, "HTTP/1.1 200 Fixture\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 's'));
        holdUntil(fd, [] { return false; });
    } else if (path == "/held") {
        if (holdUntil(fd, [this] { return released_.load(); }))
            sendAll(fd, answer(200, "released"));
    } else if (path == "/truncated") {
        sendAll(fd, "HTTP/1.1 200 Fixture\r\nConnection: close\r\nContent-Length: 1000\r\n\r\n" +
                        std::string(100, 't'));
    } else if (startsWith(path, "/bytes/")) {
        sendAll(fd, answer(200, std::string(std::stoul(path.substr(7)), 'b')));
    } else if (startsWith(path, "/stream/")) {
        sendAll(fd, answer(200, std::string(std::stoul(path.substr(8)), 's'), "", false));
    } else if (path == "/to-file") {
        sendAll(fd, answer(302, "", "Location: file:///etc/passwd\r\n"));
    } else if (startsWith(path, "/redirect/")) {
        int left = std::stoi(path.substr(10));
        if (left <= 0)
            sendAll(fd, answer(200, "landed"));
        else
            sendAll(fd, answer(302, "", "Location: /redirect/" + std::to_string(left - 1) + "\r\n"));
    } else {
        sendAll(fd, answer(404, "no such fixture"));
    }
}
