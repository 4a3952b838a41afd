#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "enemies/FlyingPlatform.h"
#include "enemies/Laser.h"
#include "enemies/LightningFlash.h"
#include "enemies/StaticEnemy.h"
#include "enemies/SteamSpout.h"
#include "enemies/Switch.h"
#include "enemies/TeslaCoil.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Light2D.h"
#include "progress/GamePreferences.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Invis.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"
#include "game/enemies/HazardFixture.h"

namespace {

using engine::GameObject;
using hazardtest::HazardTest;

TEST_F(HazardTest, ASpoutPuffsByAChancePerFrameForItsLengthInRealTime) {
    // Always starting: the first idle frame puffs, and a puff lasts two real
    // seconds at full speed and under the time machine alike.
    for (float scale : {1.0f, 0.25f}) {
        auto* spout = FromTemplate<SteamSpout>("Hazards/SteamSpout");
        ASSERT_TRUE(spout);
        engine::Time::timeScale = scale;
        spout->randomChance = 1;
        Frames(1);  // Start sets it idle, then its first frame draws
        ASSERT_TRUE(spout->isVisible()) << scale;
        EXPECT_TRUE(spout->active);
        int frames = 0;
        // With no chance left, another puff cannot follow the first, so the loop measures a single
        // one. The limit of 1000 frames ends it even if the steam never stops.
        spout->randomChance = 0;
        while (spout->isVisible() && frames < 1000) {
            Frames(1);
            ++frames;
        }
        // Two real seconds are 120 frames at either scale. If the puff ran on scaled time, the
        // second round would need 480.
        EXPECT_NEAR(frames, 120, 1) << scale;
        EXPECT_FALSE(spout->active);
        // The collider stays on between puffs. It has to, because a hero still standing there gets
        // his speed back through the next stay call.
        EXPECT_TRUE(spout->colliderActive());
        engine::Time::timeScale = 1;
        // Destroy takes effect with the next frame, so one is run before another spout is made.
        engine::Runtime::Get().Destroy(spout->gameObject());
        Frames(1);
    }
    // With the template's 1% an idle spout starts about once per 100 frames:
    // with puffs of one frame, some 20000 idle frames give about 200.
    auto* spout = FromTemplate<SteamSpout>("Hazards/SteamSpout");
    // Shorter than one frame of 1/60 s, so a puff is over in the frame after it began and nearly
    // all frames are idle ones that draw again.
    spout->spoutLength = 0.001f;
    Frames(1);
    int puffs = 0;
    bool was = false;
    for (int i = 0; i < 20000; ++i) {
        Frames(1);
        // Counts the changes from hidden to visible, not the visible frames, so a puff lasting
        // several frames would still count once.
        if (spout->isVisible() && !was) ++puffs;
        was = spout->isVisible();
    }
    // The bounds are wide because the count is random: around 200 it spreads by about 14, so both
    // lie more than three times that away.
    EXPECT_GT(puffs, 150);
    EXPECT_LT(puffs, 260);
}

TEST_F(HazardTest, StandingInASpoutSlowsFromTheNextStepAndFreesAfterThePuff) {
    auto* spout = FromTemplate<SteamSpout>("Hazards/SteamSpout");
    spout->randomChance = 0;
    Frames(1);
    spout->OnTriggerStay2D(*heroBox);  // idle: normal
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    // A single frame at full chance starts the puff, then the chance goes back to zero so that no
    // second one follows while the test waits.
    spout->randomChance = 1;
    Frames(1);
    spout->randomChance = 0;
    ASSERT_TRUE(spout->isVisible());
    spout->OnTriggerStay2D(*heroBox);  // the next physics step
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(Level().playerColor.g, 0.4f);
    // Invisibility gives no protection from steam.
    effects->QueueEffect(std::make_unique<Effect_Invis>(10, false));
    Frames(1);
    // Set back by hand, so that the 0.5 checked next can come only from the new contact and is not
    // left over from the one before.
    Level().movementSpeedMultiplier = 1;
    spout->OnTriggerStay2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
    // The puff lasts 120 frames, so this outlasts it by a few even without counting the frame
    // already spent.
    Frames(125);  // the puff is over
    ASSERT_FALSE(spout->isVisible());
    // It is a stay call on the idle spout that frees the hero, not the end of the puff itself.
    spout->OnTriggerStay2D(*heroBox);  // still standing there: free again
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    EXPECT_FLOAT_EQ(Level().playerColor.g, 1);
}

TEST_F(HazardTest, LasersAndCoilsAreOffDuringAnEmpAndBackAtTheirAngleAfterIt) {
    auto* laser = FromTemplate<Laser>("Hazards/Laser");
    GameObject* coilRoot = nullptr;
    auto* coil = FromTemplate<TeslaCoil>("Hazards/TeslaCoil", &coilRoot);
    GameObject* absent = nullptr;
    FromTemplate<TeslaCoil>("Hazards/TeslaCoil", &absent);
    ASSERT_TRUE(laser && coil && absent);
    absent->SetActive(false);  // not in this level
    Frames(30);
    const float before = laser->transform()->localRotation();
    EXPECT_NE(before, 90.0f);  // it turns per physics step
    auto& bus = MsgBus::MessageBus::Instance();
    auto* beam = laser->gameObject()->GetComponent<engine::BoxCollider2D>();
    GameObject* arc = coil->gameObject()->GetComponentInChildren<StaticEnemy>()->gameObject();
    bus.Publish(MSG_Emp(true, 5));
    // Off, neither can be hit: the physics world no longer holds the beam's
    // trigger nor the arc (the laser and the coil stay in sight, dark).
    EXPECT_FALSE(beam->isRegistered());
    EXPECT_FALSE(arc->activeInHierarchy());
    EXPECT_TRUE(laser->off());
    Frames(60);
    EXPECT_FLOAT_EQ(laser->transform()->localRotation(), before);
    bus.Publish(MSG_Emp(false, 0));
    EXPECT_TRUE(beam->isRegistered());
    EXPECT_TRUE(arc->activeInHierarchy());
    EXPECT_FALSE(absent->activeSelf());  // the EMP's end does not bring in a coil the level left out
    EXPECT_FLOAT_EQ(laser->transform()->localRotation(), before);
    Frames(5);
    EXPECT_NE(laser->transform()->localRotation(), before);
}

TEST_F(HazardTest, ALaserStrikesOnceAndStunsEvenAnInvisibleHero) {
    auto* first = FromTemplate<Laser>("Hazards/Laser");
    auto* second = FromTemplate<Laser>("Hazards/Laser");
    ASSERT_TRUE(first && second);
    Frames(1);
    effects->QueueEffect(std::make_unique<Effect_Invis>(10, false));
    Frames(1);
    // The reference reads as null once its object is destroyed, which a plain pointer could not
    // show. It has to be taken before the contact.
    engine::Ref<Laser> firstRef(first);
    first->OnTriggerEnter2D(*heroBox);
    Frames(1);
    ASSERT_NE(effects->FindEffect(EffectType::Stunned), nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{"stunned 1.000000"}));
    EXPECT_EQ(firstRef.get(), nullptr);
    // A second laser during the stun adds its length (stackable).
    const float left = effects->FindEffect(EffectType::Stunned)->effectTimer;
    second->OnTriggerEnter2D(*heroBox);
    Frames(1);
    // The sum is short by the frame that has just run, about 0.017 s, which the tolerance covers.
    EXPECT_NEAR(effects->FindEffect(EffectType::Stunned)->effectTimer, left + 1, 0.05f);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(HazardTest, ASwitchTurnsItsObjectOffAndGoes) {
    auto* sw = FromTemplate<Switch>("Hazards/Switch");
    GameObject* gate = engine::NewObject("Gate");
    sw->switchObject = gate;
    Frames(1);
    // Taken before the contact, as the switch destroys itself and the raw pointer must not be used
    // afterwards.
    engine::Ref<Switch> ref(sw);
    sw->OnTriggerEnter2D(*heroBox);
    Frames(1);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(HazardTest, AStaticEnemySlowsAndTintsUnlessInvisibleAndLeavingFrees) {
    auto* dog = FromTemplate<StaticEnemy>("Hazards/StaticEnemy");
    Frames(1);
    dog->OnTriggerEnter2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(Level().playerColor.r, dog->collideColor.r);
    dog->OnTriggerExit2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    effects->QueueEffect(std::make_unique<Effect_Invis>(10, false));
    Frames(1);
    dog->OnTriggerEnter2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
}

// The intensities of the level light over n physics steps.
std::vector<float> FlashRun(int steps) {
    GameObject* go = engine::NewObject("Level Light");
    auto* light = go->AddComponent<engine::Light2D>();
    light->lightType = engine::LightType::Global;
    // The resting brightness. The test below compares with exactly this value to tell steps with a
    // flash from steps without, so both have to change together.
    light->intensity = 0.25f;
    auto* flash = go->AddComponent<LightningFlash>();
    std::vector<float> out;
    for (int i = 0; i < steps; ++i) {
        // Called directly and not through frames, so that each entry of the result is exactly one
        // step and two runs can be compared one by one.
        flash->FixedUpdate();
        out.push_back(light->intensity);
    }
    engine::Runtime::Get().DestroyImmediate(go);
    return out;
}

// The steps that open a flash in the first 3000 of a dark level: the
// generator seeded with 50, a chance of 0.005 a step while idle.
const std::vector<size_t> kFlashSteps = {325, 448, 649, 802, 839, 1074, 1184, 1415, 1508, 1666, 2080, 2464, 2679};

// Where each flash begins: its first strike, the eight steps after it its own.
std::vector<size_t> FlashStarts(const std::vector<float>& run) {
    std::vector<size_t> out;
    for (size_t i = 0; i < run.size(); ++i)
        if (run[i] == 1.0f) {
            out.push_back(i);
            i += 7;
        }
    return out;
}

TEST_F(HazardTest, LightningFlashesTheSameStepsInEveryRunAndSoftlyWhenAsked) {
    const auto a = FlashRun(3000);
    EXPECT_EQ(FlashStarts(a), kFlashSteps);
    EXPECT_EQ(FlashStarts(FlashRun(3000)), kFlashSteps) << "a second light starts its generator afresh";
    // Each flash is the eight values in order; before the first the light rests.
    const std::vector<float> values{1.0f, 0.05f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.05f};
    for (size_t start : kFlashSteps)
        EXPECT_EQ(std::vector<float>(a.begin() + static_cast<std::ptrdiff_t>(start),
                                     a.begin() + static_cast<std::ptrdiff_t>(start + 8)),
                  values)
            << start;
    EXPECT_EQ(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(kFlashSteps[0]), 0.25f),
              static_cast<std::ptrdiff_t>(kFlashSteps[0]));
    GamePreferences::set_reducedFlashing(true);
    const auto soft = FlashRun(3000);
    GamePreferences::set_reducedFlashing(false);
    float peak = 0;
    for (size_t i = 0; i < soft.size(); ++i) {
        peak = std::max(peak, soft[i]);
        // The flash is in the same steps, never the on-off-on strobe.
        EXPECT_EQ(soft[i] != 0.25f, a[i] != 0.25f) << i;
        if (i >= 2 && soft[i] > soft[i - 1] + 1e-6f) {
            EXPECT_GE(soft[i - 1], soft[i - 2] - 1e-6f) << i;
        }
    }
    EXPECT_LT(peak, 0.4f);
    EXPECT_GT(peak, 0.25f);
}

TEST_F(HazardTest, PlatformSpeedsFollowTheDifficultyAndTheLevel) {
    struct Case {
        float d;
        int level;
        float speed;
    };
    // The speed is the base 2 plus the difficulty plus 0.05 for each level after the first:
    // difficulty 1 on level 21 gives 2 + 1 + 1 = 4. Difficulty 3 gives 8 at level 61 and still 8
    // at level 200, so the growth has stopped by then. Level 0 takes 0.05 off.
    for (const Case& c : {Case{1, 1, 3}, Case{2, 1, 4}, Case{3, 1, 5}, Case{3, 61, 8}, Case{3, 200, 8},
                          Case{1, 21, 4}, Case{-3, 0, -1.05f}, Case{-7, 1, -5}})
        EXPECT_NEAR(FlyingPlatform::LevelSpeed(2, c.d, c.level, 0.05f), c.speed, 1e-4) << c.d << " " << c.level;
}

TEST_F(HazardTest, APlatformFrozenDuringItsDelayStartsLaterAndCatchesTheHero) {
    Level().litLevel = false;
    GameObject* root = nullptr;
    auto* p = FromTemplate<FlyingPlatform>("Hazards/FlyingPlatform", &root);
    ASSERT_TRUE(p);
    Frames(1);  // first frame: the level's speed (level 25, Normal: 0 + 2 + 1.2)
    EXPECT_NEAR(p->descendSpeed, 3.2f, 1e-4);
    EXPECT_FALSE(p->spotLight1->activeSelf());
    p->startDelay = 3;  // the component's own default (the template gives the player longer)
    const float y0 = root->transform()->position().y;
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Publish(MSG_TimerState(true));
    Frames(60);  // one of its three seconds
    bus.Publish(MSG_Emp(true, 2));
    Frames(120);
    bus.Publish(MSG_Emp(false, 0));
    Frames(115);  // 2.9 s of delay spent: still waiting
    EXPECT_FLOAT_EQ(root->transform()->position().y, y0);
    EXPECT_FALSE(p->spotLight2->activeSelf());
    Frames(10);
    EXPECT_TRUE(p->spotLight3->activeSelf());  // dark level: lights on as it starts
    EXPECT_LT(root->transform()->position().y, y0);
    // Frozen while moving, it stays where it is and resumes at its speed.
    bus.Publish(MSG_Emp(true, 1));
    const float y1 = root->transform()->position().y;
    Frames(30);
    EXPECT_FLOAT_EQ(root->transform()->position().y, y1);
    bus.Publish(MSG_Emp(false, 0));
    Frames(60);
    EXPECT_NEAR(root->transform()->position().y, y1 - 3.2f, 0.01f);
    // Reaching the hero, invisible or not, ends the game once.
    effects->QueueEffect(std::make_unique<Effect_Invis>(10, false));
    p->OnTriggerEnter2D(*heroBox);
    p->OnTriggerEnter2D(*heroBox);
    EXPECT_EQ(messages, (std::vector<std::string>{"game over"}));
    EXPECT_FALSE(p->descending);
}

TEST_F(HazardTest, OnALitLevelThePlatformKeepsItsLightsOffAndAWrongKindStaysHome) {
    Level().litLevel = true;
    GameObject* root = nullptr;
    auto* p = FromTemplate<FlyingPlatform>("Hazards/FlyingPlatform", &root);
    GameObject* darkOnly = nullptr;
    auto* q = FromTemplate<FlyingPlatform>("Hazards/FlyingPlatform", &darkOnly);
    q->baseAttributes = BaseAttributes::Attribute_DarkLevelEntity;
    p->startDelay = 0;
    Frames(1);
    EXPECT_FALSE(darkOnly->activeSelf());
    MsgBus::MessageBus::Instance().Publish(MSG_TimerState(true));
    Frames(60);
    EXPECT_FALSE(p->spotLight1->activeSelf());
    EXPECT_LT(root->transform()->position().y, -3.1f);  // a second at 3.2 units a second
}

TEST_F(HazardTest, GuardsAndPlatformsNeverMeetTheFloorTriggers) {
    // Floor triggers count the hero's way down; only he may touch them.
    const int trigger = engine::Layers::NameToLayer("Trigger");
    for (const char* layer : {"Enemy", "MovingPlatform"})
        EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(engine::Layers::NameToLayer(layer), trigger)) << layer;
    // The counterpart to the loop above: if the player layer were ignored as well, the floors
    // would never be counted.
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(engine::Layers::NameToLayer("Player"), trigger));
    GameObject* root = nullptr;
    FromTemplate<FlyingPlatform>("Hazards/FlyingPlatform", &root);
    // The layer rule works by name, so it protects the floor count only as long as the template is
    // really on that layer.
    EXPECT_EQ(root->layer(), engine::Layers::NameToLayer("MovingPlatform"));
}

TEST_F(HazardTest, FloorsBuildTheirHazardsFromTemplatesAndTheRoofHoldsThePlatforms) {
    GameObject* floor = engine::Resources::Instantiate("Floors/FloorType-22");
    ASSERT_TRUE(floor);
    auto* laser = floor->GetComponentInChildren<Laser>();
    auto* coil = floor->GetComponentInChildren<TeslaCoil>();
    ASSERT_TRUE(laser && coil);
    // The line's levels and kind; the coil's arc takes the same levels.
    EXPECT_EQ(laser->minLevel, 20);
    EXPECT_EQ(laser->gameEntity, GameEntities::Laser);
    // The arc is a separate enemy below the coil with levels of its own. If they differed from the
    // coil's, one of the two could stand on a floor without the other.
    auto* arc = coil->gameObject()->GetComponentInChildren<StaticEnemy>();
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->minLevel, 20);
    EXPECT_TRUE(HasAny(arc->baseAttributes, BaseAttributes::Attribute_DarkLevelEntity));
    // Standing on the floor of their row: the map's column 6, the coil's
    // bottom on the slab (row 3 stands on y 0).
    EXPECT_FLOAT_EQ(laser->transform()->position().x, -9.5f + 6 + 0.45f);
    EXPECT_FLOAT_EQ(coil->transform()->position().y, 1.0f);
    GameObject* roof = engine::Resources::Instantiate("Floors/Ceiling");
    ASSERT_TRUE(roof);
    auto platforms = roof->GetComponentsInChildren<FlyingPlatform>();
    ASSERT_EQ(platforms.size(), 5u);
    EXPECT_FLOAT_EQ(platforms.front()->transform()->position().x, -8);
    EXPECT_FLOAT_EQ(platforms.back()->transform()->position().x, 8);
    EXPECT_FLOAT_EQ(platforms.front()->transform()->position().y, 5);  // the roof's own space
    // Each platform switches its own lights, so the first and the last must not point to the same
    // lamp, as could happen if references inside a template were not renewed for each copy.
    EXPECT_NE(platforms.front()->spotLight1.get(), platforms.back()->spotLight1.get());
}

}  // namespace
