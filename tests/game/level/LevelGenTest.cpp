#include <gtest/gtest.h>

#include <algorithm>

#include "FloorFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/BuildingPlan.h"
#include "level/FloorDisplays.h"
#include "level/FloorManager.h"
#include "level/LevelGen.h"
#include "level/LevelInfo.h"
#include "level/LevelParameters.h"
#include "level/SpawnPoint.h"
#include "progress/SettingsInfo.h"

namespace {

class LevelGenFixture : public leveltest::FloorFixture {
protected:
    void SetUp() override {
        FloorFixture::SetUp();
        GameManager::ResetStatics();
        MsgBus::MessageBus::Instance().Clear();
    }
    void TearDown() override {
        engine::Runtime::Get().Reset();
        MsgBus::MessageBus::Instance().Clear();
        GameManager::ResetStatics();
        FloorFixture::TearDown();
    }
    // Prepares the level as the game does and builds it with objects.
    LevelInfo& Prepare(int level, float difficulty, bool tutorial) {
        GameData& gd = GameManager::EnsureGameData();
        gd.settingsInfo->showTutorial = tutorial;
        gd.settingsInfo->difficultyLevel = tutorial ? -3.0f : difficulty;
        gd.levelInfo->PrepareNewLevel(1, tutorial ? 0 : level);
        gd.levelInfo->starFloorsToSkipTop = 5;
        gd.levelInfo->starFloorsToSkipBottom = 5;
        return *gd.levelInfo;
    }
    LevelParameters Parameters(const LevelInfo& info, int level, float difficulty, bool tutorial) {
        LevelParameters lp(info.litLevel, info.totalFloors());
        auto s = level::LevelSetup::For(level, difficulty, tutorial);
        for (int k = 0; k < 10; ++k) lp.genCount[static_cast<size_t>(k)] = s.genCount[static_cast<size_t>(k)];
        return lp;
    }
    static std::vector<engine::GameObject*> Children(engine::GameObject* go) {
        std::vector<engine::GameObject*> out;
        for (int i = 0; i < go->transform()->childCount(); ++i) out.push_back(go->transform()->GetChild(i)->gameObject());
        return out;
    }
};

}  // namespace

// The objects the game builds are the building the planner works out: same
// designs, items, stars and counts, draw for draw.
TEST_F(LevelGenFixture, BuildsThePlannedBuilding) {
    struct Case { int level; float difficulty; bool tutorial; };
    for (auto c : {Case{1, 2, false}, Case{5, 1, false}, Case{23, 3, false}, Case{64, 2, false}, Case{0, 2, true}}) {
        LevelInfo& info = Prepare(c.level, c.difficulty, c.tutorial);
        LevelParameters lp = Parameters(info, c.level, c.difficulty, c.tutorial);
        LevelGen gen;
        gen.GenerateFloors(lp);
        level::BuildingPlan plan = level::PlanBuilding(level::LevelSetup::For(c.level, c.difficulty, c.tutorial));
        ASSERT_TRUE(plan.ok);

        engine::GameObject* lvl = engine::GameObject::Find("Level");
        ASSERT_TRUE(lvl);
        auto top = Children(lvl);
        ASSERT_EQ(top.size(), 3u);  // ceiling, "Floors", ground floor
        EXPECT_EQ(top[0]->name(), "Ceiling");
        EXPECT_EQ(top[0]->transform()->localPosition().y, 1.0f);
        EXPECT_EQ(top[2]->name(), "GroundFloor");
        EXPECT_EQ(top[2]->transform()->localPosition().y, 5.0f - 5.0f * static_cast<float>(info.totalFloors()));
        auto floors = Children(top[1]);
        ASSERT_EQ(floors.size(), plan.floors.size() - 2);  // no ceiling, no ground
        for (size_t i = 0; i < floors.size(); ++i) {
            const level::PlacedFloor& pf = plan.floors[i + 1];
            EXPECT_EQ(floors[i]->name(), "FloorType-" + pf.design) << c.level << " position " << i;
            EXPECT_EQ(floors[i]->transform()->localPosition().y, -5.0f * static_cast<float>(i));
            std::vector<int> items;
            for (auto* child : Children(floors[i]))
                if (auto* e = child->GetComponent<abaseEntity>())
                    if (child->name() != "Coin" && child->name() != "Gem" && child->name() != "Star")
                        if (e->collectibleType != CollectibleTypes::None) items.push_back(static_cast<int>(e->collectibleType));
            EXPECT_EQ(items, pf.items) << c.level << " position " << i;
            auto* sign = floors[i]->GetComponentInChildren<FloorNumber>();
            ASSERT_TRUE(sign);
            EXPECT_EQ(sign->shownText(), std::to_string(pf.sign));
        }
        EXPECT_EQ(gen.draws, plan.draws);
        EXPECT_EQ(gen.stars, plan.stars);
        EXPECT_EQ(gen.starObjects, plan.starObjects);
        EXPECT_EQ(gen.budgetLeft, plan.budgetLeft);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(lp.genCount[static_cast<size_t>(k)], plan.genCount[static_cast<size_t>(k)]);
        std::vector<int32_t> planned(plan.gameEntities.begin(), plan.gameEntities.end());
        EXPECT_EQ(info.gameEntities, planned) << c.level;
        // Exactly the three chosen stars are on.
        EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Star").size(), 3u);
        auto* groundSign = top[2]->GetComponentInChildren<FloorNumber>();
        ASSERT_TRUE(groundSign);
        EXPECT_EQ(groundSign->shownText(), "1");
    }
}

TEST_F(LevelGenFixture, AGeneratedBuildingReplacesTheLastOne) {
    LevelInfo& info = Prepare(3, 2, false);
    LevelParameters lp = Parameters(info, 3, 2, false);
    LevelGen().GenerateFloors(lp);
    info.PrepareNewLevel(1, 3);
    LevelParameters again = Parameters(info, 3, 2, false);
    LevelGen().GenerateFloors(again);
    int levels = 0;
    engine::Runtime::Get().ForEachRoot([&](engine::GameObject& g) { levels += g.name() == "Level"; });
    EXPECT_EQ(levels, 1);
}

TEST_F(LevelGenFixture, GuardsAreSwitchedAndCounted) {
    // One floor: a guard for levels 5+, a hazard for dark levels, a coin, and
    // a coin carried inside the guard's object.
    Write("floors/FloorType-2.floor", Plain(2) + "");
    auto t = engine::Resources::Load("Floors/FloorType-2");
    ASSERT_TRUE(t);
    struct Case { int level; bool guardOn; int cops, bats, coins; };
    for (auto c : {Case{1, false, 0, 0, 2}, Case{5, true, 1, 1, 2}, Case{6, true, 1, 0, 2}}) {
        LevelInfo& info = Prepare(c.level, 2, false);
        engine::GameObject* floor = engine::Resources::Instantiate(*t);
        ASSERT_TRUE(floor);
        auto add = [&](const char* name, GameEntities kind, int minLevel, BaseAttributes attrs, engine::Transform* parent,
                       bool enemy) -> engine::GameObject* {
            engine::GameObject* go = engine::NewObject(name, parent);
            abaseEntity* e = enemy ? static_cast<abaseEntity*>(go->AddComponent<EnemyPlace>()) : go->AddComponent<abaseEntity>();
            e->gameEntity = kind;
            e->minLevel = minLevel;
            e->baseAttributes = attrs;
            return go;
        };
        auto both = static_cast<BaseAttributes>(3);
        engine::GameObject* guard = add("Guard", GameEntities::Cop1, 5, both, floor->transform(), true);
        add("Bat", GameEntities::Bat, 0, BaseAttributes::Attribute_DarkLevelEntity, floor->transform(), true);
        add("Carried", GameEntities::Coin, 0, both, guard->transform(), false);
        floor->GetComponent<FloorManager>()->SetupEnemies();
        EXPECT_EQ(guard->activeSelf(), c.guardOn) << c.level;
        EXPECT_EQ(info.gameEntities[10], c.cops) << c.level;
        EXPECT_EQ(info.gameEntities[16], c.bats) << c.level;
        EXPECT_EQ(info.gameEntities[1], c.coins) << c.level;  // the floor's coin and the carried one
        engine::DestroyImmediate(floor);
    }
}

TEST_F(LevelGenFixture, SpawnPointsWithoutBudgetStillDraw) {
    LevelInfo& info = Prepare(1, 2, false);
    engine::GameObject* floor = engine::NewObject("Floor");
    auto* sp = engine::NewObject("SpawnPoint", floor->transform())->AddComponent<SpawnPoint>();
    sp->transform()->SetLocalPosition({3, 1});
    sp->allowedItems = {{CollectibleTypes::InvisPotion, 1}, {CollectibleTypes::Clock, 1}, {CollectibleTypes::EMP, 1}};
    LevelParameters lp(true, 50);
    engine::Random replay(*info.rnd);
    sp->SpawnItem(1, lp);
    for (int k = 0; k < 3; ++k) replay.NextDouble();
    EXPECT_EQ(info.rnd->NextU64(), replay.NextU64());
    EXPECT_EQ(floor->transform()->childCount(), 1);

    // With budget for the clock only: two draws, and the clock stands where the point is.
    lp.genCount[6] = 1;
    engine::Random replay2(*info.rnd);
    sp->SpawnItem(1, lp);
    replay2.NextDouble();
    replay2.NextDouble();
    EXPECT_EQ(info.rnd->NextU64(), replay2.NextU64());
    EXPECT_EQ(lp.genCount[6], 0);
    ASSERT_EQ(floor->transform()->childCount(), 2);
    engine::GameObject* clock = floor->transform()->GetChild(1)->gameObject();
    EXPECT_EQ(clock->name(), "Clock");
    EXPECT_EQ(clock->transform()->position().x, 3.0f);
    EXPECT_EQ(clock->transform()->position().y, 1.0f);
}

TEST_F(LevelGenFixture, DisplaysFollowTheTriggers) {
    LevelInfo& info = Prepare(1, 2, false);
    ASSERT_EQ(info.totalFloors(), 50);
    engine::GameObject* hud = engine::NewObject("Hud");
    auto* counter = hud->AddComponent<FloorCounter>();
    auto* handler = engine::NewObject("Handler")->AddComponent<FloorHandler>();
    EXPECT_EQ(counter->shownText(), "FLOOR 50");
    EXPECT_EQ(handler->shownText(), "");
    auto* trigger1 = engine::NewObject("T1")->AddComponent<FloorTrigger>();
    auto* trigger2 = engine::NewObject("T2")->AddComponent<FloorTrigger>();
    // The trigger does not look at the collider; any object stands in for one.
    engine::Collider2D& other = *reinterpret_cast<engine::Collider2D*>(hud);
    trigger1->OnTriggerEnter2D(other);
    EXPECT_EQ(counter->shownText(), "FLOOR 50");
    EXPECT_EQ(handler->shownText(), "50");
    trigger1->OnTriggerEnter2D(other);  // a second collider: nothing
    EXPECT_EQ(info.floorCountIndex, 0);
    trigger2->OnTriggerEnter2D(other);
    EXPECT_EQ(counter->shownText(), "FLOOR 49");
    EXPECT_EQ(handler->shownText(), "49");
    EXPECT_EQ(handler->floor(), 2);
    EXPECT_EQ(info.floorCountIndex, 1);
    // Destroyed displays leave the bus.
    engine::DestroyImmediate(hud);
    engine::DestroyImmediate(handler->gameObject());
    EXPECT_EQ(MsgBus::MessageBus::Instance().HandlerCount<MSG_FloorUpdate>(), 0u);
}
