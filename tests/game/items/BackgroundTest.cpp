// A level sent to the background (a call, a notification, a minimise) keeps
// the items the player brought along.
#include "game/ui/MenuFixture.h"

#include "engine/platform/Storage.h"
#include "foundation/Globals.h"
#include "items/EffectManager.h"
#include "level/LevelInfo.h"
#include "support/LevelStart.h"

namespace {

using menutest::Obj;

class BackgroundTest : public menutest::MenuTest {};

TEST_F(BackgroundTest, MinimisedMidLevelTheItemsTakenAlongStayInTheirSlots) {
    Boot();
    SettingsInfo& s = settings();
    s.showTutorial = false;
    InventoryItem& clock = s.inventory[static_cast<int>(CollectibleTypes::Clock)];
    // As the overview leaves it: two time machines out of five taken along.
    clock.available = 3;
    clock.activeCount = 2;
    s.inventoryNeedsSaving = true;
    GameData& gd = *GameManager::gameData;
    gd.levelNumber = 1;
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, 1);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    testsupport::CloseHelpWindow();
    Frame({});
    Frame({});

    Frame({testsupport::WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    Frame({testsupport::WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(clock.activeCount, 2);
    EXPECT_EQ(clock.available, 3);
    ASSERT_TRUE(PauseMenu::isGamePaused);
    Key(SDL_SCANCODE_ESCAPE);  // resume
    ASSERT_FALSE(PauseMenu::isGamePaused);

    auto* count = Obj("HUD/ItemSlots/TimeMachine/Count")->GetComponent<engine::Text>();
    EXPECT_EQ(count->text, "2");
    Press("HUD/ItemSlots/TimeMachine");
    EXPECT_NE(gd.levelInfo->effectManager->FindEffect(EffectType::Clock), nullptr);
    EXPECT_EQ(clock.activeCount, 1);
    EXPECT_EQ(count->text, "1");

    // What was left still goes back when the level ends.
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("MainMenuScene"));
    Frame({});
    EXPECT_EQ(clock.available, 4);
    EXPECT_EQ(clock.activeCount, 0);
}

}  // namespace
