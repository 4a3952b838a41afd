// The store as other programs, permissions and disk faults leave it: a lock
// is waited for and reported, never taken for damage; a read-only file is
// reported as such; only SQLite's own verdict of corruption sets the file
// aside, on opening (indexes too) or on any later statement.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "ServicesFixture.h"
#include "services/GameServicesStore.h"
#include "support/StoreFiles.h"

namespace {

using namespace servicestest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Result = GameServicesStore::OpenResult;

// A file that is missing or cannot be opened gives an empty vector and no error. Two missing files
// therefore compare equal, so the tests also compare fs::exists before and after.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoreTroubleTest : public ServicesTest {
protected:
    // The callback adds to calls on each answer, so a test can tell one answer from none or from
    // two.
    struct Outcome {
        int calls = 0;
        bool success = false;
        std::string status;
    };
    void SetUp() override {
        ServicesTest::SetUp();
        // The timeout is static and outlives the fixture, so the value found here is kept for
        // TearDown to put back. Without that, a later test in the same process would run with the
        // short wait.
        saved_ = GameServicesStore::busyTimeoutMs;
        GameServicesStore::busyTimeoutMs = 200;  // a held lock is given up on quickly here
    }
    void TearDown() override {
        GameServicesStore::busyTimeoutMs = saved_;
        // Some cases take the write permission from the folder or leave a test early while it is
        // gone. It is given back before the base TearDown runs, so that the base finds a folder it
        // can change.
        fs::permissions(dataDir(), fs::perms::owner_all, fs::perm_options::add);
        ServicesTest::TearDown();
    }
    std::string Path() const { return dataDir() + "/" + GameServicesStore::kFileName; }
    // A store with a player and eight leaderboard entries, 100 to 800.
    void Healthy() {
        // The store is a local, so this connection ends with the helper and the test gets a file
        // written by a store object that is gone. A failing ASSERT leaves just this helper; the
        // test that called it goes on.
        GameServicesStore store;
        std::string message, error;
        ASSERT_EQ(store.Open(Path(), &message), Result::Opened) << message;
        ASSERT_TRUE(store.SetPlayerName("Ned", &error)) << error;
        for (int i = 1; i <= 8; ++i) ASSERT_TRUE(store.AddScore({"board", "Ned", i * 100, engine::DateTime{}}, &error));
    }
    // A file set aside is known by ".unreadable." in its name alone. The directory is listed in no
    // fixed order, so callers check the count first and take element 0 just when there is exactly
    // one.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dataDir()))
            if (e.path().filename().string().find(".unreadable.") != std::string::npos) out.push_back(e.path().string());
        return out;
    }
    // Signs in through the game services as the player asking for it.
    Outcome Connect() {
        Outcome o;
        GameServices::Connect(false, [&o](bool ok, const std::string& s) {
            ++o.calls;
            o.success = ok;
            o.status = s;
        });
        // A sign-in that fails on the store ends without asking for a name, so the prompt is
        // answered just when one is waiting. The same helper thus drives sign-ins that stop early
        // and ones that get as far as the name.
        if (prompt->pending) prompt->Answer("Ned");
        return o;
    }
    int saved_ = 0;
};

// The table runs each state through the same steps: a new healthy store, prepare to change the
// file, during to hold a condition while Open runs, then the checks. A new state needs just a row,
// as long as its effects on the folder are undone at the top of the loop.
TEST_F(StoreTroubleTest, EachStateOfTheFileOpensAsWhatItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& dir)> prepare;  // after the healthy store is written
        // Held while the store opens.
        std::function<std::shared_ptr<void>(const std::string& path)> during;
        Result expected;
        const char* says;
    };
    // An empty pointer holds nothing. The column is a shared_ptr<void> so that locks, processes
    // and permission guards of unrelated types fit in it; each is still destroyed as its real type
    // when the pointer goes.
    auto nothing = [](const std::string&) { return std::shared_ptr<void>(); };
    const Case cases[] = {
        {"healthy", nullptr, nothing, Result::Opened, ""},
        {"locked by another connection", nullptr,
         [](const std::string& p) { return std::make_shared<testsupport::HeldLock>(p); }, Result::Locked,
         "is locked by another program"},
        {"locked by another process", nullptr,
         [](const std::string& p) { return std::make_shared<testsupport::ProcessHoldingLock>(p); }, Result::Locked,
         "is locked by another program"},
        // Another copy creating the store: the file is empty and its write lock held.
        {"being set up by another copy",
         [](const std::string& path, const std::string&) {
             fs::remove(path);
             std::ofstream(path).close();
         },
         [](const std::string& p) {
             // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write.
             // The table is created but not committed, so the other connection stays in the middle
             // of its setup for as long as this object lives.
             auto db = std::make_shared<testsupport::RawDb>(p);
             db->Exec("BEGIN IMMEDIATE");
             db->Exec("CREATE TABLE other_copy (x)");
             return std::shared_ptr<void>(db, db.get());
         },
         Result::Locked, "is locked by another program"},
        {"read-only file", [](const std::string& path, const std::string&) { fs::permissions(path, fs::perms::owner_read); },
         [](const std::string&) { return std::make_shared<testsupport::ObeyFilePermissions>(); }, Result::ReadOnly,
         "cannot be written"},
        {"no store yet in a read-only folder",
         [](const std::string& path, const std::string& dir) {
             // The file goes first, because removing it needs write permission on the folder. The
             // folder keeps its execute bit so that paths inside it can still be looked up.
             fs::remove(path);
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [](const std::string&) { return std::make_shared<testsupport::ObeyFilePermissions>(); }, Result::ReadOnly,
         "cannot be created"},
        {"index damaged", [](const std::string& path, const std::string&) { testsupport::DamageScoreIndex(path, 400); }, nothing,
         Result::Damaged, "row 1 missing from index scores_by_board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The permission comes back first, since a folder left read-only by the case before would
        // refuse the removals below. Old aside files go too, so that the count of one in the
        // damaged case is this case's own.
        fs::permissions(dataDir(), fs::perms::owner_all, fs::perm_options::add);
        for (auto& f : AsideFiles()) fs::remove(f);
        fs::remove(Path());
        Healthy();
        if (c.prepare) c.prepare(Path(), dataDir());
        // Both are taken after prepare and before anything is held, so they describe the file
        // exactly as Open meets it. For the case without a store, existed is false, and the check
        // below then proves that Open left no new file behind.
        const bool existed = fs::exists(Path());
        auto before = Bytes(Path());
        std::string message;
        Result result;
        {
            // Declared before the store, so it is destroyed after it: the lock or permission guard
            // covers the store's whole life. Both are gone at the closing brace, and the file is
            // compared with nothing held.
            auto held = c.during(Path());
            GameServicesStore store;
            auto start = std::chrono::steady_clock::now();
            result = store.Open(Path(), &message);
            // Bounded: a lock is waited for a few moments only.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
            if (result == Result::Opened) {
                EXPECT_EQ(store.Scores("board", 25).size(), 8u);
            }
        }
        EXPECT_EQ(result, c.expected) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        if (c.expected == Result::Damaged) {
            auto aside = AsideFiles();
            ASSERT_EQ(aside.size(), 1u);
            // Setting aside keeps the contents: the moved file has the same bytes as the damaged
            // one, and the old path is free for a new store.
            EXPECT_EQ(Bytes(aside[0]), before);
            EXPECT_FALSE(fs::exists(Path()));
        } else {
            // Only damage moves the file; nothing else touches it.
            EXPECT_TRUE(AsideFiles().empty());
            EXPECT_EQ(fs::exists(Path()), existed);
            // A store that opened is not held to the same bytes. One that was refused must be left
            // exactly as it was, the empty file of the other copy included.
            if (c.expected != Result::Opened) {
                EXPECT_EQ(Bytes(Path()), before);
            }
        }
    }
}

TEST_F(StoreTroubleTest, ALockThatPassesIsWaitedForAndOneThatStaysIsNoDamage) {
    // The wait has to be longer than the lock: 2000 ms here against a release after 300 ms, which
    // leaves room for a slow machine. Further down it is cut to 200 ms against a lock that is not
    // released at all.
    GameServicesStore::busyTimeoutMs = 2000;
    Healthy();
    // Released while the store waits: the opening and a later write go through.
    {
        testsupport::HeldLock other(Path());
        other.ReleaseAfter(300ms);
        GameServicesStore store;
        std::string message;
        EXPECT_EQ(store.Open(Path(), &message), Result::Opened) << message;
    }
    GameServicesStore store;
    std::string message, error;
    ASSERT_EQ(store.Open(Path(), &message), Result::Opened) << message;
    {
        testsupport::HeldLock other(Path());
        other.ReleaseAfter(300ms);
        EXPECT_TRUE(store.AddScore({"board", "Ned", 900, engine::DateTime{}}, &error)) << error;
        EXPECT_EQ(store.LastProblem(), GameServicesStore::Problem::None);
    }
    // Held past the wait: the read and the write fail as locked, and the
    // store is neither closed nor moved.
    GameServicesStore::busyTimeoutMs = 200;
    {
        // The store is opened again with the short wait before the other lock is taken. In the
        // other order the opening itself would meet the lock, and the read and write below would
        // not be reached.
        ASSERT_EQ(store.Open(Path(), &message), Result::Opened) << message;
        testsupport::HeldLock other(Path());
        // A read that fails gives an empty list, just like a board without entries. LastProblem is
        // what tells the two apart, so it is checked right after the call.
        EXPECT_TRUE(store.Scores("board", 25).empty());
        EXPECT_EQ(store.LastProblem(), GameServicesStore::Problem::Locked);
        EXPECT_FALSE(store.SetPlayerName("Ned", &error));
        EXPECT_EQ(store.LastProblem(), GameServicesStore::Problem::Locked);
    }
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(AsideFiles().empty());
    // The eight entries of the healthy store and the 900 added after the wait make nine. With the
    // lock gone the same open store reads them all, without being opened again.
    EXPECT_EQ(store.Scores("board", 25).size(), 9u);
}

TEST_F(StoreTroubleTest, AnIndexDamagedStoreIsSetAsideAtSignInNotShownHalfEmpty) {
    ASSERT_TRUE(SignIn());
    for (int i = 1; i <= 8; ++i) client->ReportScore(i * 100, "leaderboard_high_scores_normal", nullptr);
    ASSERT_EQ(client->LoadLeaderboard("leaderboard_high_scores_normal").entries.size(), 8u);
    // Signed out before the damage is done, so that it is the next sign-in that meets it and not a
    // client still using the store.
    GameServices::Disconnect();
    testsupport::DamageScoreIndex(Path(), 400);

    Outcome o = Connect();
    EXPECT_FALSE(o.success);
    EXPECT_FALSE(client->IsAuthenticated());
    auto trouble = client->LastSignInTrouble();
    ASSERT_TRUE(trouble);
    EXPECT_NE(trouble->notice.find("damaged"), std::string::npos);
    // Damage gives up the opt-in, whereas a lock or a read-only file keeps it, as the last test of
    // this file checks.
    EXPECT_FALSE(trouble->keepOptIn);
    EXPECT_TRUE(log.Contains("missing from index scores_by_board"));
    EXPECT_EQ(AsideFiles().size(), 1u);
    // The next sign-in starts a new store, with no half of the old board.
    ASSERT_TRUE(SignIn());
    EXPECT_FALSE(client->LastSignInTrouble());
    EXPECT_TRUE(client->LoadLeaderboard("leaderboard_high_scores_normal").entries.empty());
}

// Keeps what the client asks the game to tell the player.
class NoticeScreens : public IGameServicesScreens {
public:
    void ShowAchievements(const std::vector<AchievementView>&) override {}
    void ShowLeaderboard(const LeaderboardView&) override {}
    void ShowLeaderboards(const std::vector<LeaderboardView>&) override {}
    void ChooseSavedGame(const std::string&, const std::vector<SavedGameMetadata>&, bool, bool,
                         std::function<void(std::optional<std::string>)> done) override {
        // Answers at once with no choice, so that a caller waiting for the chooser is not left
        // without an answer.
        done(std::nullopt);
    }
    // Title and text are joined into one entry, so a single search finds a word in either, and the
    // size of the list is the number of notices.
    void ShowNotice(const std::string& title, const std::string& text) override { notices.push_back(title + ": " + text); }
    std::vector<std::string> notices;
};

TEST_F(StoreTroubleTest, DamageFoundWhilePlayingIsSetAsideToldAndANewStoreCarriesOn) {
    auto screens = std::make_shared<NoticeScreens>();
    LocalGameServicesClient::SetScreens(screens);
    ASSERT_TRUE(SignIn("Nabber"));
    bool reported = false;
    client->IncrementAchievement("achievement_java_junkie_i", 2, [&](bool ok) { reported = ok; });
    ASSERT_TRUE(reported);
    // The page is damaged while the client is signed in and after its two steps were stored, so
    // the sign-in has passed and the next read is what finds the damage.
    testsupport::DamageTablePage(Path(), "achievements");

    // The call still returns a list, but with no progress in it: the two steps from before are in
    // the file set aside and are not shown.
    auto list = client->LoadAchievements();
    for (auto& a : list) EXPECT_FALSE(a.unlocked || a.currentSteps) << a.id;
    ASSERT_EQ(screens->notices.size(), 1u);
    EXPECT_NE(screens->notices[0].find("damaged"), std::string::npos) << screens->notices[0];
    EXPECT_TRUE(log.Contains("is damaged"));
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);

    // Still signed in; the next report goes to a new store under the same name.
    EXPECT_TRUE(client->IsAuthenticated());
    client->IncrementAchievement("achievement_java_junkie_i", 1, [&](bool ok) { reported = ok; });
    EXPECT_TRUE(reported);
    // A second store on the same path reads what the client has really written, not what the
    // client remembers.
    GameServicesStore fresh;
    std::string message;
    ASSERT_EQ(fresh.Open(Path(), &message), Result::Opened) << message;
    EXPECT_EQ(fresh.PlayerName(), std::optional<std::string>("Nabber"));
    // One step and not three: the 2 from before the damage stayed in the old file, and the 1
    // reported since is the whole of the new one. The name was carried over, the progress was not.
    EXPECT_EQ(fresh.Achievement("achievement_java_junkie_i").value_or(GameServicesStore::AchievementState{}).steps, 1);
    EXPECT_EQ(screens->notices.size(), 1u);
    EXPECT_TRUE(fs::exists(aside[0]));
}

TEST_F(StoreTroubleTest, ASignInAgainstAHeldStoreSaysSoAndKeepsTheOptIn) {
    ASSERT_TRUE(SignIn());
    // The sign-in above makes the store that the cases need, and signing out lets each of them
    // begin with a sign-in of its own.
    GameServices::Disconnect();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<void>(const std::string&)> during;
        const char* says;
    };
    const Case cases[] = {
        {"locked", [](const std::string& p) { return std::make_shared<testsupport::HeldLock>(p); }, "Another copy"},
        {"read-only",
         [](const std::string& p) {
             fs::permissions(p, fs::perms::owner_read);
             return std::make_shared<testsupport::ObeyFilePermissions>();
         },
         "read-only"},
        // The file may be written, but no journal can be made beside it.
        {"in a read-only folder",
         [this](const std::string&) {
             fs::permissions(dataDir(), fs::perms::owner_read | fs::perms::owner_exec);
             return std::make_shared<testsupport::ObeyFilePermissions>();
         },
         "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto held = c.during(Path());
            Outcome o = Connect();
            EXPECT_EQ(o.calls, 1);
            EXPECT_FALSE(o.success);
            auto trouble = client->LastSignInTrouble();
            ASSERT_TRUE(trouble);
            EXPECT_TRUE(trouble->keepOptIn);
            EXPECT_NE(trouble->notice.find(c.says), std::string::npos) << trouble->notice;
        }
        // The permissions are put back before the second sign-in, which has to write again. The
        // folder's are added to what it has, while the file's are replaced as a whole by read and
        // write for the owner.
        fs::permissions(dataDir(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(AsideFiles().empty());
        // Once it passes, the same player signs in again.
        ASSERT_TRUE(SignIn());
        EXPECT_EQ(client->playerName(), "Ned");
        // Leaves the next case signed out; otherwise its Connect would not start from the same
        // state as this one.
        GameServices::Disconnect();
    }
}

}  // namespace
