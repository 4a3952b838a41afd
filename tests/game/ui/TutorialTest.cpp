// The tutorial's hint windows and the level-1 help window on the level
// scene, and the whole roads through the menus a player takes: the tutorial
// to its success, level 1 from the level menu to its success and again to a
// catch, each checked in the record on disk.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "MenuFixture.h"
#include "support/SceneLoads.h"

#include "foundation/WorldClock.h"

#include "engine/core/Assets.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Transform.h"
#include "foundation/Globals.h"
#include "items/EffectManager.h"
#include "items/Effect_Clock.h"
#include "level/LevelInfo.h"
#include "services/Advertisement.h"
#include "ui/TutorialManager.h"

using engine::GameObject;

namespace {

class TutorialTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::CommandLine::Clear();
    }
    void TearDown() override {
        engine::CommandLine::Clear();
        Globals::ForceKeyboardInput = false;
        Globals::SlowDownFlyingPlatform = false;
        Oxlumen::NabberNed::Adverts::Advertisement::SetService(nullptr);
        MenuTest::TearDown();
    }
    // A level started straight from the record, as the menus prepare it.
    void Level(int number, bool tutorial) {
        Boot();
        settings().showTutorial = tutorial;
        GameManager::gameData->levelInfo->PrepareNewLevel(GameManager::gameData->buildingNumber, number);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        Frame({});
    }
    template <class M>
    static void Publish(const M& m) {
        MsgBus::MessageBus::Instance().Publish(m);
    }
    static UIWindow* Open(WindowType type) { return WindowManager::FindWindow(-1, type); }
    void CloseWithEscape() { Key(SDL_SCANCODE_ESCAPE); }
    static std::string SceneName() { return engine::Runtime::Get().activeSceneName(); }
    void FramesUntil(const std::string& scene, int maxFrames, const std::function<void()>& each = nullptr) {
        for (int i = 0; i < maxFrames && SceneName() != scene; ++i) {
            if (each) each();
            Frame({});
        }
    }
    // The replay of a committed input script, with the keyboard reading.
    static void Replay(const std::string& asset) {
        auto script = engine::Assets::Find("input/" + asset);
        ASSERT_TRUE(script.has_value()) << asset;
        engine::CommandLine::Set("--keyboard", "");
        engine::CommandLine::Set("--input", *script);
    }
    // `savetool dump` of the save file, as support would read it.
    static std::string Dump() {
        const auto tool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "savetool";
        std::string out;
        if (FILE* p = popen((tool.string() + " dump '" + Globals::SettingsFilePath + "'").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    testsupport::SceneLoads scenes;
};

// Each hint once per level, in its window, the game frozen until the close
// button; slowed and scared share a window, poisoned and game over another.
TEST_F(TutorialTest, EachHintOpensOncePerLevelAndFreezesTheGameUntilItsWindowCloses) {
    Level(0, true);
    UIWindow* start = Open(WindowType::StartGameWindow);
    ASSERT_NE(start, nullptr) << "the tutorial starts with its first window";
    EXPECT_EQ(engine::Time::timeScale, 0);
    start->CloseButtonClick();
    EXPECT_EQ(engine::Time::timeScale, 1);

    struct Hint {
        const char* what;
        std::function<void()> publish;
        WindowType window;
    } hints[] = {
        {"laser", [] { Publish(MSG_Stunned(1)); }, WindowType::TutorialStunWindow},
        {"guard", [] { Publish(MSG_Slowed(true)); }, WindowType::TutorialSlowWindow},
        {"adrenaline", [] { Publish(MSG_Adrenaline(2, 1.5f)); }, WindowType::TutorialAdrenalineWindow},
        {"invisibility", [] { Publish(MSG_Invisibility(5)); }, WindowType::TutorialInvisibilityWindow},
        {"scorpion", [] { Publish(MSG_Poisoned(2)); }, WindowType::TutorialGameOverWindow},
        {"mummy", [] { Publish(MSG_Scared(2)); }, WindowType::TutorialSlowWindow},
        {"time machine", [] { Publish(MSG_BulletTime(5)); }, WindowType::TutorialTimeMachineWindow},
    };
    for (auto& h : hints) {
        SCOPED_TRACE(h.what);
        h.publish();
        UIWindow* w = Open(h.window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(engine::Time::timeScale, 0);
        EXPECT_FALSE(PauseMenu::isGamePaused) << "frozen, not paused: no pause panel";
        const float clock = GameManager::gameData->levelInfo->levelTimeRaw;
        const engine::Vec2 hero = GameObject::FindWithTag("Player")->transform()->position();
        Frame({});
        Frame({});
        EXPECT_EQ(GameObject::FindWithTag("Player")->transform()->position(), hero);
        EXPECT_EQ(GameManager::gameData->levelInfo->levelTimeRaw, clock);
        Press("WindowCanvas/" + w->windowName + "/Panel/Close");
        EXPECT_EQ(engine::Time::timeScale, 1);
        EXPECT_TRUE(LiveWindows().empty());
    }
    for (auto& h : hints) h.publish();
    EXPECT_TRUE(LiveWindows().empty()) << "each kind once per level";
    EXPECT_EQ(engine::Time::timeScale, 1);

    for (int i = 0; i < 2; ++i) {
        Publish(MSG_GameOver());
        ASSERT_NE(Open(WindowType::TutorialGameOverWindow), nullptr) << "every game over, " << i;
        Open(WindowType::TutorialGameOverWindow)->CloseButtonClick();
    }
}

// The time machine's hint comes with its slow motion; the window still
// holds the game until it is closed, and the slow motion goes on after it.
TEST_F(TutorialTest, TheTimeMachineHintKeepsTheGameFrozenDespiteTheSlowMotion) {
    Level(0, true);
    Open(WindowType::StartGameWindow)->CloseButtonClick();
    Publish(MSG_BulletTime(5));
    GameManager::gameData->levelInfo->effectManager->QueueEffect(std::make_unique<Effect_Clock>(5, true));
    for (int i = 0; i < 30; ++i) Frame({});
    EXPECT_EQ(engine::Time::timeScale, 0);
    ASSERT_NE(Open(WindowType::TutorialTimeMachineWindow), nullptr);
    Open(WindowType::TutorialTimeMachineWindow)->CloseButtonClick();
    Frame({});
    EXPECT_EQ(engine::Time::timeScale, 0.25f) << "the time machine did not count behind the window";
}

TEST_F(TutorialTest, OutsideTheTutorialNoHintsAndTheHelpWindowOnlyAtLevelOne) {
    Level(2, false);
    EXPECT_TRUE(LiveWindows().empty());
    Publish(MSG_Stunned(1));
    Publish(MSG_Slowed(true));
    Publish(MSG_GameOver());
    EXPECT_TRUE(LiveWindows().empty());
    EXPECT_EQ(engine::Time::timeScale, 1);

    GameManager::gameData->levelInfo->PrepareNewLevel(1, 1);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    Frame({});
    EXPECT_EQ(LiveWindows(), (std::vector<std::string>{"HelpWindow-1"}));
    EXPECT_EQ(engine::Time::timeScale, 0);
    auto* tutorial = engine::Runtime::Get().FindObjectOfType<TutorialManager>();
    ASSERT_NE(tutorial, nullptr);
    Publish(MSG_Stunned(1));
    EXPECT_EQ(LiveWindows(), (std::vector<std::string>{"HelpWindow-1"}));
}

// Level 1's help greets a run once: trying again (or coming back later in
// the same run) goes straight to the level.
TEST_F(TutorialTest, LevelOnesHelpOpensOncePerRun) {
    Boot();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        GameManager::gameData->settingsInfo->showTutorial = false;
        GameManager::gameData->levelInfo->PrepareNewLevel(1, 1);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
        Frame({});
        EXPECT_EQ(LiveWindows(), attempt == 1 ? std::vector<std::string>{"HelpWindow-1"} : std::vector<std::string>{});
        EXPECT_EQ(engine::Time::timeScale, attempt == 1 ? 0 : 1);
        WindowManager::CloseAllWindows();
        WorldClock::Reset();
        engine::Time::timeScale = 1;
    }
}

// Escape closes the hint on its press; its release must not pause the level
// as well. The next Escape pauses as always.
TEST_F(TutorialTest, EscapeClosesTheHintWithoutPausingAndTheNextEscapePauses) {
    Level(1, false);
    ASSERT_NE(Open(WindowType::HelpWindow), nullptr);
    CloseWithEscape();
    EXPECT_TRUE(LiveWindows().empty());
    EXPECT_EQ(engine::Time::timeScale, 1);
    Frame({});
    EXPECT_FALSE(PauseMenu::isGamePaused);
    CloseWithEscape();
    EXPECT_TRUE(PauseMenu::isGamePaused) << "a plain Escape still pauses";
    CloseWithEscape();
    EXPECT_FALSE(PauseMenu::isGamePaused);
    // A press and release within one frame reach the level together.
    settings().showTutorial = true;
    Publish(MSG_Stunned(1));
    ASSERT_NE(Open(WindowType::TutorialStunWindow), nullptr);
    Frame({testsupport::KeyEvent(SDL_SCANCODE_ESCAPE, true), testsupport::KeyEvent(SDL_SCANCODE_ESCAPE, false)});
    Frame({});
    EXPECT_TRUE(LiveWindows().empty());
    EXPECT_FALSE(PauseMenu::isGamePaused);
}

// The tutorial from the main menu's button: the start window, the hints on
// the way down closed with Escape, the finish, and the success scene; the
// record on disk holds no result for it.
TEST_F(TutorialTest, TheTutorialFromTheMainMenuThroughItsHintsToTheSuccessScene) {
    Replay("finish-tutorial.input");
    Boot();
    Press("Canvas/Tutorial");
    FramesUntil("LevelScene", 10);
    ASSERT_EQ(SceneName(), "LevelScene");
    // The script closes each window with Escape; none of them pauses.
    std::vector<std::string> hints;
    int frozen = 0;
    FramesUntil("SuccessScene", 12000, [&] {
        for (const std::string& w : LiveWindows())
            if (std::find(hints.begin(), hints.end(), w) == hints.end()) hints.push_back(w);
        frozen += !LiveWindows().empty();
        EXPECT_FALSE(PauseMenu::isGamePaused);
    });
    ASSERT_EQ(SceneName(), "SuccessScene");
    // A slowing cop, the pick-ups, the scorpion (its poison hint is the
    // game-over window) and the laser.
    EXPECT_EQ(hints, (std::vector<std::string>{"StartGameWindow-1", "TutorialSlowWindow-1", "TutorialTimeMachineWindow-1",
                                               "TutorialGameOverWindow-1", "TutorialStunWindow-1",
                                               "TutorialAdrenalineWindow-1", "TutorialInvisibilityWindow-1"}));
    EXPECT_GT(frozen, 10) << "the time machine's hint held the game until Escape went up";
    EXPECT_EQ(GameManager::gameData->levelInfo->floorCountIndex, 34);
    Frame({});
    const std::string record = Dump();
    EXPECT_NE(record.find("\"showTutorial\": true"), std::string::npos) << record;
    EXPECT_NE(record.find("\"normalScores\": []"), std::string::npos) << "the tutorial records nothing\n" << record;
    EXPECT_NE(record.find("\"lastLevelPassed\": 0"), std::string::npos) << record;
}

// Level 1 from the level menu: the overview, the loading scene, the whole
// building, the success scene; the record on disk holds the pass and the
// level menu then opens level 2. Level 1 again ends in a catch (the
// game-over message of a flying platform) and the fail scene counts it.
TEST_F(TutorialTest, LevelOneFromTheLevelMenuToTheFinishThenAgainToACatch) {
    Replay("finish-level-1.input");
    Globals::SlowDownFlyingPlatform = true;  // the script is slower than the platforms
    Boot();
    settings().showTutorial = false;
    Press("Canvas/Play");
    Frame({});
    ASSERT_EQ(SceneName(), "LevelMenuScene");
    Press("Canvas/Levels/LevelButton1/Unlocked");
    Frame({});
    ASSERT_EQ(SceneName(), "LevelOverviewScene");
    Press("Canvas/Start");
    FramesUntil("SuccessScene", 12000);
    ASSERT_EQ(SceneName(), "SuccessScene");
    auto loaded = scenes.names();
    ASSERT_GE(loaded.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(loaded.end() - 4, loaded.end()),
              (std::vector<std::string>{"LevelOverviewScene", "LoadingScene", "LevelScene", "SuccessScene"}));
    Frame({});  // the scene's first frame records the pass
    std::string record = Dump();
    EXPECT_NE(record.find("\"lastLevelPassed\": 1"), std::string::npos) << record;
    EXPECT_NE(record.find("\"LevelPassed\": true"), std::string::npos) << record;
    EXPECT_NE(record.find("\"LevelsPassed\": 1"), std::string::npos) << record;

    Press("Canvas/LevelMenu");
    Frame({});
    ASSERT_EQ(SceneName(), "LevelMenuScene");
    auto unlocked = [](int position) {
        GameObject* levels = GameObject::Find("Canvas");
        engine::Transform* t = levels->transform()->Find("Levels/LevelButton" + std::to_string(position) + "/Unlocked");
        return t && t->gameObject()->activeSelf();
    };
    EXPECT_TRUE(unlocked(2)) << "level 2 is open";
    EXPECT_FALSE(unlocked(3));

    // Again, and caught on the way down: the descent's input, without the
    // Escape for the help window, which opens only once a run.
    {
        std::string text;
        ASSERT_TRUE(engine::Assets::ReadText(*engine::Assets::Find("input/descent-level-1.input"), text));
        text.replace(text.find("0 press-escape\n"), 15, "");
        const std::string again = dataDir() + "/descent-again.input";
        std::ofstream(again) << text;
        engine::CommandLine::Set("--input", again);
    }
    Press("Canvas/Levels/LevelButton1/Unlocked");
    Frame({});
    Press("Canvas/Start");
    FramesUntil("LevelScene", 50);
    ASSERT_EQ(SceneName(), "LevelScene");
    for (int i = 0; i < 300; ++i) Frame({});
    Publish(MSG_GameOver());
    FramesUntil("FailScene", 600);
    ASSERT_EQ(SceneName(), "FailScene");
    Frame({});
    record = Dump();
    EXPECT_NE(record.find("\"LevelsFailed\": 1"), std::string::npos) << record;
    EXPECT_NE(record.find("\"LevelsPassed\": 1"), std::string::npos) << "the pass is kept\n" << record;
    GameObject* canvas = GameObject::Find("Canvas");
    const std::string floors = canvas->transform()->Find("FloorsPassed")->gameObject()->GetComponent<engine::Text>()->text;
    EXPECT_NE(floors.find(" OUT OF 50 FLOORS PASSED"), std::string::npos) << floors;
    EXPECT_NE(floors.rfind("0 OUT", 0), 0u) << "he got some floors down: " << floors;
}

}  // namespace
