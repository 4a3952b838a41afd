/*
 * Drives the game's start-up and shutdown through its static entry points and checks the results
 * by state, call counts and exact log lines. The fixture resets the statics, then installs a fake
 * sign-in client and a counted internet probe, so a test chooses the answers by setting fields
 * before it boots. Booting adds the manager to a new object and builds the shared state at once;
 * the scene change shows a frame later. Tests that expect a sign-in at start must write the save
 * file and set the opt-in preference first, since both are read while booting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/EngineFixture.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include <filesystem>
#include <fstream>
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "foundation/DontDestroyObject.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/Globals.h"
#include "foundation/MessageBus.h"
#include "foundation/WorldClock.h"
#include "items/StoreManager.h"
#include "ui/PauseMenu.h"
#include "ui/TutorialManager.h"
#include "ui/WindowManager.h"
#include "progress/SettingsInfo.h"
#include "services/Connectivity.h"
#include "services/GameServices.h"

using Oxlumen::Gaming::GameServices;
using Oxlumen::Gaming::GameServicesConnectEventArgs;
using Oxlumen::Gaming::SignInInteractivity;
using Oxlumen::Gaming::SignInStatus;
using Oxlumen::Networking::Connectivity;

namespace {

// Reads the shared state when it wakes, as the audio players do.
struct StateReader : engine::Component {
    // Static, because the scene loader creates the component and the test holds no pointer to it.
    // It outlives a test, so it must be cleared before each load.
    static inline bool sawState = false;
    // True only if both the game data and its settings exist at the moment of waking; the check
    // stops at a null gameData before reaching for the settings.
    void Awake() override { sawState = GameManager::gameData && GameManager::gameData->settingsInfo; }
};
// Registers the component under the name that the test's scene JSON uses as its "type"; the body
// is empty because there are no fields to read.
NABBER_COMPONENT(StateReader, "TestStateReader") {}

// A game service that answers every sign-in with a chosen status.
class FakeClient : public Oxlumen::Gaming::IGameServicesClient {
public:
    // Set it before the attempt it is meant for: it is read when Authenticate is called.
    SignInStatus answer = SignInStatus::Success;
    int initializes = 0, authenticates = 0, signOuts = 0;
    SignInInteractivity lastInteractivity{};
    void Initialize(bool) override { ++initializes; }
    // Answers before it returns, so a whole connection attempt is over when Boot() or
    // ConnectToGameServices() comes back and the tests can check the outcome without running
    // frames. The last interactivity is kept to tell a start-up attempt from one made on request.
    void Authenticate(SignInInteractivity i, std::function<void(SignInStatus)> done) override {
        ++authenticates;
        lastInteractivity = i;
        done(answer);
    }
    void SignOut() override { ++signOuts; }
};

class GameManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        client = std::make_shared<FakeClient>();
        GameServices::SetClient(client);
        // The lambda captures the fixture, so TearDown has to take the probe out again before the
        // fixture dies. The value of internet is read at each call, so a test can change it after
        // SetUp.
        Connectivity::SetProbe([this](const std::string&) { ++probes; return internet; });
    }
    // The fake client and the probe go before the base fixture closes the engine, so neither is
    // left installed for the next test.
    void TearDown() override {
        GameManager::ResetStatics();
        GameServices::SetClient(nullptr);
        Connectivity::SetProbe(nullptr);
        EngineTest::TearDown();
    }
    // The bootstrap object as the scene holds it.
    GameManager* Boot() {
        engine::GameObject* go = engine::NewObject("GameManager");
        auto* gm = go->AddComponent<GameManager>();
        go->AddComponent<MusicManager>();
        go->AddComponent<SoundManager>();
        go->AddComponent<DontDestroyObject>();
        return gm;
    }
    // The start only looks for the file under this name, which carries the app's version; the
    // tests that use it rely on its being found, not on its content.
    void WriteSaveFile() {
        ASSERT_TRUE(engine::Storage::WriteAtomic(dataDir() + "/settings." + engine::AppInfo::Version() + ".dat",
                                                 std::string("stored")));
    }
    std::vector<std::string> GameLines() const {
        std::vector<std::string> out;
        // A position of 0 from rfind with start 0 means "begins with"; engine lines are dropped
        // and the game's own keep their order.
        for (auto& t : log.texts())
            if (t.rfind("OXLUMEN-LOG - ", 0) == 0) out.push_back(t);
        return out;
    }

    std::shared_ptr<FakeClient> client;
    bool internet = true;
    int probes = 0;
    // As a member it captures from the fixture's construction on, so lines logged during SetUp and
    // Boot() are included.
    engine::LogCapture log;
};

TEST_F(GameManagerTest, FirstStartClearsOptInMakesNoAttemptAndOpensMainMenu) {
    engine::Preferences::SetInt("OptedInGameServices", 1);  // left over, but no save file
    // The fixed clock reads 14:05:09 with a zone one hour ahead, which is why the LoadSettings
    // line below shows 15:05:09 local time.
    engine::ScopedClock clock(engine::DateTime::FromParts(2026, 12, 23, 14, 5, 9), engine::TimeSpan::FromHours(1));
    Boot();
    ASSERT_TRUE(GameManager::gameData);
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 0);
    EXPECT_EQ(client->authenticates, 0);
    EXPECT_EQ(probes, 0);
    Frames(1);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
    // The whole list is compared, so one extra, missing or reordered game line fails the test.
    EXPECT_EQ(GameLines(), (std::vector<std::string>{
                               "OXLUMEN-LOG - SET optedInGameServicesCloud False",
                               "OXLUMEN-LOG - GET optedInGameServicesCloud False",
                               "OXLUMEN-LOG - LoadSettings() at 12/23/2026 15:05:09",
                               "OXLUMEN-LOG - File.Exists(Globals.SettingsFilePath) => False",
                               // the main menu asks whether to show the internet notice
                               "OXLUMEN-LOG - GET optedInGameServicesCloud False",
                           }));
}

TEST_F(GameManagerTest, OptedInWithInternetSignsInSilentlyBeforeLoading) {
    WriteSaveFile();
    engine::Preferences::SetInt("OptedInGameServices", 1);
    Boot();
    EXPECT_EQ(client->authenticates, 1);
    EXPECT_EQ(client->lastInteractivity, SignInInteractivity::CanPromptOnce);
    EXPECT_TRUE(GameServices::IsConnected);
    auto lines = GameLines();
    std::vector<std::string> expected = {
        "OXLUMEN-LOG - GET optedInGameServicesCloud True",
        "OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Initialize()",
        "OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Connect()",
        "OXLUMEN-LOG - ConnectToGameServices() -- gameServices.Connect() Succeeded with status SignInStatus.Success: Success",
        "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate result == Success",
        "OXLUMEN-LOG - PlayGamesPlatform.Instance.Authenticate success == True",
        "OXLUMEN-LOG - GET savedInGameServicesCloud False",
        "OXLUMEN-LOG - ConnectToGameServices() -- DONE!",
    };
    // Stops here if lines are missing; the checks below index up to two places past the expected
    // ones.
    ASSERT_GE(lines.size(), expected.size() + 2);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    // No fixed clock in this test, so only the part before the time can be compared.
    EXPECT_EQ(lines[expected.size()].rfind("OXLUMEN-LOG - LoadSettings() at ", 0), 0u);
    EXPECT_EQ(lines[expected.size() + 1], "OXLUMEN-LOG - File.Exists(Globals.SettingsFilePath) => True");
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 1);
}

TEST_F(GameManagerTest, OptedInWithoutInternetGoesStraightToLoadingWithoutWindow) {
    WriteSaveFile();
    engine::Preferences::SetInt("OptedInGameServices", 1);
    internet = false;
    Boot();
    // The probe is asked exactly once, and its "no" ends the attempt before the client is reached.
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(client->authenticates, 0);
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 1);  // kept as it is
    EXPECT_FALSE(log.Contains("displayed."));
    Frames(1);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
}

TEST_F(GameManagerTest, FailedSignInClearsOptInHoldsOneNoticeAndRaisesOnce) {
    WriteSaveFile();
    // Boots before the opt-in and the Canceled answer are set, so the failing attempt examined
    // below is the explicit one.
    Boot();
    engine::Preferences::SetInt("OptedInGameServices", 1);
    client->answer = SignInStatus::Canceled;
    std::vector<GameServicesConnectEventArgs> events;
    // Starts as a non-null address, so finding nullptr later proves that the handler ran and was
    // given a null sender.
    const void* sender = &events;
    struct Listener {
        std::vector<GameServicesConnectEventArgs>* out;
        const void** sender;
        void On(const void* s, const GameServicesConnectEventArgs& a) { *sender = s; out->push_back(a); }
    } listener{&events, &sender};
    GameManager::gameServicesConnect += {&listener, &Listener::On};
    // Drops the lines from booting, so the notice counts below belong to this attempt alone.
    log.Clear();
    GameManager::ConnectToGameServices(false);
    // Passing false lets the service prompt every time, where the attempt at start-up asks for
    // CanPromptOnce.
    EXPECT_EQ(client->lastInteractivity, SignInInteractivity::CanPromptAlways);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].ConnectedSuccesfully);
    EXPECT_EQ(events[0].Error, "SignInStatus.Success: Canceled");
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(engine::Preferences::GetInt("OptedInGameServices"), 0);
    EXPECT_FALSE(GameServices::IsConnected);
    // No scene with windows here: the notice waits for one and is not said to be shown.
    int held = 0, shown = 0;
    for (auto& l : GameLines()) {
        held += l == "OXLUMEN-LOG - GameServicesNotSuccessfulWindow waits for the main menu: this scene shows no windows.";
        shown += l == "OXLUMEN-LOG - GameServicesNotSuccessfulWindow displayed.";
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(log.Contains("gameServices.Connect() Failed with status SignInStatus.Success: Canceled"));
    // Removing with a newly built handler stops the events.
    GameManager::gameServicesConnect -= {&listener, &Listener::On};
    GameManager::ConnectToGameServices(false);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(GameManagerTest, AttemptWhileConnectedEndsWithoutCallbackOrEvent) {
    WriteSaveFile();
    Boot();
    GameManager::ConnectToGameServices(false);
    ASSERT_TRUE(GameServices::IsConnected);
    int events = 0;
    // Kept in a variable so that adding and removing use the same handler; it captures a local by
    // reference and must be off the static event before the test returns.
    auto handler = Event<const void*, const GameServicesConnectEventArgs&>::Handler(
        [&](const void*, const GameServicesConnectEventArgs&) { ++events; });
    GameManager::gameServicesConnect += handler;
    GameManager::ConnectToGameServices(false);
    EXPECT_EQ(events, 0);
    // Still the one call from the first attempt: the second ends before it asks the client again.
    EXPECT_EQ(client->authenticates, 1);
    GameManager::gameServicesConnect -= handler;
}

TEST_F(GameManagerTest, ConcurrentAddAndRemoveLoseNoHandler) {
    struct Counter {
        std::atomic<int>* n;
        void On(const void*, const GameServicesConnectEventArgs&) { ++*n; }
    };
    std::atomic<int> calls{0};
    constexpr int kThreads = 4, kPer = 200;
    // Sized in full before the threads start, so the addresses they hand to the event never move.
    // Each handler has its own object, so a removal can match only its own entry.
    std::vector<Counter> counters(kThreads * kPer, Counter{&calls});
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPer; ++i) {
                // Each thread works on its own range: thread 2 at i = 5 takes counter 405, and its
                // range is 400 to 599.
                Counter* c = &counters[t * kPer + i];
                GameManager::gameServicesConnect += {c, &Counter::On};
                if (i % 2) GameManager::gameServicesConnect -= {c, &Counter::On};
            }
        });
    for (auto& th : threads) th.join();
    // Of 4 x 200 = 800 handlers added, those with odd i are removed again, which leaves 400. A
    // lost add or remove would change the count.
    EXPECT_EQ(GameManager::gameServicesConnect.size(), static_cast<size_t>(kThreads * kPer / 2));
    // Raises the event directly, without a sign-in; each of the 400 remaining handlers must be
    // called once.
    GameManager::ConnectToGameServicesCallback(true, "ok");
    EXPECT_EQ(calls.load(), kThreads * kPer / 2);
}

TEST_F(GameManagerTest, PauseAndResumeEachSettleTheStock) {
    Boot();
    SettingsInfo& s = *GameManager::gameData->settingsInfo;
    s.inventory[ToInt(CollectibleTypes::Clock)].activeCount = 2;
    // The flag is what makes the next event settle; once it is cleared, a further event leaves the
    // stock and the save date alone.
    s.inventoryNeedsSaving = true;
    engine::Runtime::Get().SendApplicationPause(true);
    EXPECT_EQ(s.inventory[ToInt(CollectibleTypes::Clock)].available, 2);
    EXPECT_FALSE(s.inventoryNeedsSaving);
    // Taken after the first settling, so the comparison below shows whether the second event saved
    // again.
    engine::TimeSpan stamped = s.totalTimePlayed;
    engine::DateTime saved = s.lastDateSaved;
    // Nothing to settle: nothing is saved.
    engine::Runtime::Get().SendApplicationPause(false);
    EXPECT_EQ(s.lastDateSaved, saved);
    EXPECT_EQ(s.totalTimePlayed, stamped);
    // Resuming settles too: the flag of the pause event is not looked at.
    s.inventory[ToInt(CollectibleTypes::Clock)].activeCount = 1;
    s.inventoryNeedsSaving = true;
    engine::Runtime::Get().SendApplicationPause(false);
    // The 2 from the first settling plus the 1 active now: settling adds to the stock rather than
    // replacing it.
    EXPECT_EQ(s.inventory[ToInt(CollectibleTypes::Clock)].available, 3);
    EXPECT_FALSE(s.inventoryNeedsSaving);
}

TEST_F(GameManagerTest, QuitSettlesAndLogsTheRunningTime) {
    Boot();
    SettingsInfo& s = *GameManager::gameData->settingsInfo;
    s.inventory[ToInt(CollectibleTypes::EMP)].activeCount = 1;
    s.inventoryNeedsSaving = true;
    // 30 frames of 0.05 s make the 1.5 seconds in the log line below.
    Frames(30, 0.05f);
    engine::Runtime::Get().SendApplicationQuit();
    EXPECT_EQ(s.inventory[ToInt(CollectibleTypes::EMP)].available, 1);
    // It has to be the last game line, so whatever settling logs comes before it.
    EXPECT_EQ(GameLines().back(), "OXLUMEN-LOG - Application ending after 1.5 seconds");
}

TEST_F(GameManagerTest, BootstrapSceneStartsIntoTheMainMenuAndKeepsTheObject) {
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("Bootstrap"));
    ASSERT_TRUE(GameManager::gameData);
    EXPECT_TRUE(GameManager::musicManager);
    EXPECT_TRUE(GameManager::soundManager);
    Frames(2);
    EXPECT_EQ(engine::Runtime::Get().activeSceneName(), "MainMenuScene");
    EXPECT_TRUE(GameManager::musicManager);  // survived the scene change
    EXPECT_TRUE(GameManager::musicManager->gameObject()->isPersistent());
}

TEST_F(GameManagerTest, StateExistsBeforeLaterComponentsOfTheObjectWake) {
    std::string root = dataDir() + "/assets";
    std::filesystem::create_directories(root + "/scenes");
    // The temporary stream closes at the end of the statement, so the scene is fully written
    // before it is loaded. The order of the components matters: the reader stands after
    // GameManager and must already find the state in its own Awake.
    std::ofstream(root + "/scenes/Boot2.json") << R"({"objects": [{"name": "GM", "components": [
        {"type": "GameManager"}, {"type": "TestStateReader"}, {"type": "DontDestroyObject"}]}]})";
    engine::Assets::AddRoot(root);
    StateReader::sawState = false;
    // The result is checked only after the root is removed, because a failing ASSERT returns at
    // once and would leave the root registered.
    bool loaded = engine::Runtime::Get().LoadSceneNow("Boot2");
    engine::Assets::RemoveRoot(root);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(StateReader::sawState);
}

TEST_F(GameManagerTest, SecondGameManagerIsIgnoredWhileTheFirstLives) {
    Boot();
    // This copy keeps the first state alive, so the new one built after the reset cannot land at
    // the same address and compare equal.
    std::shared_ptr<GameData> first = GameManager::gameData;
    Boot();
    EXPECT_EQ(GameManager::gameData, first);
    EXPECT_TRUE(log.Contains("a second GameManager is ignored"));
    // After the runtime is reset a new start builds new state.
    engine::Runtime::Get().Reset();
    Boot();
    EXPECT_NE(GameManager::gameData, first);
}

TEST_F(GameManagerTest, NoticeWindowsThatCannotOpenAreNotSaidToBeShown) {
    GameManager::ShowNoInternetConnectionWindow();
    GameManager::ShowGameServicesNotSuccessfulWindow();
    EXPECT_FALSE(log.Contains("displayed."));
}

// A restarted run starts as a fresh process: nothing of the last run's state
// is left, while the platform's services client stays.
TEST_F(GameManagerTest, ResetStaticsLeavesNothingOfTheLastRun) {
    // Local to this test, so no other code can have subscribed to it and the entry looked up after
    // the reset is the one made here.
    struct ResetProbeMessage : aMSG_Base {};
    MsgBus::MessageBus::Instance().Subscribe<ResetProbeMessage>(MsgBus::MessageHandler<ResetProbeMessage>([](const ResetProbeMessage&) {}));
    // A null entry will do: only the emptying of the list is checked.
    WindowManager::UI_WindowList.push_back(nullptr);
    PauseMenu::isGamePaused = true;
    engine::Time::timeScale = 0;
    WorldClock::SetPaused(true);
    Globals::LevelRetries = 3;
    Globals::RetriesWithoutAds = 2;
    TutorialManager::helpShownThisRun = true;
    StoreManager::productIdInCart = "com.oxlumen.nabberned.coins";
    GameServices::IsInitialized = true;
    GameServices::IsConnected = true;
    Connectivity::lastInternetAvailability = true;
    // Builds the state without a GameManager object, so the reset has something to drop.
    GameManager::EnsureGameData();

    GameManager::ResetStatics();
    EXPECT_FALSE(GameManager::gameData);
    EXPECT_FALSE(MsgBus::MessageBus::Instance().HasEntry<ResetProbeMessage>());
    EXPECT_TRUE(WindowManager::UI_WindowList.empty());
    EXPECT_FALSE(PauseMenu::isGamePaused);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(WorldClock::Paused());
    EXPECT_EQ(Globals::LevelRetries, 0);
    EXPECT_EQ(Globals::RetriesWithoutAds, 0);
    EXPECT_FALSE(TutorialManager::helpShownThisRun);
    EXPECT_FALSE(StoreManager::productIdInCart);
    EXPECT_FALSE(GameServices::IsInitialized);
    EXPECT_FALSE(GameServices::IsConnected);
    EXPECT_FALSE(Connectivity::lastInternetAvailability);
    // Compares addresses: the fake installed in SetUp must still be the client, not an equal
    // replacement.
    EXPECT_EQ(&GameServices::Client(), client.get());
}

}  // namespace
