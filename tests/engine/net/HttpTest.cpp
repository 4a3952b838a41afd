// Web requests against a real server on 127.0.0.1 in the same process.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "engine/net/Http.h"

#if NABBER_TEST_HTTPLIB
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using engine::Http;
using engine::HttpRequest;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

// One request's outcome, with the thread its completion ran on.
struct Outcome {
    // Empty until the completion has run, so tests check calls before they read it.
    std::optional<HttpResponse> response;
    // A count rather than a flag, to tell a completion that ran twice from one that ran once.
    int calls = 0;
    std::thread::id thread;
};

// Runs the server on its own thread while the test body sends and pumps on the main one. The /slow
// route and the gate let a test hold requests in flight for as long as it needs, then release them
// together.
class HttpTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Sends back what arrived, with the method and X-Test as response headers, so a test can
        // compare both directions of the trip in one answer.
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            ++requests_;
            res.set_header("X-Echo-Method", req.method);
            res.set_header("X-Echo-Test", req.get_header_value("X-Test"));
            res.set_content(req.body, "application/octet-stream");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Delete("/echo", echo);
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\": \"no such thing\"}", "application/json");
        });
        // Points at a local file, so a client that followed it would leave the web altogether.
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "file:///etc/passwd");
        });
        // Holds each request until the gate opens (or five seconds pass).
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // The wait below gives up the lock while it sleeps, so other handlers can enter and
            // atOnce_ can climb above one.
            std::unique_lock<std::mutex> lock(mutex_);
            ++requests_;
            maxAtOnce_ = std::max(maxAtOnce_, ++atOnce_);
            // Wakes HeldAtOnce, which waits on the same condition variable as the handlers; hence
            // notify_all and not notify_one.
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
            --atOnce_;
            // Rises before the response is written out, so Answered means the handler is
            // finishing, not that the client has the bytes.
            ++answered_;
            changed_.notify_all();
            res.set_content("slow", "text/plain");
        });
        // One request a connection: a connection kept open would hold the
        // server's stop for its keep-alive time.
        server_.set_keep_alive_max_count(1);
        // The system picks a free port, so parallel runs do not collide; Url builds addresses from
        // the result.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The socket listens from the bind on: a request waits in its backlog.
    }
    void TearDown() override {
        // The order matters: the gate opens first so that held handlers return at once instead of
        // after their five seconds, then the requests still pending get time to finish, and only
        // then does the server stop.
        OpenGate();
        Http::Wait(10);
        server_.stop();
        // The thread was never started if SetUp stopped at its port check, and joining such a
        // thread throws.
        if (thread_.joinable()) thread_.join();
        EngineTest::TearDown();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    Http::Id Send(HttpRequest r, Outcome& out) {
        // The completion writes through a reference, so out must stay alive, and at the same
        // address, until the completion has run or been cancelled.
        return Http::Send(std::move(r), [&out](const HttpResponse& response) {
            out.response = response;
            ++out.calls;
            out.thread = std::this_thread::get_id();
        });
    }
    // Leaves the method at its default, which has to be GET for /slow, registered for GET alone,
    // to answer.
    HttpRequest Get(const std::string& path, double timeout = 10) {
        HttpRequest r;
        r.url = Url(path);
        r.timeoutSeconds = timeout;
        return r;
    }

    void OpenGate() {
        // The flag changes under the lock, so a handler between testing it and going to sleep
        // cannot miss the wake-up. Nothing closes the gate again: later /slow requests in the same
        // test pass straight through.
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until the slow route holds n requests at once.
    bool HeldAtOnce(int n) {
        // Returns false after five seconds, so a count that is never reached fails the test
        // instead of hanging it.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return atOnce_ >= n; });
    }
    bool Answered(int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return answered_ >= n; });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the echo handler raises it on server threads without the mutex, and tests
    // read it without the mutex too.
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    // This flag and the counters below are shared between server threads and the test, and are
    // touched only with mutex_ held.
    bool open_ = false;
    int atOnce_ = 0, maxAtOnce_ = 0, answered_ = 0;
};

TEST_F(HttpTest, MethodsBodiesAndHeadersRoundTrip) {
    static const char bytes[] = "\0\x01\xff\r\nsave\0bytes";
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end. sizeof counts the closing zero as well: 16 - 1 = 15 bytes.
    const std::string binary(bytes, sizeof bytes - 1);
    // The bodies cover the edges: empty, text, bytes with zeros and line breaks, and one of 300000
    // + 15 = 300015 bytes.
    const struct {
        const char* method;
        std::string body;
    } cases[] = {
        {"GET", ""},
        {"POST", "{\"score\": 120, \"level\": 3}"},
        {"POST", binary},
        {"PUT", std::string(300000, 'x') + binary},
        {"PUT", ""},
        {"DELETE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " of " + std::to_string(c.body.size()) + " bytes");
        HttpRequest r = Get("/echo");
        r.method = c.method;
        r.body = c.body;
        r.headers = {{"X-Test", "value: with colon"}, {"Content-Type", "application/octet-stream"}};
        Outcome out;
        Send(r, out);
        // Wait also delivers completions, on this thread, so out is filled in by the time it
        // returns.
        ASSERT_TRUE(Http::Wait(10));
        ASSERT_EQ(out.calls, 1);
        const HttpResponse& a = *out.response;
        EXPECT_EQ(a.status, 200) << a.error;
        EXPECT_TRUE(a.answered());
        EXPECT_EQ(a.body, c.body);
        // Looked up in upper case here and lower case below: Header ignores case, and gives an
        // empty string for a name that is not there.
        EXPECT_EQ(a.Header("X-ECHO-METHOD"), c.method);
        EXPECT_EQ(a.Header("x-echo-test"), "value: with colon");
        EXPECT_EQ(a.Header("X-Not-There"), "");
        // Names arrive in lower case, whatever case the server wrote.
        for (const auto& h : a.headers)
            EXPECT_TRUE(std::none_of(h.first.begin(), h.first.end(), [](unsigned char c) { return std::isupper(c); }))
                << h.first;
        // Makes sure the list really holds the server's header; with an empty list the loop above
        // would pass without checking anything.
        EXPECT_NE(std::find_if(a.headers.begin(), a.headers.end(), [](auto& h) { return h.first == "x-echo-method"; }),
                  a.headers.end());
    }

    // Any status is an answer, with its body.
    Outcome missing;
    Send(Get("/missing"), missing);
    ASSERT_TRUE(Http::Wait(10));
    EXPECT_EQ(missing.response->status, 404);
    EXPECT_EQ(missing.response->body, "{\"error\": \"no such thing\"}");
    EXPECT_EQ(missing.response->Header("Content-Type"), "application/json");
}

TEST_F(HttpTest, NoAnswerIsStatusZeroWithAReason) {
    // A port nobody listens on: bound for a moment to find a free one.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads back which it chose.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const int closedPort = ntohs(a.sin_port);
    ::close(s);

    Outcome refused, late;
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(closedPort) + "/healthz";
    Send(r, refused);
    const auto start = Clock::now();
    // The gate stays shut and the handler would hold this for five seconds, so only the request's
    // own 0.3 s limit can end it sooner.
    Send(Get("/slow", 0.3), late);
    ASSERT_TRUE(Http::Wait(10));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(refused.calls, 1);
    EXPECT_EQ(refused.response->status, 0);
    EXPECT_FALSE(refused.response->answered());
    EXPECT_NE(refused.response->error, "");
    ASSERT_EQ(late.calls, 1);
    EXPECT_EQ(late.response->status, 0);
    EXPECT_NE(late.response->error.find("no answer within 0.3 s"), std::string::npos) << late.response->error;
    // Well under the handler's five seconds, which shows that the timeout ended the request and
    // not a late answer.
    EXPECT_LT(seconds, 3.0);
}

TEST_F(HttpTest, CompletionsComeOnlyFromPumpOnTheMainThread) {
    Outcome out, refusedAtOnce;
    Send(Get("/slow"), out);
    HttpRequest file;
    file.url = "file:///etc/passwd";
    // This one can be turned down without any network, yet its completion must still wait for a
    // pump like the others.
    Send(file, refusedAtOnce);
    EXPECT_EQ(refusedAtOnce.calls, 0) << "a completion ran inside Send";
    ASSERT_TRUE(HeldAtOnce(1));
    OpenGate();
    ASSERT_TRUE(Answered(1));
    // The answer is in; nothing is called until the frame pumps.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(refusedAtOnce.calls, 0);
    // Both are settled by now, but a request counts as pending until its completion has been
    // delivered.
    EXPECT_EQ(Http::Pending(), 2u);
    // The frame's own end-of-frame hook delivers them, without a call to Pump.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // Loops because the answer arrives on its own time; the deadline keeps a lost completion from
    // hanging the test.
    while (out.calls == 0 && Clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(refusedAtOnce.calls, 1);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_EQ(refusedAtOnce.thread, std::this_thread::get_id());
    EXPECT_EQ(out.response->body, "slow");
    EXPECT_EQ(Http::Pending(), 0u);
    Frames(3);
    EXPECT_EQ(out.calls, 1) << "a completion ran twice";
}

TEST_F(HttpTest, AtMostFourRequestsAtOnceAndEveryOneAnswered) {
    // Nine is more than two rounds of four, so places have to be handed on more than once.
    Outcome out[9];
    for (auto& o : out) Send(Get("/slow"), o);
    EXPECT_EQ(Http::Pending(), 9u);
    ASSERT_TRUE(HeldAtOnce(4));
    // Gives a fifth request time to show up, if the limit let one through, before the maximum is
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        EXPECT_EQ(maxAtOnce_, 4);
    }
    OpenGate();
    ASSERT_TRUE(Http::Wait(10));
    for (auto& o : out) {
        ASSERT_EQ(o.calls, 1);
        EXPECT_EQ(o.response->status, 200);
    }
    EXPECT_EQ(requests_, 9);
}

TEST_F(HttpTest, CancelDropsTheCompletion) {
    Outcome running, waiting[5], kept;
    // Seven requests go out in all. This one and queued 0 to 2 take the four places; queued 3 and
    // 4 and the /echo request wait.
    const Http::Id first = Send(Get("/slow"), running);
    Http::Id queued[5];
    for (int i = 0; i < 5; ++i) queued[i] = Send(Get("/slow"), waiting[i]);
    Send(Get("/echo"), kept);
    ASSERT_TRUE(HeldAtOnce(4));
    // The last ones still waiting for a place, then one under way (whose
    // place goes to the request after them).
    for (int i = 3; i < 5; ++i) Http::Cancel(queued[i]);
    Http::Cancel(first);
    Http::Cancel(first);        // twice: harmless
    Http::Cancel(987654321);    // unknown: harmless
    // Seven sent less three cancelled leaves four. The cancelled ones leave the count at once,
    // even the one already at the server.
    EXPECT_EQ(Http::Pending(), 4u);
    OpenGate();
    ASSERT_TRUE(Http::Wait(10));
    // Time for an answer to the cancelled running request to come in; the pump after it would then
    // deliver a completion that was wrongly kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Http::Pump();
    EXPECT_EQ(running.calls, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(waiting[i].calls, i < 3 ? 1 : 0) << i;
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(kept.response->status, 200);
    // The cancelled ones that had not started never reached the server.
    EXPECT_EQ(requests_, 5);
}

TEST_F(HttpTest, OnlyWebAddressesAndWellFormedRequestsAreSent) {
    // A FIFO opened for reading would hold the worker: a request that tried
    // it would not complete, and a writer could then open it.
    const std::string fifo = dataDir() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string port = std::to_string(port_);
    // Three groups: schemes other than http and https, in either case, or none at all; a method
    // that is not accepted; and line breaks or an empty name in the parts that make up the request
    // head, where a line break would begin a new header line.
    const struct {
        std::string url;
        std::string method;
        std::vector<std::pair<std::string, std::string>> headers;
    } refused[] = {
        {"file:///etc/passwd", "GET", {}},
        {"FILE:///etc/passwd", "GET", {}},
        {"file://" + fifo, "GET", {}},
        {"ftp://127.0.0.1:" + port + "/echo", "GET", {}},
        {"gopher://127.0.0.1:" + port + "/echo", "GET", {}},
        {"dict://127.0.0.1:" + port + "/echo", "GET", {}},
        {"127.0.0.1:" + port + "/echo", "GET", {}},
        {"", "GET", {}},
        {"http://127.0.0.1:" + port + "/echo HTTP/1.1\r\nX-Evil: 1", "GET", {}},
        {"http://127.0.0.1:" + port + "/echo", "TRACE", {}},
        {"http://127.0.0.1:" + port + "/echo", "GET\r\nX-Evil: 1", {}},
        {"http://127.0.0.1:" + port + "/echo", "GET", {{"X-Test", "a\r\nAuthorization: Bearer stolen"}}},
        {"http://127.0.0.1:" + port + "/echo", "GET", {{"X-Test\r\nX-Evil", "1"}}},
        {"http://127.0.0.1:" + port + "/echo", "GET", {{"", "1"}}},
    };
    // Sized in full before the first Send: the completions hold references to the elements, and a
    // growing vector would move them.
    std::vector<Outcome> outs(std::size(refused));
    for (size_t i = 0; i < std::size(refused); ++i) {
        HttpRequest r;
        r.url = refused[i].url;
        r.method = refused[i].method;
        r.headers = refused[i].headers;
        r.timeoutSeconds = 2;
        Send(r, outs[i]);
    }
    ASSERT_TRUE(Http::Wait(5));
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i].url + " " + refused[i].method);
        ASSERT_EQ(outs[i].calls, 1);
        EXPECT_EQ(outs[i].response->status, 0);
        EXPECT_NE(outs[i].response->error, "");
        EXPECT_EQ(outs[i].response->body, "");
    }
    EXPECT_NE(outs[0].response->error.find("only http and https"), std::string::npos) << outs[0].response->error;
    // The malformed requests with a web address aim at /echo, which counts whatever reaches it, so
    // zero means they were stopped before being sent.
    EXPECT_EQ(requests_, 0) << "a malformed request reached the server";
    // No reader has the FIFO open.
    const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // Opening a FIFO for writing without blocking fails with ENXIO when no one has it open for
    // reading. A worker stuck on the file would make the open succeed.
    EXPECT_EQ(w, -1);
    EXPECT_EQ(errno, ENXIO);
    if (w >= 0) ::close(w);

    // A redirect comes back as it is; it is not followed to the file.
    Outcome redirect;
    Send(Get("/redirect"), redirect);
    ASSERT_TRUE(Http::Wait(5));
    EXPECT_EQ(redirect.response->status, 302);
    EXPECT_EQ(redirect.response->Header("location"), "file:///etc/passwd");
    // A passwd file normally has an entry starting with this text, so finding it would mean the
    // redirect had been followed.
    EXPECT_EQ(redirect.response->body.find("root:"), std::string::npos);
}

}  // namespace
#else
// Without the library, a skipped test takes the place of the suite, so the gap shows up in the
// results.
TEST(HttpTest, NeedsCppHttplib) { GTEST_SKIP() << "cpp-httplib (libcpp-httplib-dev) is not installed"; }
#endif
