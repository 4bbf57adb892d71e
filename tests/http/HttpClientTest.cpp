/*
 * Runs HttpClient against a scripted local server and checks what each request's completion is
 * given and how often. The cases script answers, start requests with Get or PostForm, pump Poll
 * through PumpUntil and then read the Outcome records. Completions run inside Poll on the test's
 * own thread, so the counters need no lock. A callback from Record holds the address of its
 * Outcome, which therefore has to stay in place until the request is done, cancelled or destroyed
 * with its client.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ClientPump.h"
#include "TestHttpServer.h"
#include "engine/http/CurlLibrary.h"
#include "engine/http/HttpClient.h"

namespace {

using engine::HttpClient;
using test::Outcome;
using test::PumpUntil;
using test::ScriptedResponse;
using test::TestHttpServer;
using namespace std::chrono_literals;

// Looks for the name in the paths of the files mapped into this process, so it sees the library
// however it was loaded.
bool CurlMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libcurl") != std::string::npos) return true;
    return false;
}

// libcurl (and the TLS libraries it brings) is mapped only while a request is in flight. A request
// dropped midway keeps it for good: its name lookup may still run on a thread inside libcurl.
// First in this file: nothing before it may have dropped a request.
TEST(HttpClient, LibcurlIsLoadedOnlyWhileRequestsAreInFlight) {
    // The pin belongs to the process, not to a client. The last step of this case sets it too, so
    // a second run in the same process is skipped here.
    if (engine::CurlLibrary::pinned()) GTEST_SKIP() << "an earlier case dropped a request midway";
    TestHttpServer server;
    server.Script("/a", {.body = "a", .delay = 100ms});
    server.Script("/b", {.body = "b"});
    HttpClient client;
    EXPECT_FALSE(CurlMapped());
    Outcome a, b;
    client.Get(server.Url("/a"), a.Record());
    EXPECT_TRUE(CurlMapped());
    ASSERT_TRUE(PumpUntil(client, [&] { return a.calls > 0; }));
    EXPECT_FALSE(CurlMapped()) << "let go once the last answer came";
    // A completion may start the next request: libcurl comes back for it.
    client.Get(server.Url("/b"), [&](bool ok, std::string body) {
        b.Record()(ok, std::move(body));
        client.Get(server.Url("/a"), a.Record());
    });
    // The first request already left a.calls at 1, so only the one started from inside /b's
    // completion can bring it to 2.
    ASSERT_TRUE(PumpUntil(client, [&] { return a.calls > 1; }));
    EXPECT_EQ(b.text, "b");
    EXPECT_EQ(a.text, "a");
    EXPECT_FALSE(CurlMapped());
    // Has to stay the last step: after this Cancel the library remains mapped, and the
    // EXPECT_FALSE checks above could no longer hold.
    const auto id = client.Get(server.Url("/a"), a.Record());
    EXPECT_TRUE(client.Cancel(id));
    EXPECT_TRUE(CurlMapped()) << "kept after a request was dropped midway";
}

TEST(HttpClient, TwoRequestsInFlightEachCompleteToTheirOwnCaller) {
    TestHttpServer server;
    server.Script("/slow", {.body = "slow answer", .delay = 300ms});
    server.Script("/fast", {.body = "fast answer"});
    HttpClient client;
    std::vector<std::string> order;
    Outcome slow, fast;
    client.Get(server.Url("/slow"), [&](bool ok, std::string body) {
        order.push_back("slow");
        slow.Record()(ok, std::move(body));
    });
    client.Get(server.Url("/fast"), [&](bool ok, std::string body) {
        order.push_back("fast");
        fast.Record()(ok, std::move(body));
    });
    EXPECT_EQ(client.Pending(), 2u);
    ASSERT_TRUE(PumpUntil(client, [&] { return slow.calls && fast.calls; }));
    // Settle a few more frames: nobody is called twice.
    for (int i = 0; i < 20; ++i) client.Poll();
    EXPECT_EQ(slow.calls, 1);
    EXPECT_EQ(fast.calls, 1);
    EXPECT_TRUE(slow.ok);
    EXPECT_TRUE(fast.ok);
    EXPECT_EQ(slow.text, "slow answer");
    EXPECT_EQ(fast.text, "fast answer");
    // /slow is started first but held back for 300 ms, so this order shows that the transfers
    // overlap. A client working through them one by one would give slow, then fast.
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(client.Pending(), 0u);
}

TEST(HttpClient, FailuresCompleteOnceWithTheReason) {
    TestHttpServer server;
    server.Script("/500", {.status = 500, .body = "{\"shortInterval\":20}"});
    server.Script("/404", {.status = 404, .body = "gone"});
    server.Script("/hang-up", {.closeWithoutAnswer = true});
    // 8u << 20 is 8388608 bytes, well over the limit of 1048576 that applies here because the case
    // sets none itself. The next script sends the same amount without a length, so the excess
    // shows only as the bytes arrive.
    server.Script("/huge-announced", {.hugeBytes = 8u << 20});
    server.Script("/huge-streamed", {.hugeBytes = 8u << 20, .announceLength = false});
    server.Script("/late", {.body = "too late", .delay = 3s});
    const std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/cfg";

    struct Case {
        const char* name;
        std::string url;
        // A piece of the error text. Some leave out the first letter so that either case matches:
        // "onnect" is found in "Connect" and in "connect".
        std::string expectInError;
    };
    const std::vector<Case> cases = {
        {"refused", refused, "onnect"},
        {"500", server.Url("/500"), "HTTP status 500"},
        {"404", server.Url("/404"), "HTTP status 404"},
        {"hang-up", server.Url("/hang-up"), "mpty reply"},
        {"huge with length", server.Url("/huge-announced"), "response larger than 1048576 bytes"},
        {"huge streamed", server.Url("/huge-streamed"), "response larger than 1048576 bytes"},
        {"timeout", server.Url("/late"), "imeout"},
        {"file scheme", "file:///etc/hostname", "nsupported protocol"},
        {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", "nsupported protocol"},
        {"no url", "", "URL"},
    };
    HttpClient client;
    client.SetTotalTimeout(300ms);
    // Sized once and never grown, because each callback keeps a pointer to its element and a
    // reallocation would leave it dangling.
    std::vector<Outcome> outcomes(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) client.Get(cases[i].url, outcomes[i].Record());
    // Nothing completes inside Get, not even a request that cannot start.
    for (const Outcome& o : outcomes) EXPECT_EQ(o.calls, 0);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.Pending() == 0; }));
    for (int i = 0; i < 20; ++i) client.Poll();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(outcomes[i].calls, 1);
        EXPECT_FALSE(outcomes[i].ok);
        EXPECT_NE(outcomes[i].text.find(cases[i].expectInError), std::string::npos) << outcomes[i].text;
    }
}

TEST(HttpClient, BodyCapIsInclusive) {
    TestHttpServer server;
    // Exactly 1000 bytes pass a cap of 1000 and 1001 fail. The excess is tried both with and
    // without an announced length, and the error text must be the same.
    server.Script("/at-cap", {.hugeBytes = 1000, .announceLength = false});
    server.Script("/over-cap", {.hugeBytes = 1001, .announceLength = false});
    server.Script("/over-cap-announced", {.hugeBytes = 1001});
    HttpClient client;
    client.SetMaxBodyBytes(1000);
    Outcome at, over, overAnnounced;
    client.Get(server.Url("/at-cap"), at.Record());
    client.Get(server.Url("/over-cap"), over.Record());
    client.Get(server.Url("/over-cap-announced"), overAnnounced.Record());
    ASSERT_TRUE(PumpUntil(client, [&] { return client.Pending() == 0; }));
    EXPECT_TRUE(at.ok);
    EXPECT_EQ(at.text, std::string(1000, 'x'));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.text, "response larger than 1000 bytes");
    EXPECT_FALSE(overAnnounced.ok);
    EXPECT_EQ(overAnnounced.text, "response larger than 1000 bytes");
}

TEST(HttpClient, PostFieldsArriveUrlEncodedInOrder) {
    TestHttpServer server;
    server.Script("/form", {.body = "thanks"});
    const HttpClient::FormFields fields = {
        {"name", "Scrivel pencil"}, {"q", "a&b=c+d%20"}, {"word", "铅笔"}, {"empty", ""}, {"z", "1"}};
    HttpClient client;
    Outcome out;
    client.PostForm(server.Url("/form"), fields, out.Record());
    ASSERT_TRUE(PumpUntil(client, [&] { return out.calls > 0; }));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text, "thanks");
    const auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    // Decoding must give back the same pairs in the same order, with the empty value and the
    // non-ASCII word intact.
    EXPECT_EQ(TestHttpServer::DecodeForm(got[0].body), fields);
    // Reserved characters travel escaped, never raw.
    EXPECT_EQ(got[0].body.find(' '), std::string::npos);
    // Traced for a&b=c+d%20: & becomes %26, = becomes %3D, + becomes %2B, and the percent sign
    // itself becomes %25, so %20 travels as %2520.
    EXPECT_NE(got[0].body.find("q=a%26b%3Dc%2Bd%2520"), std::string::npos) << got[0].body;
}

TEST(HttpClient, CancelledAndDestroyedRequestsNeverCallBack) {
    TestHttpServer server;
    server.Script("/slow", {.body = "late", .delay = 200ms});
    server.Script("/fast", {.body = "now"});
    // Declared outside the client's block so that they outlive it and can be checked after its
    // destruction.
    Outcome cancelled, kept, dropped;
    {
        HttpClient client;
        const auto id = client.Get(server.Url("/slow"), cancelled.Record());
        client.Get(server.Url("/fast"), kept.Record());
        EXPECT_TRUE(client.Cancel(id));
        EXPECT_FALSE(client.Cancel(id));
        ASSERT_TRUE(PumpUntil(client, [&] { return kept.calls > 0; }));
        // A finished request awaiting Poll can still be cancelled.
        const auto early = client.Get("file:///etc/hostname", cancelled.Record());
        // The unsupported scheme fails without any network, but its completion waits for Poll.
        // Cancelling before the next Poll must still drop it.
        EXPECT_TRUE(client.Cancel(early));
        client.Get(server.Url("/slow"), dropped.Record());
        client.Poll();
    }  // destroyed with a request in flight: callbacks run only inside Poll, so none can come later
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(kept.calls, 1);
}

TEST(HttpClient, CompletionMayStartTheNextRequest) {
    TestHttpServer server;
    server.Script("/first", {.body = "1"});
    server.Script("/second", {.body = "2"});
    HttpClient client;
    Outcome second;
    std::optional<std::string> first;
    // This runs inside Poll, so the Get below enters the client again while it is delivering
    // completions. Starting a request there must not disturb the delivery.
    client.Get(server.Url("/first"), [&](bool ok, std::string body) {
        EXPECT_TRUE(ok);
        first = body;
        client.Get(server.Url("/second"), second.Record());
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return second.calls > 0; }));
    EXPECT_EQ(first, "1");
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.text, "2");
}

}  // namespace
