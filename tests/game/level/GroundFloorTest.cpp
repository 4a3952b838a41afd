// The end of the race as the player sees it: the floor display names the
// ground floor, and its exit stands lit at the finish.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <string>

#include "FloorFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/BuildingPicture.h"
#include "level/BuildingScene.h"
#include "level/FloorDisplays.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"

namespace {

class GroundFloorTest : public leveltest::FloorFixture {
protected:
    void SetUp() override {
        FloorFixture::SetUp();
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = false;
        gd.levelInfo->PrepareNewLevel(1, 1);
        plan = level::GenerateBuilding(level::LevelSetup::For(1, 2, false));
        ASSERT_TRUE(plan.ok) << plan.error;
        ground = engine::GameObject::Find("Level/GroundFloor");
        ASSERT_TRUE(ground);
    }
    level::BuildingPlan plan;
    engine::GameObject* ground = nullptr;
};

std::string Shown(engine::Component* display) {
    return display->transform()->Find("LevelState")->gameObject()->GetComponent<engine::WorldText>()->text;
}

// The hero passes every floor's trigger of the level-1 building on his way
// down: the displays count the floors and name the last one.
TEST_F(GroundFloorTest, TheDisplaysNameTheGroundFloor) {
    const int total = GameManager::EnsureGameData().levelInfo->totalFloors();
    ASSERT_EQ(total, 50);
    engine::GameObject* hud = engine::NewObject("Hud");
    engine::NewObject("LevelState", hud->transform())->AddComponent<engine::WorldText>();
    auto* counter = hud->AddComponent<FloorCounter>();
    engine::GameObject* second = engine::NewObject("Handler");
    engine::NewObject("LevelState", second->transform())->AddComponent<engine::WorldText>();
    auto* handler = second->AddComponent<FloorHandler>();
    engine::GameObject* hero = engine::NewObject("Hero");
    hero->SetTag("Player");
    hero->SetLayer(engine::Layers::NameToLayer("Player"));
    hero->AddComponent<engine::Rigidbody2D>();
    hero->AddComponent<engine::BoxCollider2D>()->SetSize({0.7f, 1.5f});
    // Through the top row of every room, top floor first (floor i stands on y = -5 i),
    // in the middle, away from the finish.
    for (int i = 0; i < total; ++i) {
        hero->transform()->SetPosition({0, -5.0f * static_cast<float>(i) + 3.5f});
        Frames(2);
        const int floor = total - i;
        if (floor == 2) {
            EXPECT_EQ(Shown(counter), "FLOOR 2");
            EXPECT_EQ(Shown(handler), "2");
        }
    }
    EXPECT_EQ(counter->shownText(), "GROUND FLOOR");
    EXPECT_EQ(Shown(counter), "GROUND FLOOR");
    EXPECT_EQ(Shown(handler), "G");
}

// The street door stands at the finish trigger, on the floor, with its lit
// sign above it: drawn and lit whether the level is lit or dark.
TEST_F(GroundFloorTest, TheExitIsADoorWithALitSignAtTheFinish) {
    engine::Transform* finish = ground->transform()->Find("FinishTrigger");
    engine::Transform* door = ground->transform()->Find("Exit/Door");
    engine::Transform* sign = ground->transform()->Find("Exit/Sign");
    ASSERT_TRUE(finish && door && sign);
    const engine::Rect area = finish->gameObject()->GetComponent<engine::BoxCollider2D>()->bounds();
    auto* doorArt = door->gameObject()->GetComponent<engine::SpriteRenderer>();
    auto* signArt = sign->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(doorArt && signArt && doorArt->sprite() && signArt->sprite());
    EXPECT_TRUE(doorArt->isActiveAndEnabled());
    const engine::Rect d = doorArt->WorldBounds();
    const float floorY = ground->transform()->position().y;
    // The door stands on the floor and the finish lies within it: the hero
    // is through it as he reaches it.
    EXPECT_NEAR(d.y, floorY, 1e-4);
    EXPECT_LE(d.x, area.x);
    EXPECT_GE(d.x + d.w, area.x + area.w);
    EXPECT_GE(signArt->WorldBounds().y, d.y + d.h - 1e-4);
    EXPECT_LE(signArt->WorldBounds().y + signArt->WorldBounds().h, floorY + 4 + 1e-4);  // under the room's top
    auto* glow = sign->gameObject()->GetComponentInChildren<engine::Light2D>();
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->isActiveAndEnabled());
    EXPECT_GT(glow->intensity, 0.5f);
}

// The exit's lamps are the building's only lights: the designers' picture
// of it still shows every floor in full light, not only what they reach.
TEST_F(GroundFloorTest, TheBuildingPictureIsLitAwayFromTheExit) {
    const std::string file = dataDir() + "/building.png";
    std::string error;
    ASSERT_TRUE(level::RenderBuilding(level::LevelSetup::For(1, 2, false), file, error)) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(img);
    // The top floor's room, far above the exit: mean brightness of its pixels.
    double sum = 0;
    int n = 0;
    for (int y = 2 * 16; y < 5 * 16; ++y)
        for (int x = 2 * 16; x < 22 * 16; ++x, ++n) {
            const uint32_t p = static_cast<const uint32_t*>(img->pixels)[y * img->pitch / 4 + x];
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    SDL_FreeSurface(img);
    EXPECT_GT(sum / n / 3, 20.0);  // the dark background tiles, not black
}

}  // namespace
