// Sign-in on the local provider: the three outcomes as the callers see them.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ServicesFixture.h"
#include "engine/platform/Storage.h"
#include "services/GameServicesStore.h"

namespace {

using namespace servicestest;
namespace fs = std::filesystem;

struct Outcome {
    int calls = 0;
    bool success = false;
    std::string status;
};

// The callback keeps a reference to the Outcome, so the Outcome must outlive the connection
// attempt. Counting the calls shows both an answer given too early and one given twice; success
// and status hold the latest answer.
GameServices::ConnectCallback Record(Outcome& o) {
    return [&o](bool ok, const std::string& s) {
        ++o.calls;
        o.success = ok;
        o.status = s;
    };
}

std::string StoreFile(const std::string& dir) { return dir + "/" + GameServicesStore::kFileName; }

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector rather than an error, so a comparison
    // needs at least one side known to hold data.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SignInTest : public ServicesTest {};

// Sets an environment variable for the life of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid afterwards. An empty optional means the variable was not
        // set at all, and the destructor then removes it instead of setting it to an empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the scope; a string literal
    // does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(SignInTest, ConfirmedNameSignsInAndIsKept) {
    ScopedEnv user("USER", "nedthethief");
    Outcome o;
    GameServices::Initialize();
    GameServices::Connect(false, Record(o));
    ASSERT_EQ(prompt->asked, 1);
    EXPECT_EQ(prompt->suggested, "nedthethief");  // prefilled from the system's user name
    EXPECT_EQ(o.calls, 0);                         // the window is still open
    // The spaces at both ends go, and the tab inside is dropped rather than turned into a space,
    // which is why the kept name reads "Nedthe Nabber".
    prompt->Answer("  Ned\tthe Nabber  ");
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.success);
    EXPECT_EQ(o.status, "SignInStatus.Success: Success");
    EXPECT_TRUE(GameServices::IsConnected);
    EXPECT_EQ(client->playerName(), "Nedthe Nabber");
    EXPECT_EQ(GameLines(), (std::vector<std::string>{
                               "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Success",
                               "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == True",
                           }));

    // Signed out and back in at start-up: the returning player is not asked again.
    GameServices::Disconnect();
    EXPECT_FALSE(client->IsAuthenticated());
    Outcome again;
    GameServices::Connect(true, Record(again));
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_TRUE(again.success);
    EXPECT_EQ(client->playerName(), "Nedthe Nabber");
    // Asked for by the player, the window shows the kept name.
    GameServices::Disconnect();
    GameServices::Connect(false, Record(again));
    EXPECT_EQ(prompt->suggested, "Nedthe Nabber");
}

TEST_F(SignInTest, CancelledWindowReachesTheCallerAsCanceled) {
    GameManager::EnsureGameData();
    // Opted in beforehand, so the check at the end proves that the cancel itself takes the choice
    // back.
    GameManager::gameData->settingsInfo->set_optedInGameServicesCloud(true);
    std::vector<GameServicesConnectEventArgs> events;
    struct Listener {
        std::vector<GameServicesConnectEventArgs>* out;
        void On(const void*, const GameServicesConnectEventArgs& a) { out->push_back(a); }
    } listener{&events};
    // The subscription is given the address of a local listener, so no connection event may be
    // raised through it once the test body has ended.
    GameManager::gameServicesConnect += {&listener, &Listener::On};
    log.Clear();
    GameManager::ConnectToGameServices(false);
    prompt->Answer(std::nullopt);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].ConnectedSuccesfully);
    EXPECT_EQ(events[0].Error, "SignInStatus.Success: Canceled");
    EXPECT_FALSE(GameServices::IsConnected);
    EXPECT_FALSE(GameManager::gameData->settingsInfo->optedInGameServicesCloud());
    auto lines = GameLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Connect() Failed with status "
                        "SignInStatus.Success: Canceled"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Canceled"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == False"),
              lines.end());
}

TEST_F(SignInTest, SecondRequestWhileTheWindowIsOpenIsAlreadyInProgress) {
    Outcome first, second;
    GameServices::Connect(false, Record(first));
    // The second request is answered at once, while the first is still waiting. It must not
    // replace the stored question either: the answer below has to reach the first caller.
    GameServices::Connect(false, Record(second));
    EXPECT_EQ(second.status, "SignInStatus.Success: AlreadyInProgress");
    prompt->Answer("Ned");
    EXPECT_TRUE(first.success);
}

TEST_F(SignInTest, DamagedStoreFailsTheSignInAndIsKeptAside) {
    {
        std::ofstream out(StoreFile(dataDir()), std::ios::binary);
        out << "this is not a database, it is a note the player left here";
    }
    auto before = Bytes(StoreFile(dataDir()));
    Outcome o;
    GameServices::Connect(false, Record(o));
    // The store is opened before the name is asked for, so a store that can't be read ends the
    // attempt without a question.
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.status, "SignInStatus.Success: Failed");
    EXPECT_FALSE(GameServices::IsConnected);
    EXPECT_TRUE(log.Contains("is damaged"));
    // Kept whole under a new name, never deleted.
    std::vector<std::string> aside;
    // The time in the name comes from the fixture's fixed clock, 24 December 2026 at 20:00:00.
    // Just the beginning is compared, which leaves room for an ending after the time.
    for (auto& e : fs::directory_iterator(dataDir()))
        if (e.path().filename().string().rfind(std::string(GameServicesStore::kFileName) + ".unreadable.20261224-200000", 0) == 0)
            aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), before);
    // The next attempt starts a new store beside it.
    EXPECT_TRUE(SignIn());
    EXPECT_TRUE(fs::exists(StoreFile(dataDir())));
    EXPECT_TRUE(fs::exists(aside[0]));
}

TEST_F(SignInTest, StoreOfANewerVersionIsRefusedAndLeftAsItIs) {
    ASSERT_TRUE(SignIn());
    GameServices::Disconnect();
    // Stamp it as a later schema, as a newer game would have.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile(dataDir()).c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Read after the database is closed, so the bytes include the new schema number. The
    // comparison below is byte for byte: a refused store must not be changed even by the attempt
    // to open it.
    auto before = Bytes(StoreFile(dataDir()));
    Outcome o;
    GameServices::Connect(false, Record(o));
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.status, "SignInStatus.Success: Failed");
    EXPECT_TRUE(log.Contains("was written by a newer version of the game (schema 7, this version reads up to 1)"));
    EXPECT_EQ(Bytes(StoreFile(dataDir())), before);
    // A newer store is healthy, so unlike a damaged one it must not be moved aside; the newer game
    // still has to find it under its usual name.
    for (auto& e : fs::directory_iterator(dataDir()))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos);
}

TEST(CleanNameTest, KeepsWholeCharactersWithoutControls) {
    using Oxlumen::Gaming::LocalGameServicesClient;
    EXPECT_EQ(LocalGameServicesClient::CleanName("  Ned  "), "Ned");
    // Just the escape byte is a control character. The rest of the terminal sequence is printable
    // text and stays in the name.
    EXPECT_EQ(LocalGameServicesClient::CleanName("\x1b[31mNed"), "[31mNed");
    EXPECT_EQ(LocalGameServicesClient::CleanName("   "), "");
    // 31 ASCII letters and a two-byte letter: the letter would cross the limit.
    std::string name(31, 'a');
    // The name is now 31 + 2 = 33 bytes long. A cut inside the last letter would leave half of a
    // UTF-8 character, so both of its bytes go and the 31 letters remain.
    name += "\xc3\xa9";
    EXPECT_EQ(LocalGameServicesClient::CleanName(name), std::string(31, 'a'));
}

}  // namespace
