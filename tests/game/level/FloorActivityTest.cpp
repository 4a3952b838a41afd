// Only the floors near the hero and the camera stay awake in a tall building.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/FloorActivity.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "ui/PauseMenu.h"
#include "support/EngineFixture.h"

namespace {

class FloorActivityTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
    }
    static std::vector<int> AwakeFloors() {
        std::vector<int> awake;
        auto* floors = engine::GameObject::Find("Level")->transform()->Find("Floors");
        for (int i = 0; i < floors->childCount(); ++i)
            if (floors->GetChild(i)->gameObject()->activeSelf()) awake.push_back(i);
        return awake;
    }
};

TEST_F(FloorActivityTest, FarFloorsSleepAndWakeWhenTheHeroComes) {
    GameData& gd = GameManager::EnsureGameData();
    gd.settingsInfo->showTutorial = false;
    gd.levelInfo->PrepareNewLevel(gd.buildingNumber, 91);
    ASSERT_TRUE(engine::Runtime::Get().LoadSceneNow("LevelScene"));
    Frames(3);
    ASSERT_EQ(gd.levelInfo->totalFloors(), 500);
    // The hero on the roof: the top floors only.
    std::vector<int> awake = AwakeFloors();
    ASSERT_FALSE(awake.empty());
    EXPECT_EQ(awake.front(), 0);
    EXPECT_LE(awake.back(), FloorActivity::kReach + 1);

    // Carried down to floor 200: once the camera has followed him, the floors
    // around him are awake and the roof sleeps.
    auto* hero = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    hero->transform()->SetPosition({-2.5f, -5.0f * 200 + 0.5f});
    Frames(300);
    awake = AwakeFloors();
    ASSERT_FALSE(awake.empty());
    EXPECT_GE(awake.front(), 200 - 2 * FloorActivity::kReach);
    EXPECT_LE(awake.back(), 200 + 2 * FloorActivity::kReach);
    EXPECT_NE(std::find(awake.begin(), awake.end(), 200), awake.end());
    EXPECT_NE(std::find(awake.begin(), awake.end(), 199), awake.end());
}

}  // namespace
