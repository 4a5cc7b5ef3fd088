#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "LoopbackServer.h"
#include "engine/platform/Handle.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "support/EventList.h"

using engine::HandleOwner;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainQueue;

namespace {

// Runs frames' worth of queue work until done() holds or the bound passes.
bool drainUntil(const std::function<bool()>& done,
                std::chrono::milliseconds bound = std::chrono::seconds(15)) {
    auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        MainQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class HttpClientTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        MainQueue::instance().clear();
        recorded.clear();
    }

    // One request, run to delivery on this (the main) thread.
    HttpResponse fetch(const std::string& url, size_t maxBytes = HttpRequest::kDocumentBytes,
                       const std::string& tag = "") {
        std::optional<HttpResponse> got;
        HttpRequest request;
        request.url = url;
        request.tag = tag;
        request.owner = owner.handle();
        request.maxBytes = maxBytes;
        std::thread::id ranOn;
        client.get(request, [&](const HttpResponse& r) {
            got = r;
            ranOn = std::this_thread::get_id();
        });
        EXPECT_TRUE(drainUntil([&] { return got.has_value(); })) << url;
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        return got.value_or(HttpResponse{});
    }

    LoopbackServer server;
    HandleOwner owner;
    HttpClient client;
};

TEST_F(HttpClientTest, SuccessDeliversBodyAndIsRecorded) {
    HttpResponse r = fetch(server.url("/ok"), HttpRequest::kDocumentBytes, "morebooks");
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), LoopbackServer::kOkBody);
    EXPECT_EQ(r.tag, "morebooks");
    EXPECT_EQ(r.url, server.url("/ok"));

    auto sent = recorded.events("http");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].str("url"), server.url("/ok"));
    EXPECT_EQ(sent[0].str("tag"), "morebooks");
    auto done = recorded.events("http_done");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].num("code"), 200);
    EXPECT_EQ(done[0].num("bytes"), std::string(LoopbackServer::kOkBody).size());
}

TEST_F(HttpClientTest, ErrorStatusIsFailureWithCodeKept) {
    for (long code : {404L, 500L}) {
        HttpResponse r = fetch(server.url("/status/" + std::to_string(code)));
        EXPECT_FALSE(r.succeeded) << code;
        EXPECT_EQ(r.code, code);
        EXPECT_NE(r.error.find(std::to_string(code)), std::string::npos) << r.error;
    }
}

TEST_F(HttpClientTest, StallEndsInTimeout) {
    client.setTimeouts(2000, 300);
    HttpResponse r = fetch(server.url("/stall"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, TruncatedBodyIsFailure) {
    HttpResponse r = fetch(server.url("/truncated"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_NE(r.error.find("truncated"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, BodyLimitAbortsTransfer) {
    struct Case {
        std::string path;
        size_t maxBytes;
        bool succeeds;
    };
    const Case cases[] = {
        {"/bytes/1048576", HttpRequest::kDocumentBytes, true}, // exactly the limit
        {"/bytes/1048577", HttpRequest::kDocumentBytes, false},
        {"/stream/1048577", HttpRequest::kDocumentBytes, false}, // no length announced
        {"/bytes/5000", 4999, false},
        {"/stream/3000000", HttpRequest::kImageBytes, true},
    };
    for (const auto& c : cases) {
        HttpResponse r = fetch(server.url(c.path), c.maxBytes);
        EXPECT_EQ(r.succeeded, c.succeeds) << c.path << ": " << r.error;
        if (c.succeeds) {
            EXPECT_EQ(r.body.size(), std::stoul(c.path.substr(c.path.rfind('/') + 1))) << c.path;
        } else {
            EXPECT_NE(r.error.find("larger than " + std::to_string(c.maxBytes)), std::string::npos)
                << r.error;
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreBoundedAndStayOnTheWeb) {
    HttpResponse three = fetch(server.url("/redirect/3"));
    EXPECT_TRUE(three.succeeded) << three.error;
    EXPECT_EQ(std::string(three.body.begin(), three.body.end()), "landed");

    HttpResponse four = fetch(server.url("/redirect/4"));
    EXPECT_FALSE(four.succeeded);
    EXPECT_NE(four.error.find("more than 3 redirects"), std::string::npos) << four.error;

    HttpResponse file = fetch(server.url("/to-file"));
    EXPECT_FALSE(file.succeeded);
    EXPECT_NE(file.error.find("redirect"), std::string::npos) << file.error;
    EXPECT_TRUE(file.body.empty());
}

// Counts what reaches the transport, so refusals can be shown to happen without a transfer.
class CountingTransport : public engine::HttpTransport {
  public:
    explicit CountingTransport(std::shared_ptr<std::atomic<int>> calls) : calls_(std::move(calls)) {}
    HttpResponse fetch(const HttpRequest&, const engine::HttpLimits&, const std::atomic<bool>&) override {
        ++*calls_;
        HttpResponse r;
        r.succeeded = true;
        r.code = 200;
        r.body = {'f', 'a', 'k', 'e'};
        return r;
    }

  private:
    std::shared_ptr<std::atomic<int>> calls_;
};

TEST_F(HttpClientTest, BadUrlsFailWithoutTransfer) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    client.setTransport(std::make_unique<CountingTransport>(calls));
    const std::string bad[] = {"file:///etc/passwd",  "ftp://127.0.0.1/x",
                               "javascript:alert(1)", "",
                               "no scheme",           "http://127.0.0.1/" + std::string(2048, 'a')};
    for (const auto& url : bad) {
        HttpResponse r = fetch(url);
        EXPECT_FALSE(r.succeeded) << url;
        EXPECT_EQ(r.code, 0);
        EXPECT_FALSE(r.error.empty()) << url;
    }
    EXPECT_NE(fetch("gopher://x/").error.find("http and https"), std::string::npos);
    EXPECT_NE(fetch("http://x/" + std::string(2048, 'a')).error.find("2048"), std::string::npos);
    EXPECT_EQ(calls->load(), 0);

    // The same client still fetches through the injected transport.
    HttpResponse ok = fetch("http://example.invalid/doc");
    EXPECT_TRUE(ok.succeeded);
    EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "fake");
    EXPECT_EQ(calls->load(), 1);
}

TEST_F(HttpClientTest, OwnerGoneBeforeDeliveryDropsCallback) {
    auto leaving = std::make_unique<HandleOwner>();
    bool ran = false;
    HttpRequest request;
    request.url = server.url("/ok");
    request.owner = leaving->handle();
    client.get(request, [&](const HttpResponse&) { ran = true; });
    // Wait for the response to be queued for the main thread, without running it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (MainQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(MainQueue::instance().pending(), 1u);
    leaving.reset();
    MainQueue::instance().drain();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(recorded.events("http_done").empty());

    // An owner already gone at request time: nothing is sent at all.
    client.get(request, [&](const HttpResponse&) { ran = true; });
    client.shutdown();
    MainQueue::instance().drain();
    EXPECT_FALSE(ran);
    EXPECT_EQ(server.hits("/ok"), 1);
    EXPECT_EQ(recorded.events("http").size(), 1u);
}

TEST_F(HttpClientTest, ShutdownCancelsRunningTransferAndClientRestarts) {
    bool ran = false;
    HttpRequest request;
    request.url = server.url("/stall");
    request.owner = owner.handle();
    client.get(request, [&](const HttpResponse&) { ran = true; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (server.hits("/stall") == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    client.shutdown(); // returns although the server never answers and the timeout is 30 s
    client.shutdown();
    MainQueue::instance().drain();
    EXPECT_FALSE(ran);

    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
}

} // namespace
