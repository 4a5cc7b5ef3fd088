#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (free port) for the client tests, one thread per
// connection, every connection closed after its answer. Paths:
//   /ok                 200 with a small JSON document
//   /status/N           status N with a short body
//   /stall              accepts and never answers
//   /stall-body         200 announcing 1000 bytes, sends 100 and never the rest
//   /held               answers 200 "released" once release() is called
//   /held/...           a route()'s answer under this prefix also waits for release()
//   /truncated          announces 1000 bytes, sends 100, closes
//   /bytes/N            N bytes with Content-Length
//   /stream/N           N bytes without Content-Length (ends at close)
//   /to-file            302 to file:///etc/passwd
//   /redirect/N         302 to /redirect/N-1; /redirect/0 answers 200 "landed"
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
  public:
    static constexpr const char* kOkBody = "{\"fixture\":\"ok\",\"items\":[1,2,3]}";

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;
    // A fixture answer for path, served before the built-in paths (later calls replace it).
    void route(const std::string& path, int code, std::string body, std::string contentType = "");
    // The whole answer for path as it stands: bytes that are not HTTP, a length that lies, a
    // redirect to one of the built-in paths.
    void routeAnswer(const std::string& path, std::string answer);
    // Lets every /held request, waiting or still to come, answer.
    void release() { released_ = true; }

  private:
    void acceptLoop();
    void serve(int fd);
    // Keeps the connection open until done() holds (true), or the client leaves or the server
    // stops (false).
    bool holdUntil(int fd, const std::function<bool()>& done);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> released_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> routes_; // path -> whole answer
};
