// The game's network provider against a real nabber-server over PostgreSQL
// (run-client-tests.sh starts them and passes the address, and commands that
// stop and start the server, in the environment). Requests go through the
// engine's own web requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "engine/net/Http.h"
#include "services/LocalGameServicesClient.h"
#include "services/NetworkGameServicesClient.h"
#include "services/NetworkStore.h"
#include "tools/SampleSave.h"

namespace {

using namespace Oxlumen::Gaming;
namespace fs = std::filesystem;

// Runs the provider end to end: what a player does on one device must reach the server and show up
// on others. Device gives each simulated machine its own data folder. A test starts an
// asynchronous call and lets Wait drain the web requests before it looks at what the callback
// stored. Folders outlive a provider within a test, so making a device again with the same name
// acts as a restart of the game. The catalogue is loaded once and shared by the tests, while the
// sign-in prompt and the folders are made anew for each.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Signs in with the name the test gives.
class NamePrompt : public SignInPrompt {
public:
    std::string name = "Ann";
    // Answers within the call, so sign-in goes on without a person.
    void Ask(const std::string&, std::function<void(std::optional<std::string>)> answer) override { answer(name); }
};

class ClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto c = LocalGameServicesClient::LoadCatalogue(Env("NABBER_ASSETS") + "/services/achievements.json", &error);
        ASSERT_TRUE(c) << error;
        catalogue = new NetworkGameServicesClient::Catalogue(*c);
    }
    void SetUp() override {
        ASSERT_FALSE(Env("NABBER_SERVER_URL").empty()) << "run through run-client-tests.sh";
        prompt = std::make_shared<NamePrompt>();
        LocalGameServicesClient::SetSignInPrompt(prompt);
        // Test name and process id keep runs side by side out of each other's folders.
        root = fs::temp_directory_path() /
               ("nabber-client-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        LocalGameServicesClient::SetSignInPrompt(nullptr);
        // Gives requests still under way time to end before their folder is removed.
        engine::Http::Wait(5);
        fs::remove_all(root);
    }
    // A device: the provider on its own data folder.
    std::unique_ptr<NetworkGameServicesClient> Device(const std::string& name) {
        fs::create_directories(root / name);
        return std::make_unique<NetworkGameServicesClient>(Env("NABBER_SERVER_URL"), *catalogue,
                                                           (root / name / NetworkStore::kFileName).string(),
                                                           NetworkGameServicesClient::Transport{});
    }
    static void Wait() { ASSERT_TRUE(engine::Http::Wait(15)) << "a request is still under way"; }
    SignInStatus SignIn(NetworkGameServicesClient& c, const std::string& name) {
        prompt->name = name;
        // The callback writes to this local through a reference, so Wait has to come before the
        // return. A callback that never ran gives InternalError.
        std::optional<SignInStatus> status;
        c.Authenticate(SignInInteractivity::CanPromptAlways, [&](SignInStatus s) { status = s; });
        Wait();
        return status.value_or(SignInStatus::InternalError);
    }
    std::optional<bool> Report(NetworkGameServicesClient& c, int32_t value) {
        Score s;
        s.Value = value;
        s.Board = "leaderboard_high_scores_normal";
        s.Level = 1;
        s.Difficulty = 2;
        // Stays empty when no callback came, which a test can tell from a refusal (false).
        std::optional<bool> took;
        c.ReportScore(s, [&](bool ok) { took = ok; });
        Wait();
        return took;
    }
    // The board as the provider loads it (a refresh, then its rows).
    LeaderboardView Board(NetworkGameServicesClient& c) {
        // The first call's rows are dropped: it starts the refresh whose result the second call
        // returns.
        c.LoadLeaderboard("leaderboard_high_scores_normal");
        Wait();
        return c.LoadLeaderboard("leaderboard_high_scores_normal");
    }
    static bool Has(const LeaderboardView& v, const std::string& name, int64_t value) {
        for (auto& e : v.entries)
            if (e.playerName == name && e.value == value) return true;
        return false;
    }
    static void Server(const char* what) {
        ASSERT_EQ(std::system((Env("NABBER_SERVER_CTL") + " " + what).c_str()), 0) << "the server did not " << what;
    }

    static inline NetworkGameServicesClient::Catalogue* catalogue = nullptr;
    std::shared_ptr<NamePrompt> prompt;
    fs::path root;
};

TEST_F(ClientTest, ARegisteredPlayersScoreIsOnTheBoardForEveryone) {
    auto ann = Device("ann");
    ASSERT_EQ(SignIn(*ann, "Ann"), SignInStatus::Success);
    EXPECT_GT(ann->player(), 0);
    EXPECT_EQ(Report(*ann, 40), true);
    auto bob = Device("bob");
    ASSERT_EQ(SignIn(*bob, "Bob"), SignInStatus::Success);
    EXPECT_NE(bob->player(), ann->player());
    EXPECT_EQ(Report(*bob, 30), true);
    // Read through Bob's device, so Ann's row can only have come from the server.
    auto board = Board(*bob);
    EXPECT_TRUE(Has(board, "Ann", 40));
    EXPECT_TRUE(Has(board, "Bob", 30));

    // A second start of the same device signs in without registering again.
    int64_t player = ann->player();
    ann = Device("ann");
    // A fresh registration would use the new name and get another id; the same id shows that the
    // stored identity was used.
    ASSERT_EQ(SignIn(*ann, "Someone else"), SignInStatus::Success);
    EXPECT_EQ(ann->player(), player);
}

TEST_F(ClientTest, SubmissionsWaitWhileTheServerIsDownAndGoWhenItIsBack) {
    auto cid = Device("cid");
    ASSERT_EQ(SignIn(*cid, "Cid"), SignInStatus::Success);
    Server("stop");
    // False says the server did not take it; the score is queued all the same, as Queued shows
    // below.
    EXPECT_EQ(Report(*cid, 25), false);
    std::optional<bool> stepped;
    cid->IncrementAchievement("achievement_java_junkie_i", 3, [&](bool ok) { stepped = ok; });
    Wait();
    EXPECT_EQ(stepped, false);
    // One score and one increment.
    EXPECT_EQ(cid->Queued(), 2);

    // The game stops and starts again while the server is still down: nothing is lost.
    cid = Device("cid");
    // Signing in needs no server once the device has registered.
    EXPECT_EQ(SignIn(*cid, "Cid"), SignInStatus::Success);
    EXPECT_EQ(cid->Queued(), 2);
    Server("start");
    cid->OnReachable();  // what the reachability probe says once /healthz answers
    Wait();
    EXPECT_EQ(cid->Queued(), 0);
    EXPECT_TRUE(Has(Board(*cid), "Cid", 25));
    auto achievements = cid->LoadAchievements();
    Wait();
    achievements = cid->LoadAchievements();
    bool found = false;
    // Exactly 3 steps are expected, so the queued increment was sent and counted once.
    for (auto& a : achievements)
        if (a.id == "achievement_java_junkie_i") found = a.currentSteps == 3;
    EXPECT_TRUE(found);
}

TEST_F(ClientTest, ALinkCodeClaimedOnAnotherDeviceSignsItInAsTheSamePlayer) {
    auto desk = Device("desk");
    ASSERT_EQ(SignIn(*desk, "Dee"), SignInStatus::Success);
    const std::string save = SampleSave(120);
    std::optional<CloudStatus> wrote;
    desk->Write("progress", std::vector<uint8_t>(save.begin(), save.end()), 0,
                [&](CloudStatus s, int64_t) { wrote = s; });
    Wait();
    ASSERT_EQ(wrote, CloudStatus::Ok);
    std::optional<bool> made;
    std::string code;
    desk->CreateLinkCode([&](bool ok, const std::string& c) {
        made = ok;
        code = c;
    });
    Wait();
    ASSERT_EQ(made, true) << code;

    auto phone = Device("phone");
    int online = 0;
    // The phone never calls SignIn: claiming the code alone has to sign it in and run this
    // handler.
    phone->SetOnlineHandler([&] { ++online; });
    std::optional<bool> claimed;
    std::string reason;
    phone->ClaimLinkCode(code, [&](bool ok, const std::string& r) {
        claimed = ok;
        reason = r;
    });
    Wait();
    ASSERT_EQ(claimed, true) << reason;
    EXPECT_EQ(phone->player(), desk->player());
    EXPECT_EQ(phone->Account(), desk->Account());
    EXPECT_GE(online, 1);
    std::vector<uint8_t> bytes;
    // Reading the desk's bytes on the phone shows that both are one player on the server.
    phone->Read("progress", [&](CloudStatus, const std::vector<uint8_t>& b, int64_t) { bytes = b; });
    Wait();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), save);

    // Used once.
    auto other = Device("other");
    // claimed is still true from the phone, so the check below fails unless this callback runs and
    // sets it to false.
    other->ClaimLinkCode(code, [&](bool ok, const std::string& r) {
        claimed = ok;
        reason = r;
    });
    Wait();
    EXPECT_EQ(claimed, false);
    EXPECT_EQ(reason, "CODE NOT VALID OR EXPIRED");
}

}  // namespace
