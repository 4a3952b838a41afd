/*
 * Checks which levels an entity appears in, how its visibility and collider switches reach the
 * components beside it, and how its fields are filled from JSON templates. The fixture first makes
 * sure three component names can be found in the registry, so that tests can add them by name or
 * from a template. The template test writes its own asset root into the test data directory,
 * instantiates from it and removes the root again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "enemies/aEnemy.h"
#include "foundation/abaseEntity.h"
#include "items/aItem.h"
#include "support/EngineFixture.h"

namespace {

// Stand-ins for the renderer, animation and collider types, registered only
// where the real ones are not linked in.
struct StandInComponent : engine::Component {};
struct StandInSprite : StandInComponent {};
struct StandInAnimation : StandInComponent {};
struct StandInBox : StandInComponent {};

// A name that is already registered keeps its type, so repeated set-ups change nothing. The type
// is a template argument fixed at compile time, hence one branch per name; any other name
// registers nothing.
void EnsureType(const char* name) {
    if (engine::ComponentRegistry::Find(name)) return;
    if (std::string(name) == "SpriteRenderer") engine::ComponentRegistry::Add<StandInSprite>(name, nullptr);
    if (std::string(name) == "AnimationPlayer") engine::ComponentRegistry::Add<StandInAnimation>(name, nullptr);
    if (std::string(name) == "BoxCollider2D") engine::ComponentRegistry::Add<StandInBox>(name, nullptr);
}

// aItem is abstract and cannot be created from a template; this empty subclass can, and the fields
// the JSON sets on it are inherited ones.
struct TestItem : aItem {};
NABBER_COMPONENT(TestItem, "TestItem") { t.Base("aItem"); }

class abaseEntityTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* n : {"SpriteRenderer", "AnimationPlayer", "BoxCollider2D"}) EnsureType(n);
    }
};

TEST_F(abaseEntityTest, NewEntityAppearsInEveryLitLevelAndNoDarkOne) {
    abaseEntity* e = engine::NewObject("E")->AddComponent<abaseEntity>();
    // Both ends of the default range 0 to 1000 belong to it, so 1001 and -1 fail below even for a
    // lit level.
    for (int level = 0; level <= 1000; ++level) {
        ASSERT_TRUE(e->AppearsInLevel(level, true)) << level;
        ASSERT_FALSE(e->AppearsInLevel(level, false)) << level;
    }
    EXPECT_FALSE(e->AppearsInLevel(1001, true));
    EXPECT_FALSE(e->AppearsInLevel(-1, true));
}

TEST_F(abaseEntityTest, SingleLevelEntityForBothLightings) {
    abaseEntity* e = engine::NewObject("E")->AddComponent<abaseEntity>();
    e->minLevel = e->maxLevel = 5;
    e->baseAttributes = BaseAttributes::Attribute_LitLevelEntity | BaseAttributes::Attribute_DarkLevelEntity;
    struct Case { int level; bool lit; bool in; };
    const Case cases[] = {{5, true, true}, {5, false, true}, {4, true, false}, {6, false, false}};
    for (const Case& c : cases) EXPECT_EQ(e->AppearsInLevel(c.level, c.lit), c.in) << c.level << c.lit;
    // Level 5 is still in range, so only the missing lit flag can make the answer false.
    e->baseAttributes = BaseAttributes::Attribute_DarkLevelEntity;
    EXPECT_FALSE(e->AppearsInLevel(5, true));
}

TEST_F(abaseEntityTest, SwitchesWithoutRendererOrColliderOnlyStoreFlags) {
    abaseEntity* e = engine::NewObject("E")->AddComponent<abaseEntity>();
    // With nothing else on the object these references are empty; the setters must cope with that
    // and still keep their flags, with active following the visibility.
    EXPECT_FALSE(e->spriteRenderer || e->animator || e->boxCollider2D || e->wayPointManager);
    e->set_isVisible(false);
    EXPECT_FALSE(e->isVisible());
    EXPECT_FALSE(e->active);
    e->set_colliderActive(false);
    EXPECT_FALSE(e->colliderActive());
    e->set_isVisible(true);
    EXPECT_TRUE(e->active);
}

TEST_F(abaseEntityTest, SwitchesReachRendererAnimationAndCollider) {
    engine::GameObject* go = engine::NewObject("E");
    engine::Component* sprite = go->AddComponentByName("SpriteRenderer");
    engine::Component* anim = go->AddComponentByName("AnimationPlayer");
    engine::Component* box = go->AddComponentByName("BoxCollider2D");
    ASSERT_TRUE(sprite && anim && box);
    // Added after the three parts because its references are expected to be filled right away,
    // without a frame in between.
    abaseEntity* e = go->AddComponent<abaseEntity>();
    EXPECT_EQ(e->spriteRenderer.get(), sprite);
    EXPECT_EQ(e->animator.get(), anim);
    EXPECT_EQ(e->boxCollider2D.get(), box);
    e->set_isVisible(false);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(anim->enabled());
    // Hiding switches off drawing and animation and clears active, but the collider has a switch
    // of its own.
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(e->active);
    e->set_colliderActive(false);
    EXPECT_FALSE(box->enabled());
    e->set_isVisible(true);
    e->set_colliderActive(true);
    EXPECT_TRUE(sprite->enabled() && anim->enabled() && box->enabled());
}

TEST_F(abaseEntityTest, TemplateDataSetsEveryFieldByName) {
    std::string root = dataDir() + "/assets";
    std::filesystem::create_directories(root + "/items");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(root + "/items/Thing.json") << R"({"name": "Thing", "components": [
        {"type": "TestItem", "baseAttributes": ["Attribute_LitLevelEntity", "Attribute_DarkLevelEntity"],
         "minLevel": 3, "maxLevel": 40, "gameEntity": "Laser", "collectibleType": "Gem", "value": 50,
         "active": false},
        {"type": "GameEntity", "baseEntity": "Thing"}]})";
    std::ofstream(root + "/items/Floor.json") << R"({"name": "Floor", "components": [
        {"type": "aFloor", "floorID": ["Floor_32"], "floorUpperMask": ["Floor_1", "Floor_32"]}]})";
    engine::Assets::AddRoot(root);
    engine::Resources::ClearCache();
    engine::LogCapture log;
    engine::GameObject* go = engine::Resources::Instantiate("Items/Thing");
    // A line logged while the template loads counts as a failure, even when an object comes back.
    for (auto& l : log.texts()) ADD_FAILURE() << l;
    ASSERT_NE(go, nullptr);
    auto* e = go->GetComponent<TestItem>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ToInt(e->baseAttributes), 3);
    EXPECT_EQ(e->minLevel, 3);
    EXPECT_EQ(e->maxLevel, 40);
    EXPECT_EQ(e->gameEntity, GameEntities::Laser);
    EXPECT_EQ(e->collectibleType, CollectibleTypes::Gem);
    EXPECT_EQ(e->value, 50);
    EXPECT_FALSE(e->active);
    auto* ge = go->GetComponent<GameEntity>();
    ASSERT_NE(ge, nullptr);
    // The template gives the object's name, Thing, and the reference ends up at the TestItem on
    // that same object.
    EXPECT_EQ(ge->baseEntity.get(), e);
    // Switched off in data: the renderer and the collider follow once they are found.
    std::ofstream(root + "/items/Hidden.json") << R"({"name": "Hidden", "components": [
        {"type": "SpriteRenderer"}, {"type": "BoxCollider2D"},
        {"type": "TestItem", "isVisible": false, "colliderActive": false}]})";
    engine::Resources::ClearCache();
    engine::GameObject* hidden = engine::Resources::Instantiate("Items/Hidden");
    ASSERT_NE(hidden, nullptr);
    auto* h = hidden->GetComponent<TestItem>();
    ASSERT_TRUE(h->spriteRenderer && h->boxCollider2D);
    EXPECT_FALSE(h->spriteRenderer->enabled());
    EXPECT_FALSE(h->boxCollider2D->enabled());
    // aFloor is abstract: a template cannot create it.
    EXPECT_EQ(engine::Resources::Instantiate("Items/Floor"), nullptr);
    engine::Assets::RemoveRoot(root);
    engine::Resources::ClearCache();
}

TEST(aFloorTest, DefaultsAndAbstractBases) {
    static_assert(std::is_abstract_v<aEnemy> && std::is_abstract_v<aItem> && std::is_abstract_v<aFloor>);
    struct Floor : aFloor {} f;
    EXPECT_EQ(ToInt(f.floorID), 0);
    // As an int, -1 has every bit set, so the default mask includes any floor flag, while floorID
    // starts with none.
    EXPECT_EQ(ToInt(f.floorUpperMask), -1);
    EXPECT_EQ(f.maxLevel, 1000);
    EXPECT_EQ(f.baseAttributes, BaseAttributes::Attribute_LitLevelEntity);
}

}  // namespace
