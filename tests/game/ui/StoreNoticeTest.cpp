// A store problem at start-up, as the player meets it: the silent sign-in
// fails, the notice saying what is wrong opens once the main menu is up, and
// only damaged records cost the opt-in.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "MenuFixture.h"
#include "engine/platform/Preferences.h"
#include "services/GameServicesStore.h"
#include "services/LocalGameServicesClient.h"
#include "support/StoreFiles.h"

using engine::GameObject;
using Oxlumen::Gaming::GameServices;
using Oxlumen::Gaming::GameServicesStore;
using Oxlumen::Gaming::LocalGameServicesClient;
namespace fs = std::filesystem;

namespace {

// Puts a local store file into a state that a sign-in cannot use, starts the game against it, and
// checks the connection, the saved opt-in, the open windows and the log. The fixture shortens the
// store's static busy timeout for each test and can lay down the files of an earlier run. The
// table test repeats one order for each case: reset, earlier run, preparation, new client, boot.
// The other test boots first and takes the lock afterwards, so only the explicit sign-in meets it.
class StoreNoticeTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The timeout is static and outlives the test, so TearDown needs the old value to put it
        // back for later tests.
        savedTimeout_ = GameServicesStore::busyTimeoutMs;
        GameServicesStore::busyTimeoutMs = 200;
    }
    void TearDown() override {
        GameServicesStore::busyTimeoutMs = savedTimeout_;
        MenuTest::TearDown();
    }
    std::string StorePath() const { return dataDir() + "/" + GameServicesStore::kFileName; }
    // A player who signed in and saved on an earlier run, with eight entries on a board.
    void EarlierRun() {
        // The cases share one data directory; a file set aside by one case would otherwise be
        // counted in the next. Reload follows the deletion so that preferences read earlier do not
        // carry over.
        for (auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
        engine::Preferences::Reload();
        {
            // The store lives only in this block, so it is destroyed before a case locks,
            // restricts or damages its file.
            GameServicesStore store;
            std::string message, error;
            ASSERT_EQ(store.Open(StorePath(), &message), GameServicesStore::OpenResult::Opened) << message;
            ASSERT_TRUE(store.SetPlayerName("Ned", &error)) << error;
            for (int i = 1; i <= 8; ++i)
                ASSERT_TRUE(store.AddScore({"leaderboard_high_scores_normal", "Ned", i * 100, engine::DateTime{}}, &error));
        }
        GameManager::EnsureGameData().settingsInfo->SaveSettings();
        // Starts from 1, so a 0 after the boot can only have been written by the start-up itself.
        engine::Preferences::SetInt("OptedInGameServices", 1);
        GameManager::ResetStatics();
    }
    // A missing body or text gives a placeholder rather than a null access, and the failed search
    // then prints it.
    std::string NoticeText() {
        GameObject* body = menutest::Obj("WindowCanvas/GameServicesNotSuccessfulWindow-1/Panel/Content/Body");
        engine::Text* t = body ? body->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("(no notice)");
    }
    int savedTimeout_ = 0;
};

TEST_F(StoreNoticeTest, AStoreProblemAtStartUpIsToldInTheMainMenuAndOnlyDamageCostsTheOptIn) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> prepare;
        // A shared_ptr<void> lets each case return its own holder type and still runs that type's
        // destructor on release.
        std::function<std::shared_ptr<void>(const std::string& path)> during;  // held through the start-up
        bool optedInAfter;
        const char* says;
    };
    auto nothing = [](const std::string&) { return std::shared_ptr<void>(); };
    const Case cases[] = {
        {"locked by another connection", nullptr,
         [](const std::string& p) { return std::make_shared<testsupport::HeldLock>(p); }, true,
         "Another copy of the game is using"},
        {"locked by another process", nullptr,
         [](const std::string& p) { return std::make_shared<testsupport::ProcessHoldingLock>(p); }, true,
         "Another copy of the game is using"},
        {"read-only", [](const std::string& p) { fs::permissions(p, fs::perms::owner_read); },
         [](const std::string&) { return std::make_shared<testsupport::ObeyFilePermissions>(); }, true, "read-only"},
        {"made by a newer version",
         [](const std::string& p) { testsupport::RawDb(p).Exec("PRAGMA user_version = 7"); }, nothing, true,
         "newer version"},
        {"index damaged", [](const std::string& p) { testsupport::DamageScoreIndex(p, 400); }, nothing, false,
         "damaged. They were set aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Get().Reset();
        EarlierRun();
        // The locked cases leave prepare null, and calling an empty std::function throws.
        if (c.prepare) c.prepare(StorePath());
        GameServices::SetClient(std::make_shared<LocalGameServicesClient>());
        log.Clear();
        // How many lines the log held when the main menu had loaded.
        size_t menuAt = SIZE_MAX;
        // Only the first load of the main menu is recorded; SIZE_MAX means not loaded yet.
        const int hook = engine::Runtime::Get().AddSceneLoadedHook([&](const std::string& scene) {
            if (scene == "MainMenuScene" && menuAt == SIZE_MAX) menuAt = log.texts().size();
        });
        {
            // Held during Boot and released at the closing brace, before the checks.
            auto held = c.during(StorePath());
            Boot();
        }
        // The hook refers to menuAt, a local of this pass, so it must go before the pass ends.
        engine::Runtime::Get().RemoveHook(hook);
        EXPECT_FALSE(GameServices::IsConnected);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices", -1), c.optedInAfter ? 1 : 0);
        EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
        EXPECT_NE(NoticeText().find(c.says), std::string::npos) << NoticeText();
        // Said to be shown once, when it was: in the main menu, not in the start-up scene.
        const auto& texts = log.texts();
        // Must stop here, because SIZE_MAX would make the iterator below invalid.
        ASSERT_NE(menuAt, SIZE_MAX) << "the main menu never loaded";
        auto menu = texts.begin() + static_cast<std::ptrdiff_t>(menuAt);
        auto shown = std::find(texts.begin(), texts.end(), "OXLUMEN-LOG - GameServicesNotSuccessfulWindow displayed.");
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "OXLUMEN-LOG - GameServicesNotSuccessfulWindow displayed."), 1);
        // With 12 lines at the menu's load, the notice may be at index 12 but not 11. A missing
        // line gives end() and would pass, so the count above is needed too.
        EXPECT_LE(menu, shown);
        EXPECT_FALSE(log.Contains("cannot open the window"));
        if (!c.optedInAfter) {
            int aside = 0;
            for (auto& e : fs::directory_iterator(dataDir()))
                aside += e.path().filename().string().find(".unreadable.") != std::string::npos;
            EXPECT_EQ(aside, 1);
        }
        std::error_code ignored;  // set aside in the damaged case
        fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::owner_write, ignored);
    }
}

TEST_F(StoreNoticeTest, ASignInRefusedInASceneWithWindowsShowsItsNoticeAtOnce) {
    GameServices::SetClient(std::make_shared<LocalGameServicesClient>());
    Boot();
    // Stays locked until the test ends, so the sign-in below cannot get the store.
    testsupport::HeldLock other(StorePath());
    log.Clear();
    GameManager::ConnectToGameServices(false);
    EXPECT_EQ(LiveWindows(), std::vector<std::string>{"GameServicesNotSuccessfulWindow-1"});
    EXPECT_NE(NoticeText().find("Another copy of the game"), std::string::npos) << NoticeText();
    EXPECT_TRUE(log.Contains("OXLUMEN-LOG - GameServicesNotSuccessfulWindow displayed."));
}

}  // namespace
