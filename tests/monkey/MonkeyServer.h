#pragma once
// The cross-promotion service a session talks to: a loopback server whose three documents
// and whose pictures each get one answer of a table, from a good document to hostile bytes,
// a stalled connection or a lying length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LoopbackServer;

namespace monkey {

struct WebPlan {
    size_t poster = 0, moreGames = 0, singleGame = 0; // rows of documentAnswers()
    size_t images = 0;                                // row of imageAnswers()
};

class MonkeyServer {
  public:
    // Row 0 of each table is the good answer.
    static const std::vector<std::string>& documentAnswers();
    static const std::vector<std::string>& imageAnswers();

    MonkeyServer(const WebPlan& plan, uint64_t seed);
    ~MonkeyServer();
    MonkeyServer(const MonkeyServer&) = delete;
    MonkeyServer& operator=(const MonkeyServer&) = delete;

    std::string baseUrl() const;

  private:
    void serveDocument(const std::string& path, const std::string& fixture, size_t answer);
    void serveImage(const std::string& path, size_t answer);
    std::string fixture(const std::string& name) const;

    std::unique_ptr<LoopbackServer> server_;
    uint64_t seed_;
};

} // namespace monkey
