#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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
    // The condition is tested before the clock, so work already finished succeeds without
    // draining. Callbacks run inside the drain on the calling thread, and the short sleep gives
    // the transfers time to progress. Running out of time only returns false; the caller must
    // assert on it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        MainQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string text(const HttpResponse& r) {
    return std::string(r.body.begin(), r.body.end());
}

// Polls without draining, so no response is delivered meanwhile. The count must match exactly, and
// a surplus request fails too. A failed assertion here leaves this helper but not the test that
// called it.
void waitForHit(const LoopbackServer& server, const std::string& path, int count = 1) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (server.hits(path) < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(server.hits(path), count) << path;
}

class HttpClientTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        // The queue is shared by the whole process, so work left by an earlier test could
        // otherwise run in this one.
        MainQueue::instance().clear();
        recorded.clear();
    }

    // Sends a request whose response lands in got, without waiting for it.
    void send(const std::string& url, const std::string& tag, const HandleOwner& by,
              std::optional<HttpResponse>& got) {
        // The callback keeps a reference to got, so that variable must live until the response is
        // delivered or dropped. The owner must also stay alive for the response to be delivered.
        HttpRequest request;
        request.url = url;
        request.tag = tag;
        request.owner = by.handle();
        client.get(request, [&got](const HttpResponse& r) { got = r; });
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
        // A default thread id equals no running thread, so the comparison below also fails if the
        // callback did not run.
        std::thread::id ranOn;
        client.get(request, [&](const HttpResponse& r) {
            got = r;
            ranOn = std::this_thread::get_id();
        });
        EXPECT_TRUE(drainUntil([&] { return got.has_value(); })) << url;
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        // After a timeout the caller gets an empty response, and its own checks can go on without
        // reading a missing value.
        return got.value_or(HttpResponse{});
    }

    // Members are destroyed in reverse order: the client goes first, while the owner and the
    // server it may still be using exist.
    LoopbackServer server;
    HandleOwner owner;
    HttpClient client;
};

TEST_F(HttpClientTest, SuccessDeliversBodyAndIsRecorded) {
    HttpResponse r = fetch(server.url("/ok"), HttpRequest::kDocumentBytes, "morebooks");
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(text(r), LoopbackServer::kOkBody);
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
    EXPECT_EQ(done[0].find("error"), nullptr);
}

TEST_F(HttpClientTest, ErrorStatusIsFailureWithCodeKept) {
    for (long code : {404L, 500L}) {
        recorded.clear();
        HttpResponse r = fetch(server.url("/status/" + std::to_string(code)));
        EXPECT_FALSE(r.succeeded) << code;
        EXPECT_EQ(r.code, code);
        EXPECT_NE(r.error.find(std::to_string(code)), std::string::npos) << r.error;
        auto done = recorded.events("http_done");
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].num("code"), code);
        EXPECT_EQ(done[0].str("error"), r.error);
    }
}

// A transfer that does not finish in time is a failure however far it got, and its trace line
// says so: the code the game is handed (the status, when one came before the stall), no bytes,
// and the error.
TEST_F(HttpClientTest, StallEndsInTimeoutTracedAsAFailure) {
    struct Case {
        const char* label;
        const char* path;
        long code;
    };
    const Case cases[] = {{"no answer at all", "/stall", 0},
                          {"a body that stops coming", "/stall-body", 200}};
    client.setTimeouts(2000, 300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        recorded.clear();
        HttpResponse r = fetch(server.url(c.path));
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.empty());
        auto done = recorded.events("http_done");
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].num("code"), c.code);
        EXPECT_EQ(done[0].num("bytes"), 0);
        EXPECT_EQ(done[0].str("error"), r.error);
    }
}

TEST_F(HttpClientTest, TruncatedBodyIsFailure) {
    HttpResponse r = fetch(server.url("/truncated"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_NE(r.error.find("truncated"), std::string::npos) << r.error;
    // Bytes that did arrive are not handed over, so a caller cannot take a partial document for a
    // whole one.
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, BodyLimitAbortsTransfer) {
    struct Case {
        std::string path;
        size_t maxBytes;
        bool succeeds;
    };
    // The document limit is 1048576 bytes, and one byte more must fail. With a stream the size is
    // not known ahead, so the limit has to act on the bytes as they arrive. The 4999 case shows
    // that a request's own limit is honoured, and the last that the image limit admits 3000000
    // bytes.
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
            // The expected size is the number after the last slash, so "/stream/3000000" must give
            // 3000000 bytes.
            EXPECT_EQ(r.body.size(), std::stoul(c.path.substr(c.path.rfind('/') + 1))) << c.path;
        } else {
            EXPECT_NE(r.error.find("larger than " + std::to_string(c.maxBytes)), std::string::npos)
                << r.error;
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpClientTest, RedirectsAreBoundedAndStayOnTheWeb) {
    // Three hops are still followed and the fourth is refused, which pins the limit from both
    // sides.
    HttpResponse three = fetch(server.url("/redirect/3"));
    EXPECT_TRUE(three.succeeded) << three.error;
    EXPECT_EQ(text(three), "landed");

    HttpResponse four = fetch(server.url("/redirect/4"));
    EXPECT_FALSE(four.succeeded);
    EXPECT_NE(four.error.find("more than 3 redirects"), std::string::npos) << four.error;

    // Leaving the web by a redirect must fail as a redirect, with nothing of the target in the
    // body.
    HttpResponse file = fetch(server.url("/to-file"));
    EXPECT_FALSE(file.succeeded);
    EXPECT_NE(file.error.find("redirect"), std::string::npos) << file.error;
    EXPECT_TRUE(file.body.empty());
}

// Counts what reaches the transport and answers at once, so refusals can be shown to happen
// without a transfer.
class CountingTransport : public engine::HttpTransport {
  public:
    // The client takes ownership of the transport, so the test shares the counter to be able to
    // read it afterwards. It is atomic because calls need not come from the test's thread.
    explicit CountingTransport(std::shared_ptr<std::atomic<int>> calls) : calls_(std::move(calls)) {}
    void start(Id id, const HttpRequest&, const engine::HttpLimits&) override {
        ++*calls_;
        // The answer is complete as soon as the request starts. It waits in the list until the
        // next run, which is also why cancel has nothing to do here.
        Finished f{id, {}};
        f.response.succeeded = true;
        f.response.code = 200;
        f.response.body = {'f', 'a', 'k', 'e'};
        done_.push_back(std::move(f));
    }
    void cancel(Id) override {}
    // The exchange hands over the finished responses and leaves an empty list, so none is reported
    // twice.
    std::vector<Finished> run(int) override { return std::exchange(done_, {}); }
    void wake() override {}

  private:
    std::shared_ptr<std::atomic<int>> calls_;
    std::vector<Finished> done_;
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
        // Code 0 means that no HTTP status was received, unlike a server's refusal.
        EXPECT_EQ(r.code, 0);
        EXPECT_FALSE(r.error.empty()) << url;
    }
    EXPECT_NE(fetch("gopher://x/").error.find("http and https"), std::string::npos);
    EXPECT_NE(fetch("http://x/" + std::string(2048, 'a')).error.find("2048"), std::string::npos);
    // Eight addresses have been refused by now, six from the list and two just above, without one
    // reaching the transport.
    EXPECT_EQ(calls->load(), 0);

    // The same client still fetches through the injected transport.
    HttpResponse ok = fetch("http://example.invalid/doc");
    EXPECT_TRUE(ok.succeeded);
    EXPECT_EQ(text(ok), "fake");
    // The count rising to 1 shows that the counter was connected, so the earlier zero means
    // something.
    EXPECT_EQ(calls->load(), 1);
}

TEST_F(HttpClientTest, OwnerGoneBeforeDeliveryDropsCallback) {
    // Held by pointer so that the owner can be destroyed in the middle of the test.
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
    // The response is already queued here, so the owner has to be checked at delivery and not just
    // on arrival.
    leaving.reset();
    MainQueue::instance().drain();
    EXPECT_FALSE(ran);
    // A dropped response leaves no http_done event, although its transfer finished.
    EXPECT_TRUE(recorded.events("http_done").empty());

    // An owner already gone at request time: nothing is sent at all.
    client.get(request, [&](const HttpResponse&) { ran = true; });
    // Stopping the client before counting leaves no transfer that could reach the server later.
    // The one hit and the one http event belong to the first request.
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
    // Makes sure the transfer is really under way; otherwise the shutdown might only meet a
    // request that had not started.
    waitForHit(server, "/stall");
    client.shutdown(); // returns although the server never answers and the timeout is 30 s
    // A repeated shutdown has to be harmless.
    client.shutdown();
    MainQueue::instance().drain();
    EXPECT_FALSE(ran);

    // No restart call is needed: the next request brings the client back into service.
    EXPECT_TRUE(fetch(server.url("/ok")).succeeded);
}

TEST_F(HttpClientTest, SlowRequestDoesNotHoldBackOtherOwners) {
    // The poster visit: a slow poster document, then the new-game and more-games documents.
    HandleOwner poster, newGame, moreGames;
    std::optional<HttpResponse> slow, fast, list;
    send(server.url("/held"), "poster", poster, slow);
    send(server.url("/ok"), "newgame", newGame, fast);
    send(server.url("/bytes/5000"), "moregames", moreGames, list);

    // Both later requests must finish while the first is still held open. If transfers ran one
    // after another, this would time out.
    ASSERT_TRUE(drainUntil([&] { return fast && list; }));
    EXPECT_EQ(server.hits("/held"), 1); // it was sent and is still waiting for its answer
    EXPECT_FALSE(slow.has_value());
    EXPECT_EQ(text(*fast), LoopbackServer::kOkBody);
    EXPECT_EQ(fast->tag, "newgame");
    EXPECT_EQ(list->body.size(), 5000u);
    EXPECT_EQ(list->tag, "moregames");

    server.release();
    ASSERT_TRUE(drainUntil([&] { return slow.has_value(); }));
    EXPECT_TRUE(slow->succeeded) << slow->error;
    EXPECT_EQ(text(*slow), "released");
    EXPECT_EQ(slow->tag, "poster");
    auto done = recorded.events("http_done");
    ASSERT_EQ(done.size(), 3u);
    // Events follow the order of delivery, so the request sent first is recorded last.
    EXPECT_EQ(done[2].str("url"), server.url("/held"));
}

TEST_F(HttpClientTest, ReplacedTransportFinishesWhatItStarted) {
    std::optional<HttpResponse> held, faked;
    send(server.url("/held"), "", owner, held);
    // The old transport must have started this request before the swap, or the test would not show
    // which transport finishes it.
    waitForHit(server, "/held");

    auto calls = std::make_shared<std::atomic<int>>(0);
    client.setTransport(std::make_unique<CountingTransport>(calls));
    send("http://example.invalid/doc", "", owner, faked);
    ASSERT_TRUE(drainUntil([&] { return faked.has_value(); }));
    EXPECT_EQ(text(*faked), "fake");
    // The new transport already answers while the old one is still waiting, so the two work side
    // by side.
    EXPECT_FALSE(held.has_value());

    server.release();
    ASSERT_TRUE(drainUntil([&] { return held.has_value(); }));
    EXPECT_EQ(text(*held), "released");
    // Just the one request sent after the swap reached the new transport; the held one was not
    // sent again through it.
    EXPECT_EQ(calls->load(), 1);
}

TEST_F(HttpClientTest, ShutdownCancelsEveryTransferInFlight) {
    std::optional<HttpResponse> got[3];
    send(server.url("/stall"), "", owner, got[0]);
    send(server.url("/stall"), "", owner, got[1]);
    send(server.url("/held"), "", owner, got[2]);
    // Both stalled requests and the held one must have reached the server, so that three transfers
    // are in flight when the shutdown comes.
    waitForHit(server, "/stall", 2);
    waitForHit(server, "/held");
    client.shutdown();
    // The held answer is let go only after the shutdown, and the drain would deliver anything
    // still queued. Finding no response and no http_done event shows that the cancelling was
    // complete.
    server.release();
    MainQueue::instance().drain();
    for (const auto& g : got)
        EXPECT_FALSE(g.has_value());
    EXPECT_TRUE(recorded.events("http_done").empty());
}

// A prepare step that says when it has begun and then waits for the test to let it finish.
struct HeldStep {
    std::promise<void> begun, release;
    std::shared_future<void> released = release.get_future().share();
    std::weak_ptr<int> made; // what it handed on, to see that it is not kept
    HttpRequest::Prepare step(int value) {
        return [this, value](const HttpResponse&) -> std::any {
            begun.set_value();
            released.wait();
            auto result = std::make_shared<int>(value);
            made = result;
            return result;
        };
    }
    void waitBegun() {
        ASSERT_EQ(begun.get_future().wait_for(std::chrono::seconds(15)), std::future_status::ready);
    }
};

TEST_F(HttpClientTest, PreparedResponsesKeepTheFinishingOrderAndNoFrameWaitsForThem) {
    std::vector<std::string> order;
    HeldStep decode;
    HttpRequest picture;
    picture.url = server.url("/ok");
    picture.owner = owner.handle();
    picture.prepare = decode.step(7);
    int prepared = 0;
    client.get(picture, [&](const HttpResponse& r) {
        order.push_back("picture");
        prepared = *std::any_cast<std::shared_ptr<int>>(r.prepared);
    });
    decode.waitBegun();

    // A document that finishes while the picture is being prepared waits behind it.
    HttpRequest document;
    document.url = server.url("/bytes/10");
    document.owner = owner.handle();
    client.get(document, [&](const HttpResponse& r) {
        order.push_back("document");
        EXPECT_FALSE(r.prepared.has_value());
    });
    ASSERT_TRUE(drainUntil([&] { return client.deliveriesWaiting() == 2; }));
    MainQueue::instance().drain();
    EXPECT_TRUE(order.empty()) << "frames go on while the work runs";

    decode.release.set_value();
    ASSERT_TRUE(drainUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"picture", "document"}));
    EXPECT_EQ(prepared, 7);

    // No work for a failed response; a held line lets nothing out, in order, until let go.
    bool ran = false;
    HttpRequest missing;
    missing.url = server.url("/status/404");
    missing.owner = owner.handle();
    missing.prepare = [&ran](const HttpResponse&) -> std::any {
        ran = true;
        return 1;
    };
    std::optional<HttpResponse> failed, after;
    client.holdDeliveries(true);
    client.get(missing, [&](const HttpResponse& r) { failed = r; });
    ASSERT_TRUE(drainUntil([&] { return client.deliveriesWaiting() == 1; }));
    send(server.url("/ok"), "", owner, after);
    ASSERT_TRUE(drainUntil([&] { return client.deliveriesWaiting() == 2; }));
    MainQueue::instance().drain();
    EXPECT_FALSE(failed || after);
    client.holdDeliveries(false);
    ASSERT_TRUE(drainUntil([&] { return failed && after; }));
    EXPECT_FALSE(failed->succeeded);
    EXPECT_FALSE(failed->prepared.has_value());
    EXPECT_FALSE(ran);
}

TEST_F(HttpClientTest, AnOwnerGoneWhileItsResponseIsPreparedGetsNothingAndNothingIsKept) {
    auto leaving = std::make_unique<HandleOwner>();
    HeldStep decode;
    HttpRequest picture;
    picture.url = server.url("/ok");
    picture.owner = leaving->handle();
    picture.prepare = decode.step(1);
    bool ran = false;
    client.get(picture, [&](const HttpResponse&) { ran = true; });
    decode.waitBegun();
    leaving.reset();
    decode.release.set_value();
    ASSERT_TRUE(
        drainUntil([&] { return client.deliveriesWaiting() == 0 && MainQueue::instance().pending() == 0; }));
    MainQueue::instance().drain();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(recorded.events("http_done").empty());
    EXPECT_TRUE(decode.made.expired()) << "the prepared result went with the dropped response";

    // An owner gone before the work would start: it never runs.
    leaving = std::make_unique<HandleOwner>();
    bool prepared = false;
    picture.owner = leaving->handle();
    picture.prepare = [&prepared](const HttpResponse&) -> std::any {
        prepared = true;
        return 1;
    };
    client.holdDeliveries(true);
    client.get(picture, [&](const HttpResponse&) { ran = true; });
    ASSERT_TRUE(drainUntil([&] { return client.deliveriesWaiting() == 1; }));
    leaving.reset();
    client.holdDeliveries(false);
    ASSERT_TRUE(drainUntil([&] { return client.deliveriesWaiting() == 0; }));
    MainQueue::instance().drain();
    EXPECT_FALSE(prepared);
    EXPECT_FALSE(ran);
}

// A prepare step that outlives what it was handed to: its state is shared, and it says when it
// has begun and when it is done.
struct LoosePreparation {
    struct State {
        std::promise<void> begun, release, done;
        std::shared_future<void> released = release.get_future().share();
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    HttpRequest::Prepare step() {
        return [state = state](const HttpResponse&) -> std::any {
            state->begun.set_value();
            state->released.wait();
            state->done.set_value();
            return 1;
        };
    }
};

TEST_F(HttpClientTest, ShutdownGivesUpAPreparationPastItsBoundAndNeverWaitsForItAgain) {
    LoosePreparation decode;
    HttpRequest picture;
    picture.url = server.url("/ok");
    picture.owner = owner.handle();
    picture.prepare = decode.step();
    bool ran = false;
    client.get(picture, [&](const HttpResponse&) { ran = true; });
    decode.state->begun.get_future().wait();

    client.shutdown(std::chrono::milliseconds(0));
    EXPECT_EQ(client.deliveriesWaiting(), 0u);
    // The line works on while the step given up still runs, and a later end does not wait.
    HttpRequest next = picture;
    next.prepare = [](const HttpResponse&) -> std::any { return 2; };
    std::optional<HttpResponse> got;
    client.get(next, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(drainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(std::any_cast<int>(got->prepared), 2);
    client.shutdown();

    decode.state->release.set_value();
    decode.state->done.get_future().wait();
    MainQueue::instance().drain();
    EXPECT_FALSE(ran) << "what was given up is never delivered";
    EXPECT_EQ(recorded.events("http_done").size(), 1u);
}

// The program ends although a decode it gave up will never be done.
TEST(DeliveryLineExit, APreparationGivenUpIsNotWaitedForWhenTheProgramEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(120); // a program that waits for it at exit dies of the alarm, not of old age
            auto begun = std::make_shared<std::promise<void>>();
            auto never = std::make_shared<std::promise<void>>();
            HandleOwner owner;
            HttpResponse response;
            response.succeeded = true;
            auto line = std::make_unique<engine::DeliveryLine>();
            line->push(
                response, owner.handle(),
                [begun, never](const HttpResponse&) -> std::any {
                    begun->set_value();
                    never->get_future().wait();
                    return 1;
                },
                [](HttpResponse) {});
            begun->get_future().wait();
            const bool complete = line->shutdown(std::chrono::milliseconds(0));
            line.reset(); // and its own end does not wait either
            std::exit(complete ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
