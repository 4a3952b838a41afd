// Every way into a level: the level is prepared afresh with the mode's
// tutorial flag and difficulty, and the door's real scene opens.
#include "MenuFixture.h"

#include "foundation/Globals.h"
#include "level/LevelInfo.h"
#include "level/LevelRules.h"
#include "level/LevelStart.h"

namespace {

// One start, as state before, call and expected state after. The rows below are filled by
// position, so the order of these fields must match the order of the values in the table.
struct Row {
    const char* name;
    // Before: the level played last and the record's flag and difficulty.
    int playedLevel;
    bool tutorialBefore;
    // The call.
    int level;
    LevelStartMode mode;
    LevelDoor door;
    // After.
    bool tutorial;
    float difficulty;  // kKept: the difficulty from before
    // True when the start itself must clear the pause flag, which the test sets before each call;
    // false when the flag must be left as it was.
    bool unpaused;
    const char* scene;
    const char* shown;  // the level's name in the level scene, or the overview's floor count ("" for none)
};

// A marker rather than a difficulty. It is compared for exact equality, so it must stay a value
// that no row expects as a real difficulty.
constexpr float kKept = -100;
constexpr float kBefore = 2.5f;

class LevelStartTest : public menutest::MenuTest {};

TEST_F(LevelStartTest, EachModePreparesTheLevelAndOpensItsScene) {
    // The two Next rows differ on purpose: leaving the tutorial sets the Hard difficulty, while
    // going on from an ordinary level keeps the one before.
    const Row rows[] = {
        {"menu", 3, true, 9, LevelStartMode::Normal, LevelDoor::Overview, false, Globals::DifficultyLevelHard, false,
         "LevelOverviewScene", "90"},
        {"--level N", 3, true, 5, LevelStartMode::Normal, LevelDoor::Loading, false, Globals::DifficultyLevelHard,
         false, "LoadingScene", ""},
        {"main menu's tutorial", 3, false, 0, LevelStartMode::Tutorial, LevelDoor::Level, true,
         Globals::TutorialDifficulyLevel, false, "LevelScene", "TUTORIAL"},
        {"--level 0", 3, false, 0, LevelStartMode::Tutorial, LevelDoor::Loading, true, Globals::TutorialDifficulyLevel,
         false, "LoadingScene", ""},
        {"pause menu's restart", 7, false, 7, LevelStartMode::Restart, LevelDoor::Level, false, kKept, true,
         "LevelScene", "LEVEL 1-7"},
        {"restart of the tutorial", 0, true, 0, LevelStartMode::Restart, LevelDoor::Loading, true, kKept, true,
         "LoadingScene", ""},
        {"a scene opened by hand", 7, false, 7, LevelStartMode::Restart, LevelDoor::None, false, kKept, false,
         "MainMenuScene", ""},
        {"next after the tutorial", 0, true, 1, LevelStartMode::Next, LevelDoor::Loading, false,
         Globals::DifficultyLevelHard, true, "LoadingScene", ""},
        {"next level", 4, false, 5, LevelStartMode::Next, LevelDoor::Level, false, kKept, true, "LevelScene",
         "LEVEL 1-5"},
    };
    Boot();
    GameData& gd = *GameManager::gameData;
    // The rows share one boot, so each goes back to the main menu and sets every value the checks
    // depend on before it starts its level.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
        SettingsInfo& s = settings();
        s.difficultyMode = DifficultyMode::Hard;
        s.showTutorial = r.tutorialBefore;
        s.difficultyLevel = kBefore;
        // The last level's takings, which the start must not carry over.
        gd.levelInfo->PrepareNewLevel(gd.buildingNumber, r.playedLevel);
        // A score of 50 and a floor index of 3 are leftovers that differ from the fresh values 0
        // and -1, so the checks below fail if the start skips the reset.
        gd.levelInfo->levelScores[1] = 50;
        gd.levelInfo->floorCountIndex = 3;
        PauseMenu::isGamePaused = true;

        StartLevel(r.level, r.mode, r.door);

        EXPECT_EQ(gd.levelNumber, r.level);
        EXPECT_EQ(s.showTutorial, r.tutorial);
        // The "next level" row holds kKept and so expects 2.5 again, while the "menu" row expects
        // the Hard value.
        EXPECT_EQ(s.difficultyLevel, r.difficulty == kKept ? kBefore : r.difficulty);
        EXPECT_EQ(PauseMenu::isGamePaused, !r.unpaused);
        // Rows that expect the pause to stay would leave this static flag set, so it is cleared
        // before the frame runs and the scene opens.
        PauseMenu::isGamePaused = false;
        EXPECT_EQ(gd.levelInfo->levelScore(), 0);
        EXPECT_EQ(gd.levelInfo->floorCountIndex, -1);
        // The floor count is worked out from the row's expected tutorial flag, not from the
        // settings the call has just written.
        EXPECT_EQ(gd.levelInfo->totalFloors(), level::FloorCount(r.level, r.tutorial));
        // The preparation is checked before this frame and the scene after it, as the door opens
        // on the next tick. With LevelDoor::None the main menu stays.
        Frame({});
        EXPECT_EQ(engine::Runtime::Get().activeSceneName(), r.scene);
        const std::string scene = r.scene;
        // The loading scene and the main menu have no text to compare, so the null path skips the
        // check for them.
        const char* shownIn = scene == "LevelOverviewScene" ? "Canvas/TotalFloors"
                              : scene == "LevelScene"       ? "HUD/LevelName"
                                                            : nullptr;
        if (shownIn) {
            engine::GameObject* text = engine::GameObject::Find(shownIn);
            ASSERT_NE(text, nullptr) << shownIn;
            EXPECT_EQ(text->GetComponent<engine::Text>()->text, r.shown);
        }
    }
}

}  // namespace
