// The network provider against a scripted server: the outbox keeps what the
// server did not take, across a restart; the account is kept, forgotten and
// replaced as the server says; the token never reaches the log.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "engine/platform/Preferences.h"
#include "engine/core/GameObject.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "progress/SettingsInfo.h"
#include "services/AnalyticsManager.h"
#include "services/Connectivity.h"
#include "services/DailyRewardManager.h"
#include "services/NetworkGameServicesClient.h"
#include "services/NetworkStore.h"
#include "services/ServicesChoice.h"

namespace {

using namespace servicestest;
using engine::HttpRequest;
using engine::HttpResponse;
namespace fs = std::filesystem;

// The client is given the fake transport, so nothing is sent to this address. The tests cut it off
// the request URLs to compare paths.
constexpr const char* kUrl = "http://127.0.0.1:9";
// The log test looks for a part of this text, so it must stay something that would not turn up in
// a log line by chance.
constexpr const char* kToken = "7.s3cr3t-t0ken-never-logged";

// Status 0 stands for no answer at all and carries an error text instead of a body.
HttpResponse Answer(int status, nlohmann::json body = nlohmann::json::object()) {
    HttpResponse r;
    r.status = status;
    if (status == 0) r.error = "Connection refused";
    else r.body = body.dump();
    return r;
}

// Requests wait until the test lets the server answer them, as the real
// transport's answers come on a later frame.
class FakeServer {
public:
    std::function<HttpResponse(const HttpRequest&)> handler;
    // Requests in the order they were answered, including those answered with status 0, for which
    // the client has heard nothing.
    std::vector<HttpRequest> seen;

    NetworkGameServicesClient::Transport Transport() {
        // Queues the request and returns, so a completion does not run inside the call that asked.
        // The function holds a pointer to this object, which has to outlive the client.
        return [this](HttpRequest r, engine::Http::Done done) { queue_.emplace_back(std::move(r), std::move(done)); };
    }
    // Answers everything, also what the answers ask next.
    void Run() {
        // Runs until the queue is empty, because a completion may send the next request. A handler
        // whose answers lead to ever more requests would keep this from ending.
        while (!queue_.empty()) {
            // The pair is moved out and removed before its completion runs, since that completion
            // may add to the same queue.
            auto [request, done] = std::move(queue_.front());
            queue_.pop_front();
            seen.push_back(request);
            done(handler(request));
        }
    }
    // Counts by the start of the path, so "/v1/leaderboards/" covers the scores of whichever board
    // they go to.
    size_t Count(const std::string& method, const std::string& pathPrefix) const {
        size_t n = 0;
        for (auto& r : seen)
            if (r.method == method && r.url.rfind(std::string(kUrl) + pathPrefix, 0) == 0) ++n;
        return n;
    }

private:
    std::deque<std::pair<HttpRequest, engine::Http::Done>> queue_;
};

// Has one achievement for each way of reporting: the first is unlocked whole, and the second is
// raised in steps, with 10 as its total.
NetworkGameServicesClient::Catalogue TestCatalogue() {
    NetworkGameServicesClient::Catalogue c;
    c.achievements.push_back({"achievement_jewel_appraiser_i", "Jewels", "All gems", "", false, 0});
    c.achievements.push_back({"achievement_java_junkie_i", "Java", "Potions", "", true, 10});
    c.leaderboards.push_back({"leaderboard_high_scores_normal", "Normal"});
    return c;
}

// Level 2 and difficulty 2 come back in the request body that the restart test compares letter by
// letter.
Oxlumen::Gaming::Score NormalScore(int32_t value) {
    Oxlumen::Gaming::Score s;
    s.Value = value;
    s.Board = "leaderboard_high_scores_normal";
    s.Level = 2;
    s.Difficulty = 2;
    return s;
}

// Ties a real client and its store file to a scripted server. The client acts when called and the
// answers come in server.Run(), so a test can look at the state between question and answer.
// Resetting net and calling NewClient() plays a restart on the same data folder.
class NetworkClientTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        server.handler = [this](const HttpRequest& r) { return Serve(r); };
    }
    void TearDown() override {
        net.reset();
        ServicesTest::TearDown();
    }
    std::string StorePath() const { return dataDir() + "/" + NetworkStore::kFileName; }
    std::shared_ptr<NetworkGameServicesClient> NewClient() {
        // The new client is built before the assignment lets the old one go. Tests that play a
        // restart reset net first, so that two clients do not share the store file.
        net = std::make_shared<NetworkGameServicesClient>(kUrl, TestCatalogue(), StorePath(), server.Transport());
        return net;
    }
    // A server that works, unless down (no answer) or refusing with a status.
    HttpResponse Serve(const HttpRequest& r) {
        // The order decides what refuse can touch: the health check, registration and claiming a
        // code still work while other requests are refused. Being down comes before all of them.
        if (down) return Answer(0);
        const std::string path = r.url.substr(std::string(kUrl).size());
        if (path == "/healthz") return Answer(200, {{"status", "ok"}});
        if (path == "/v1/players") return Answer(201, {{"player", 7}, {"token", kToken}});
        if (path.find("/claim") != std::string::npos) return Answer(200, {{"player", 9}, {"token", "9.other-device"}});
        if (refuse) return Answer(refuse, {{"error", "refused"}});
        if (path == "/v1/achievements") return Answer(200, {{"achievements", nlohmann::json::array()}});
        if (path == "/v1/time") {
            // Turns the server's clock into whole seconds since 1970, the number the client has to
            // work from, as the text beside it is no date.
            const int64_t unix = (serverNow - engine::DateTime::FromParts(1970, 1, 1)).ticks / engine::TimeSpan::kTicksPerSecond;
            return Answer(200, {{"time", "(not read)"}, {"unix", unix}});
        }
        // The rest, such as scores, unlocks and steps, is taken with a plain 200.
        return Answer(200, {{"rank", 1}});
    }
    bool SignIn() {
        std::optional<SignInStatus> status;
        net->Authenticate(SignInInteractivity::CanPromptAlways, [&](SignInStatus s) { status = s; });
        // The first run answers what the client asks before it wants a name. If the prompt is then
        // open, the name is given and a second run carries the registration. A stored account
        // needs no prompt.
        server.Run();
        if (prompt->pending) {
            prompt->Answer("Ned");
            server.Run();
        }
        // An empty status is not equal to Success, so a sign-in whose completion did not run
        // counts as failed.
        return status == SignInStatus::Success;
    }
    // Reports a score; what the completion said.
    std::optional<bool> Report(int32_t value) {
        // Empty means the completion did not run, which differs from false, where the server has
        // not taken the score.
        std::optional<bool> took;
        net->ReportScore(NormalScore(value), [&](bool ok) { took = ok; });
        server.Run();
        return took;
    }

    // Declared before net and so destroyed after it, because the client's transport points into
    // this object.
    FakeServer server;
    bool down = false;
    // The status with which the server turns requests down; 0 means that it accepts them.
    int refuse = 0;
    engine::DateTime serverNow = engine::DateTime::FromParts(2026, 12, 24, 20, 0, 0);
    std::shared_ptr<NetworkGameServicesClient> net;
};

TEST_F(NetworkClientTest, RegistersOnceAndSignsInAtOnceWithTheStoredAccount) {
    NewClient();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_EQ(prompt->host, "127.0.0.1:9") << "the window names the server keeping the account";
    EXPECT_EQ(net->player(), 7);
    EXPECT_EQ(net->playerName(), "Ned");
    struct stat st {};
    ASSERT_EQ(::stat(StorePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600) << "the file holds the token";

    net.reset();
    NewClient();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(prompt->asked, 1) << "a returning device is not asked again";
    // One registration over both runs: the second signed in with the account from the store file.
    EXPECT_EQ(server.Count("POST", "/v1/players"), 1u);
    // The client itself is the cloud copy of the record while it is signed in.
    EXPECT_EQ(net->CloudRecord(), net.get());
}

TEST_F(NetworkClientTest, OfflineWithoutAnAccountIsANetworkErrorThatKeepsTheOptIn) {
    down = true;
    NewClient();
    std::optional<SignInStatus> status;
    net->Authenticate(SignInInteractivity::CanPromptAlways, [&](SignInStatus s) { status = s; });
    server.Run();
    EXPECT_EQ(status, SignInStatus::NetworkError);
    EXPECT_EQ(prompt->asked, 0) << "no name is asked for a sign-in that cannot happen";
    // Besides the status the client keeps the reason for the player. A server that is away must
    // not undo the player's choice to sign in, which is what keepOptIn says.
    ASSERT_TRUE(net->LastSignInTrouble());
    EXPECT_TRUE(net->LastSignInTrouble()->keepOptIn);
    EXPECT_NE(net->LastSignInTrouble()->notice.find("cannot\nbe reached"), std::string::npos);
}

// What the server answers decides whether a submission stays in the outbox.
TEST_F(NetworkClientTest, TheOutboxKeepsWhatTheServerDidNotTakeAndDropsWhatItNeverWill) {
    // A submission stays queued when a later try may succeed: no answer, 503 or 429. A 422 would
    // be given again each time, so keeping it would hold up the queue for nothing.
    struct Case {
        const char* what;
        bool down;
        int status;
        bool took;
        int64_t queued;
    };
    const Case cases[] = {
        {"taken", false, 0, true, 0},     {"no answer", true, 0, false, 1},  {"server error", false, 503, false, 1},
        {"slow down", false, 429, false, 1}, {"refused for good", false, 422, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the account and the outbox of the case before; otherwise its queued score would
        // be counted here too.
        fs::remove(StorePath());
        down = false;
        refuse = 0;
        NewClient();
        ASSERT_TRUE(SignIn());
        // The trouble begins after the sign-in, so that it meets the score and not the
        // registration.
        down = c.down;
        refuse = c.status;
                // The completion says false both for a queued score and for a dropped one;
                // Queued() is what tells the two apart.
                EXPECT_EQ(Report(1000), c.took);
        EXPECT_EQ(net->Queued(), c.queued);
        if (c.queued) {
            EXPECT_TRUE(log.Contains("queued"));
        }
        if (c.status == 422) {
            EXPECT_TRUE(log.Contains("refused for good and dropped: status 422 (refused)"));
        }
    }
}

TEST_F(NetworkClientTest, QueuedSubmissionsSurviveARestartAndGoInOrderOnceTheServerAnswers) {
    NewClient();
    ASSERT_TRUE(SignIn());
    down = true;
    EXPECT_EQ(Report(100), false);
    std::optional<bool> unlocked, incremented;
    net->ReportProgress("achievement_jewel_appraiser_i", 100, [&](bool ok) { unlocked = ok; });
    net->IncrementAchievement("achievement_java_junkie_i", 2, [&](bool ok) { incremented = ok; });
    server.Run();
    EXPECT_EQ(unlocked, false);
    EXPECT_EQ(incremented, false);
    EXPECT_EQ(net->Queued(), 3);

    // A new run on the same data folder, the server back.
    net.reset();
    down = false;
    // Leaves the second run's requests alone in the list, so the comparison below sees what that
    // run sent.
    server.seen.clear();
    NewClient();
    int online = 0;
    net->SetOnlineHandler([&] { ++online; });
    ASSERT_TRUE(SignIn());
    // Signing in empties the outbox by itself, without a further report or a call to Pump().
    EXPECT_EQ(net->Queued(), 0);
    EXPECT_GE(online, 1);
    std::vector<std::string> sent;
    for (auto& r : server.seen)
        if (r.method == "POST") sent.push_back(r.url.substr(std::string(kUrl).size()) + " " + r.body);
    // The order is that of the reports in the first run. No registration is among the POSTs, since
    // the second run uses the stored account.
    const std::vector<std::string> expected = {
        R"(/v1/leaderboards/leaderboard_high_scores_normal/scores {"difficulty":2,"level":2,"score":100})",
        "/v1/achievements/achievement_jewel_appraiser_i/unlock {}",
        R"(/v1/achievements/achievement_java_junkie_i/increment {"steps":2})",
    };
    EXPECT_EQ(sent, expected);
    for (auto& r : server.seen) {
        if (r.method != "POST") continue;
        // The entries were queued in an earlier run, yet each is sent with the token of the
        // account that is signed in now.
        EXPECT_NE(std::find(r.headers.begin(), r.headers.end(),
                            std::make_pair(std::string("Authorization"), std::string("Bearer ") + kToken)),
                  r.headers.end());
    }
}

// A start without the server signs nothing in; what the run reports goes
// with the device's account at the next sign-in.
TEST_F(NetworkClientTest, WhatIsReportedBeforeTheSignInGoesWithTheStoredAccount) {
    NewClient();
    ASSERT_TRUE(SignIn());
    net.reset();
    NewClient();
    // The new run is not signed in, so the score goes to the outbox and no request is made,
    // although the server would answer.
    EXPECT_EQ(Report(500), false);
    EXPECT_EQ(net->Queued(), 1);
    EXPECT_EQ(server.Count("POST", "/v1/leaderboards/"), 0u);
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(net->Queued(), 0);
    ASSERT_EQ(server.Count("POST", "/v1/leaderboards/"), 1u);
    EXPECT_EQ(prompt->asked, 1);
}

TEST_F(NetworkClientTest, TheServerAnsweringAgainSendsTheOutboxAndCallsTheOnlineHandler) {
    NewClient();
    ASSERT_TRUE(SignIn());
    int online = 0;
    net->SetOnlineHandler([&] { ++online; });
    down = true;
    Report(100);
    Report(200);
    // Both scores wait. The failures have also put off the next try, which is why Pump() sends
    // nothing while the clock stands still.
    EXPECT_EQ(net->Queued(), 2);
    net->Pump();  // the next try is not due yet
    server.Run();
    EXPECT_EQ(net->Queued(), 2);
    down = false;
    // Word that the server can be reached overrides that delay and sends the outbox at once.
    net->OnReachable();
    server.Run();
    EXPECT_EQ(net->Queued(), 0);
    // Two scores went out, but the server came back one time, so the handler is called once.
    EXPECT_EQ(online, 1);
}

TEST_F(NetworkClientTest, AnUnauthorisedTokenSignsOutAndForgetsTheAccountButKeepsTheOutbox) {
    NewClient();
    ASSERT_TRUE(SignIn());
    down = true;
    Report(100);
    down = false;
    refuse = 401;
    net.reset();
    NewClient();
    std::optional<SignInStatus> status;
    // The stored account gives Success without waiting for the server. The first answer with 401
    // then shows that the token no longer counts and ends the sign-in.
    net->Authenticate(SignInInteractivity::CanPromptOnce, [&](SignInStatus s) { status = s; });
    server.Run();
    EXPECT_EQ(status, SignInStatus::Success) << "signed in at once, before the server's word";
    EXPECT_FALSE(net->IsAuthenticated());
    EXPECT_EQ(net->CloudRecord(), nullptr);
    EXPECT_TRUE(log.Contains("no longer takes this device's sign-in"));
    // Just the account is forgotten. The score was reported before that and is still owed.
    EXPECT_EQ(net->Queued(), 1);

    // The next sign-in registers again, and the waiting score goes as the new player.
    refuse = 0;
    ASSERT_TRUE(SignIn());
    // The account is gone from the store, so this sign-in had to register a second time.
    EXPECT_EQ(server.Count("POST", "/v1/players"), 2u);
    EXPECT_EQ(net->Queued(), 0);
}

TEST_F(NetworkClientTest, TheTokenNeverReachesTheLog) {
    // Starts before the client exists, so the lines of registration, where the token arrives, are
    // captured as well.
    engine::LogCapture all;
    NewClient();
    ASSERT_TRUE(SignIn());
    Report(100);
    // Goes through the ways a request can fail, each with its own log lines: no answer, a rejected
    // token, a refusal for good and a server error.
    for (int status : {0, 401, 422, 500}) {
        down = status == 0;
        refuse = status;
        Report(100);
        bool read = false;
        net->Read("progress", [&](CloudStatus, const std::vector<uint8_t>&, int64_t) { read = true; });
        server.Run();
        // The read must report back even when it fails or the account was dropped just before it.
        EXPECT_TRUE(read);
        // The 401 signs the client out. Signing in again puts the token back in use, so that the
        // statuses that follow are tried with it too.
        if (!net->IsAuthenticated()) {
            refuse = 0;
            down = false;
            SignIn();
        }
    }
    // Without any captured line the search below would pass without having looked at anything.
    ASSERT_FALSE(all.texts().empty());
    for (auto& line : all.texts()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(NetworkClientTest, AClaimedLinkCodeReplacesTheAccountAfterSendingWhatTheOldOneOwed) {
    NewClient();
    ASSERT_TRUE(SignIn());
    // Leaves one score that player 7 still owes when the code is claimed.
    down = true;
    Report(100);
    ASSERT_EQ(net->Queued(), 1);
    down = false;
    server.seen.clear();
    int online = 0;
    net->SetOnlineHandler([&] { ++online; });
    std::optional<bool> ok;
    std::string reason;
    // The code is typed in small letters with a dash, and the request below carries it as ABC234.
    net->ClaimLinkCode("abc-234", [&](bool o, const std::string& r) {
        ok = o;
        reason = r;
    });
    server.Run();
    ASSERT_EQ(ok, true) << reason;
    EXPECT_EQ(net->player(), 9);
    EXPECT_GE(online, 1);
    EXPECT_EQ(net->Queued(), 0);
    // Player 9 must not get the score of player 7, so the outbox is sent before the account is
    // replaced.
    EXPECT_EQ(server.Count("POST", "/v1/leaderboards/"), 1u) << "sent as the old player first";
    EXPECT_EQ(server.Count("POST", "/v1/link-codes/ABC234/claim"), 1u);
    // A new run keeps the linked account.
    net.reset();
    NewClient();
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(net->player(), 9);
    Report(300);
    // The Authorization header is the last one the client adds, and after the restart it holds the
    // token that came with the claim.
    EXPECT_EQ(server.seen.back().headers.back(), std::make_pair(std::string("Authorization"), std::string("Bearer 9.other-device")));
}

TEST_F(NetworkClientTest, LinkCodeFailuresAreSaidInThePlayersWords) {
    NewClient();
    ASSERT_TRUE(SignIn());
    struct Case {
        bool down;
        int status;
        const char* reason;
    } cases[] = {{true, 0, "SERVER NOT REACHABLE"}, {false, 404, "CODE NOT VALID OR EXPIRED"}};
    for (auto& c : cases) {
        down = c.down;
        server.handler = [&](const HttpRequest& r) {
            // With the server up the claim gets the status of the case. When it is down the
            // request falls through to Serve, which gives no answer.
            return r.url.find("/claim") != std::string::npos && !c.down ? Answer(c.status, {{"error", "no"}}) : Serve(r);
        };
        std::string reason;
        net->ClaimLinkCode("ABC234", [&](bool, const std::string& r) { reason = r; });
        server.Run();
        EXPECT_EQ(reason, c.reason);
        // A claim that fails leaves the device with the account it had.
        EXPECT_EQ(net->player(), 7);
    }
}

TEST_F(NetworkClientTest, TheRecordsCopyMapsTheServersAnswers) {
    NewClient();
    ASSERT_TRUE(SignIn());
    // Three outcomes matter to the caller: Conflict brings the server's own revision, Offline
    // means try later, and Refused means the same bytes will not be taken. The last two give
    // revision 0.
    struct Case {
        int status;
        nlohmann::json body;
        CloudStatus expected;
        int64_t revision;
    } cases[] = {
        {200, {{"revision", 4}}, CloudStatus::Ok, 4},     {409, {{"revision", 6}}, CloudStatus::Conflict, 6},
        {0, {}, CloudStatus::Offline, 0},                  {503, {}, CloudStatus::Offline, 0},
        {429, {}, CloudStatus::Offline, 0},                {422, {}, CloudStatus::Refused, 0},
        {413, {}, CloudStatus::Refused, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.handler = [&](const HttpRequest&) { return Answer(c.status, c.body); };
        std::optional<CloudStatus> status;
        // Starts at -1, which no case expects, so a completion that did not run cannot pass for a
        // revision.
        int64_t revision = -1;
        // The 3 is the revision this copy is based on. It travels as If-Match with quotes, which
        // lets the server refuse the write with 409 if its copy has moved on.
        net->Write("progress", {1, 2, 3}, 3, [&](CloudStatus s, int64_t r) {
            status = s;
            revision = r;
        });
        EXPECT_FALSE(status) << "the answer comes after the call returned";
        server.Run();
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(revision, c.revision);
        // The last PUT (the server answering again also asks its time).
        auto put = std::find_if(server.seen.rbegin(), server.seen.rend(), [](const HttpRequest& r) { return r.method == "PUT"; });
        ASSERT_NE(put, server.seen.rend());
        auto& sent = *put;
        EXPECT_NE(std::find(sent.headers.begin(), sent.headers.end(), std::make_pair(std::string("If-Match"), std::string("\"3\""))),
                  sent.headers.end());
    }
    // A read: the bytes and the ETag's revision; none yet is NotFound.
    server.handler = [&](const HttpRequest&) {
        HttpResponse r = Answer(200);
        // The body is the record itself and not JSON, and its revision comes in the ETag: the
        // quoted "12" must be read as 12, with the header name in small letters.
        r.body = "abc";
        r.headers.emplace_back("etag", "\"12\"");
        return r;
    };
    std::vector<uint8_t> bytes;
    int64_t revision = 0;
    net->Read("progress", [&](CloudStatus, const std::vector<uint8_t>& b, int64_t r) {
        bytes = b;
        revision = r;
    });
    server.Run();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    EXPECT_EQ(revision, 12);
    server.handler = [&](const HttpRequest&) { return Answer(404); };
    std::optional<CloudStatus> status;
    net->Read("progress", [&](CloudStatus s, const std::vector<uint8_t>&, int64_t) { status = s; });
    server.Run();
    EXPECT_EQ(status, CloudStatus::NotFound);
}

TEST_F(NetworkClientTest, ADamagedStoreIsKeptAsideAndANewOneStarts) {
    {
        std::ofstream out(StorePath(), std::ios::binary);
        // 4096 letters are no SQLite database, so the client cannot open the store that it finds
        // at its path.
        out << std::string(4096, 'x');
    }
    NewClient();
    ASSERT_TRUE(SignIn());
    bool aside = false;
    // The damaged file is renamed and not deleted. Just the start of the name is compared, as what
    // follows the last dot is not fixed.
    for (auto& e : fs::directory_iterator(dataDir()))
        aside = aside || e.path().filename().string().rfind(std::string(NetworkStore::kFileName) + ".unreadable.", 0) == 0;
    EXPECT_TRUE(aside);
    EXPECT_TRUE(log.Contains("is damaged"));
}

TEST_F(NetworkClientTest, TheScreensShowWhatTheServerSentAndTheLastRowsWhenItIsGone) {
    // Stands in for the game's windows and records what the client would show; the screens this
    // test does not need do nothing.
    struct Screens : IGameServicesScreens {
        std::vector<LeaderboardView> boards;
        std::vector<std::string> notices;
        void ShowAchievements(const std::vector<AchievementView>&) override {}
        void ShowLeaderboard(const LeaderboardView& l) override { boards.push_back(l); }
        void ShowLeaderboards(const std::vector<LeaderboardView>&) override {}
        void ChooseSavedGame(const std::string&, const std::vector<SavedGameMetadata>&, bool, bool,
                             std::function<void(std::optional<std::string>)>) override {}
        void ShowNotice(const std::string&, const std::string& text) override { notices.push_back(text); }
    };
    auto screens = std::make_shared<Screens>();
    LocalGameServicesClient::SetScreens(screens);
    NewClient();
    ASSERT_TRUE(SignIn());
    down = true;
    net->ShowLeaderboardUI("leaderboard_high_scores_normal");
    server.Run();
    // No rows have been fetched for this board, so there is nothing to fall back on, and a notice
    // is shown instead of an empty board.
    ASSERT_EQ(screens->notices.size(), 1u) << "nothing known yet: a notice";
    down = false;
    // One board takes two questions: the top rows and the rows around the player. The answers
    // differ so that the test can see both joined, Ann at rank 1 followed by Ned at rank 30.
    server.handler = [&](const HttpRequest& r) {
        if (r.url.find("around=me") != std::string::npos)
            return Answer(200, {{"rows", {{{"name", "Ned"}, {"score", 40}, {"rank", 30}, {"date", "2027-01-01T10:00:00Z"}}}}});
        return Answer(200, {{"rows", {{{"name", "Ann"}, {"score", 900}, {"rank", 1}, {"date", "2027-01-01T09:00:00Z"}}}}});
    };
    net->ShowLeaderboardUI("leaderboard_high_scores_normal");
    server.Run();
    ASSERT_EQ(screens->boards.size(), 1u);
    ASSERT_EQ(screens->boards[0].entries.size(), 2u);
    EXPECT_EQ(screens->boards[0].entries[0].playerName, "Ann");
    EXPECT_EQ(screens->boards[0].entries[1].rank, 30);
    EXPECT_EQ(screens->boards[0].entries[1].date, engine::DateTime::FromParts(2027, 1, 1, 10, 0, 0));
    down = true;
    // Puts the usual server back, which now gives no answer as down is set.
    server.handler = [this](const HttpRequest& r) { return Serve(r); };
    net->ShowLeaderboardUI("leaderboard_high_scores_normal");
    server.Run();
    ASSERT_EQ(screens->boards.size(), 2u);
    EXPECT_EQ(screens->boards[1].entries.size(), 2u) << "the last rows while the server is gone";
    EXPECT_EQ(screens->boards[0].name, "Normal");
    // The rows are the ones kept from the last answer, and the name tells the player that they may
    // be old.
    EXPECT_EQ(screens->boards[1].name, "Normal (offline)");
}

// The command line's choice is kept; local clears it; only web addresses pass.
TEST_F(NetworkClientTest, TheServicesAddressIsChosenOnceAndKept) {
    EXPECT_TRUE(ServicesChoice::Valid("https://scores.example.org"));
    EXPECT_TRUE(ServicesChoice::Valid("local"));
    // Refused are other schemes, an address without a host, one with a space and one without a
    // scheme.
    for (const char* bad : {"ftp://x", "file:///etc/passwd", "http://", "http:///x", "http://a b", "scores.example.org"})
        EXPECT_FALSE(ServicesChoice::Valid(bad)) << bad;

    // The slash at the end is dropped from the address in use, so that "/healthz" can be added to
    // it. The preference keeps the text as it was given.
    EXPECT_EQ(ServicesChoice::Apply(std::string("http://127.0.0.1:9/")), "http://127.0.0.1:9");
    EXPECT_TRUE(GameServices::Client().NeedsNetwork());
    EXPECT_TRUE(::Globals::SaveProgressInCloud);
    // One choice sets several things at once: the client, the cloud copy of the record, and the
    // address by which the connection is checked.
    EXPECT_EQ(Oxlumen::Networking::Connectivity::ProbeAddress(), "http://127.0.0.1:9/healthz");
    engine::Preferences::Reload();
    EXPECT_EQ(engine::Preferences::GetString(ServicesChoice::kPreference), "http://127.0.0.1:9/");
    // Drops the client that Apply has put in, so the next call starts as a new run would.
    GameServices::SetClient(nullptr);
    EXPECT_EQ(ServicesChoice::Apply(std::nullopt), "http://127.0.0.1:9") << "the next run without the option";
    GameServices::SetClient(nullptr);
    // The choice of local gives an empty address and removes the preference, so a later run
    // without the option no longer finds a server there.
    EXPECT_EQ(ServicesChoice::Apply(std::string("local")), "");
    EXPECT_FALSE(engine::Preferences::HasKey(ServicesChoice::kPreference));
    GameServices::SetClient(nullptr);
    // These settings belong to the whole process, and the tests that follow must not find a server
    // address or a handler in them.
    Oxlumen::Networking::Connectivity::Reset();
    Oxlumen::Networking::Connectivity::SetServiceAddress("");
    Oxlumen::Networking::Connectivity::SetReachableHandler(nullptr);
    ::Globals::SaveProgressInCloud = false;
}

}  // namespace

namespace {

using Oxlumen::NabberNed::DailyRewards::DailyRewardManager;
using engine::TimeSpan;

// The day the reward window offers (0: none) and the check marks it shows.
std::pair<int, int> OpenRewards() {
    auto* w = engine::NewObject("DailyRewardWindow")->AddComponent<DailyRewardManager>();
    int day = 0, marks = 0;
    for (int i = 0; i < DailyRewardManager::kDays; ++i) {
        if (w->screen().acceptButtons[i]) day = i + 1;
        marks += w->screen().checkMarks[i] ? 1 : 0;
    }
    return {day, marks};
}

// While the server answers, its clock decides the streak: a device clock moved
// either way gains nothing; without the server the device clock decides.
TEST_F(NetworkClientTest, TheDailyRewardGoesByTheServersClockWhileItAnswers) {
    GameManager::EnsureGameData();
    Oxlumen::NabberNed::Analytics::AnalyticsManager::SetService(nullptr);
    SettingsInfo& record = *GameManager::gameData->settingsInfo;
    struct Case {
        const char* what;
        int deviceHours;      // the device clock against the server's
        int collectedHours;   // day 3 collected this long before the server's now
        bool serverAnswers;
        std::pair<int, int> shown;
    };
    // In the first case the device would see 48 + 12 = 60 hours and restart the streak, but on the
    // server's clock it is 12 hours and nothing is due. In the second the device sees a collection
    // 42 hours ahead, yet the server's 30 hours open day 4. In the third the device's 60 hours
    // count, and day 1 is offered.
    const Case cases[] = {
        {"device two days ahead, collected 12 hours ago", 48, 12, true, {0, 3}},
        {"device three days back, collected 30 hours ago", -72, 30, true, {4, 3}},
        {"device two days ahead, no server", 48, 12, false, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serverNow = engine::DateTime::FromParts(2027, 1, 10, 9, 0, 0);
        clock.clock.Set(serverNow + TimeSpan::FromHours(c.deviceHours));
        record.rewardsAccepted = 3;
        // The date is set from the server's clock, so the true gap is the same however far the
        // device clock is off.
        record.lastRewardedDate = serverNow - TimeSpan::FromHours(c.collectedHours);
        NewClient();
        // The sign-in brings the server's time to the client, which is why it comes before the
        // window is opened.
        ASSERT_TRUE(SignIn());
        if (!c.serverAnswers) {
            down = true;
            Report(100);  // unanswered: the server's clock is no longer known
        }
        EXPECT_EQ(OpenRewards(), c.shown);
        server.Run();  // the window's fresh question
        down = false;
        net.reset();
    }
    // Collected on the server's clock: the date kept is the server's.
    serverNow = engine::DateTime::FromParts(2027, 1, 10, 9, 0, 0);
    clock.clock.Set(serverNow + TimeSpan::FromHours(48));
    record.rewardsAccepted = 0;
    record.lastRewardedDate = engine::DateTime::MinValue();
    NewClient();
    ASSERT_TRUE(SignIn());
    auto* w = engine::NewObject("DailyRewardWindow")->AddComponent<DailyRewardManager>();
    w->AcceptReward("com.oxlumen.3coins");
    // A date taken from the device would be 48 hours ahead, so the two limits show that the
    // server's clock was used and leave an hour for time passing.
    EXPECT_LT(record.lastRewardedDate - serverNow, TimeSpan::FromHours(1));
    EXPECT_GE(record.lastRewardedDate - serverNow, TimeSpan{});
    // Gone with the client that knew it: the device clock again, three days on.
    net.reset();
    clock.clock.Set(serverNow + TimeSpan::FromHours(72));
    // On the device clock the collection is now about 72 hours old, which is past the limit, so
    // the streak starts again.
    EXPECT_EQ(OpenRewards(), std::make_pair(1, 0));
}

}  // namespace

namespace {

// A request without the header gives an empty text, which then fails the check for 32 characters.
std::string KeyOf(const HttpRequest& r) {
    for (auto& [name, value] : r.headers)
        if (name == "Idempotency-Key") return value;
    return "";
}

// An answer lost after the server applied it (a kill, a dropped connection):
// the try that follows, also after a restart, carries the same request id, and
// each submission has its own.
TEST_F(NetworkClientTest, EverySubmissionCarriesItsOwnRequestIdOnEveryTry) {
    NewClient();
    ASSERT_TRUE(SignIn());
    // The number of increments whose answer is still to be lost. The server notes the id first, as
    // it would have applied the step before the connection broke.
    int lose = 1;
    std::vector<std::string> keys;  // of the increments the server received
    server.handler = [&](const HttpRequest& r) {
        if (r.url.find("/increment") == std::string::npos) return Serve(r);
        keys.push_back(KeyOf(r));
        if (lose > 0) {
            --lose;
            return Answer(0);  // applied, but the answer never came
        }
        return Answer(200, {{"id", "achievement_java_junkie_i"}, {"steps", 2}, {"unlocked", false}, {"date", ""}});
    };
    net->IncrementAchievement("achievement_java_junkie_i", 2, nullptr);
    server.Run();
    // The server has the step, but the client cannot know that and keeps it for another try.
    ASSERT_EQ(net->Queued(), 1);
    // A new run: the same submission, the same id.
    net.reset();
    lose = 1;
    NewClient();
    ASSERT_TRUE(SignIn());  // its try is lost too; the next answer sends it again
    net->OnReachable();
    server.Run();
    EXPECT_EQ(net->Queued(), 0);
    net->IncrementAchievement("achievement_java_junkie_i", 2, nullptr);
    server.Run();
    // The four are the lost first try, the lost one after the restart, the one that got through,
    // and a new increment with the same content. The first three share an id, so a server can tell
    // a repeat from a new step.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].size(), 32u);
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_EQ(keys[2], keys[0]);
    EXPECT_NE(keys[3], keys[0]);
    EXPECT_EQ(keys[3].size(), 32u);
    // Every submission carries one, scores and unlocks too.
    for (auto& r : server.seen) {
        // Registration is left out of this check, as it is not a submission from the outbox.
        if (r.method == "POST" && r.url.find("/v1/players") == std::string::npos) {
            EXPECT_EQ(KeyOf(r).size(), 32u) << r.url;
        }
    }
}

// A store written before submissions had ids: what waits in it gets one and goes.
TEST_F(NetworkClientTest, AStoreOfTheFirstVersionKeepsItsOutboxAndGivesEachEntryAnId) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
        // Writes the old layout by hand: the outbox has no column for an id, and user_version is
        // 1, from which the client can tell that it must upgrade. The two waiting increments are
        // alike in every column but seq, so ids made from the content would be equal.
        const std::string sql = std::string(R"sql(
CREATE TABLE account (url TEXT PRIMARY KEY, player INTEGER NOT NULL, token TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL, player INTEGER NOT NULL,
    method TEXT NOT NULL, path TEXT NOT NULL, body TEXT NOT NULL);
CREATE INDEX outbox_by_player ON outbox(url, player, seq);
PRAGMA user_version = 1;
INSERT INTO account VALUES (')sql") + kUrl + "', 7, '" + kToken + R"sql(', 'Ned');
INSERT INTO outbox(url, player, method, path, body) VALUES (')sql" + kUrl +
            R"sql(', 7, 'POST', '/v1/achievements/achievement_java_junkie_i/increment', '{"steps":1}');
INSERT INTO outbox(url, player, method, path, body) VALUES (')sql" + kUrl +
            R"sql(', 7, 'POST', '/v1/achievements/achievement_java_junkie_i/increment', '{"steps":1}');
)sql";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // The connection is closed before the client opens the same file.
        sqlite3_close(db);
    }
    NewClient();
    ASSERT_TRUE(SignIn());
    // Both old entries went out with the sign-in, so the upgrade kept them along with the account
    // they belong to.
    EXPECT_EQ(net->Queued(), 0);
    std::vector<std::string> keys;
    for (auto& r : server.seen)
        if (r.url.find("/increment") != std::string::npos) keys.push_back(KeyOf(r));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].size(), 32u);
    EXPECT_EQ(keys[1].size(), 32u);
    // Two equal steps need two ids; with a shared one the server would take the second for a
    // repeat, and the player would lose a step.
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(prompt->asked, 0) << "the stored account signs in";
}

}  // namespace
