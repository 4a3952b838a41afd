// What the player sees of the chase and the hazards: the platform catches
// where it is drawn, an EMP shows on everything it stops, and a laser's beam
// ends at the first solid thing in its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "enemies/FlyingPlatform.h"
#include "enemies/Laser.h"
#include "enemies/StaticEnemy.h"
#include "enemies/TeslaCoil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/AnimationPlayer.h"
#include "engine/render/Art.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/MessageBus.h"
#include "game/enemies/HazardFixture.h"
#include "items/EffectManager.h"

namespace {

using engine::GameObject;
using hazardtest::HazardTest;

// The lowest opaque pixel's lower edge, in the sprite's own units above its pivot.
float ArtBottom(const engine::Sprite& s) {
    const engine::TextureStore::Image* img = engine::TextureStore::Get(s.texture);
    EXPECT_NE(img, nullptr) << s.name;
    if (!img) return 0;
    int lowest = -1;
    for (int row = 0; row < img->h; ++row)
        for (int col = 0; col < img->w; ++col)
            if ((img->rgba[static_cast<size_t>(row * img->w + col)] & 0xFFu) != 0) lowest = row;
    EXPECT_GE(lowest, 0) << s.name;
    return (static_cast<float>(img->h - lowest - 1) - s.pivot.y * static_cast<float>(img->h)) / s.pixelsPerUnit;
}

float Bottom(const engine::Collider2D& c) { return c.bounds().y; }

TEST_F(HazardTest, APlatformsTriggerEndsWhereItsFlamesEnd) {
    GameObject* root = nullptr;
    ASSERT_TRUE(FromTemplate<FlyingPlatform>("Hazards/FlyingPlatform", &root));
    root->transform()->SetPosition({3, 40});
    auto* box = root->GetComponent<engine::BoxCollider2D>();
    auto* sprite = root->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(box && sprite);
    auto set = engine::AnimationLibrary::Get("FlyingPlatform");
    ASSERT_TRUE(set && set->Find("Hover"));
    // Every frame of the hover reaches as low as the trigger, within a pixel.
    for (const auto& frame : set->Find("Hover")->frames) {
        const float art = 40 + ArtBottom(*frame);
        EXPECT_NEAR(Bottom(*box), art, 1.0f / 16) << frame->name;
    }
    // And the trigger covers the picture's width: the hero beside a flame is caught.
    EXPECT_NEAR(box->bounds().w, sprite->sprite()->sizeInUnits().x, 1e-4);
}

// During an EMP the platform shows its still picture, the laser and the coil
// theirs off; none can be hit; all are back as they were at its end.
TEST_F(HazardTest, AnEmpShowsOnThePlatformTheLaserAndTheCoil) {
    Level().litLevel = false;
    GameObject* platformRoot = nullptr;
    auto* platform = FromTemplate<FlyingPlatform>("Hazards/FlyingPlatform", &platformRoot);
    GameObject* laserRoot = nullptr;
    auto* laser = FromTemplate<Laser>("Hazards/Laser", &laserRoot);
    GameObject* coilRoot = nullptr;
    auto* coil = FromTemplate<TeslaCoil>("Hazards/TeslaCoil", &coilRoot);
    ASSERT_TRUE(platform && laser && coil);
    laserRoot->transform()->SetPosition({30, 0});
    coilRoot->transform()->SetPosition({60, 0});
    platform->startDelay = 0.01f;
    auto& bus = MsgBus::MessageBus::Instance();
    bus.Publish(MSG_TimerState(true));
    Frames(3);  // sinking, spotlights on (dark level)
    ASSERT_TRUE(platform->spotLight2->activeSelf());
    auto spriteName = [](GameObject* go) { return go->GetComponent<engine::SpriteRenderer>()->sprite()->name; };
    GameObject* beam = laser->gameObject();
    GameObject* arc = coil->gameObject()->GetComponentInChildren<StaticEnemy>()->gameObject();
    auto* anim = platformRoot->GetComponent<engine::AnimationPlayer>();
    const std::string hover = spriteName(platformRoot);
    EXPECT_EQ(hover.rfind("FlyingPlatform/Hover_", 0), 0u) << hover;

    bus.Publish(MSG_Emp(true, 2));
    Frames(30);
    EXPECT_EQ(spriteName(platformRoot), "FlyingPlatform/still");
    EXPECT_EQ(platformRoot->GetComponent<engine::SpriteRenderer>()->color, platform->frozenColor);
    EXPECT_NE(platform->frozenColor, engine::Color::White());
    EXPECT_FALSE(platform->spotLight1->activeSelf());
    EXPECT_EQ(spriteName(laserRoot), "hazards/laser_emitter_off");
    EXPECT_EQ(spriteName(beam), "hazards/laser_beam_off");
    EXPECT_EQ(spriteName(coilRoot), "hazards/tesla_coil_off");
    // Still drawn, off: the emitter, the beam and the coil stay in sight.
    EXPECT_TRUE(beam->activeInHierarchy());
    EXPECT_TRUE(coilRoot->activeInHierarchy());
    EXPECT_FALSE(beam->GetComponent<engine::BoxCollider2D>()->isRegistered());
    EXPECT_FALSE(arc->activeInHierarchy());
    EXPECT_FALSE(anim->enabled());

    bus.Publish(MSG_Emp(false, 0));
    Frames(1);
    EXPECT_EQ(spriteName(platformRoot).rfind("FlyingPlatform/Hover_", 0), 0u) << spriteName(platformRoot);
    EXPECT_TRUE(platform->spotLight3->activeSelf());
    EXPECT_EQ(platformRoot->GetComponent<engine::SpriteRenderer>()->color, engine::Color::White());
    EXPECT_EQ(spriteName(laserRoot), "hazards/laser_emitter");
    EXPECT_EQ(spriteName(beam), "hazards/laser_beam");
    EXPECT_EQ(spriteName(coilRoot), "hazards/tesla_coil_on");
    EXPECT_TRUE(beam->GetComponent<engine::BoxCollider2D>()->isRegistered());
    EXPECT_TRUE(arc->activeInHierarchy());
    EXPECT_TRUE(anim->enabled());
}

// A solid block on the Ground layer, as the floors build their slabs and walls.
GameObject* Slab(engine::Vec2 at, engine::Vec2 size) {
    GameObject* go = engine::NewObject("Slab");
    go->SetLayer(engine::Layers::NameToLayer("Ground"));
    go->transform()->SetPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

// The laser points straight down at a slab 0.5 below its lens; the hero
// stands under the slab, inside the beam's full length. Without the slab the
// same beam stuns him (the set-up can hit); with it the beam ends on the slab
// and he is safe.
TEST_F(HazardTest, ALaserBesideASlabCannotHitAHeroBeyondIt) {
    for (bool withSlab : {false, true}) {
        SCOPED_TRACE(withSlab ? "with the slab" : "without");
        messages.clear();
        GameObject* root = nullptr;
        auto* laser = FromTemplate<Laser>("Hazards/Laser", &root);
        ASSERT_TRUE(laser);
        laser->rotationSpeed = 0;
        laser->transform()->SetLocalRotation(-90);  // down
        root->transform()->SetPosition({200 - 0.45f, 0.5f});
        const engine::Vec2 lens = laser->transform()->position();
        ASSERT_NEAR(lens.x, 200, 1e-4);
        GameObject* slab = withSlab ? Slab({200, -0.5f}, {6, 1}) : nullptr;
        // His box: 0.7 x 0.4 under the slab, 1.6 to 2.0 below the lens.
        hero->transform()->SetPosition({200, -1.8f});
        heroBox->SetSize({0.7f, 0.4f});
        Frames(3);
        if (withSlab) {
            auto* box = laser->gameObject()->GetComponent<engine::BoxCollider2D>();
            auto* sprite = laser->gameObject()->GetComponent<engine::SpriteRenderer>();
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(effects->FindEffect(EffectType::Stunned), nullptr);
            // Trigger and picture both end on the slab's top.
            EXPECT_NEAR(laser->reach(), 0.5f, 1e-3);
            EXPECT_NEAR(box->bounds().y, 0.0f, 1e-3);
            EXPECT_NEAR(sprite->DrawSize().x, 0.5f, 1e-3);
        } else {  // struck: the beam is gone
            EXPECT_EQ(messages, (std::vector<std::string>{"stunned 1.000000"}));
        }
        engine::Runtime::Get().DestroyImmediate(root);
        if (slab) engine::Runtime::Get().DestroyImmediate(slab);
        if (auto* stun = effects->FindEffect(EffectType::Stunned)) stun->effectTimer = 0;
        Frames(2);
    }
}

// Turning, the beam grows back to its full length once past the slab.
TEST_F(HazardTest, ATurningBeamIsCutOnlyWhileItMeetsTheSlab) {
    GameObject* root = nullptr;
    auto* laser = FromTemplate<Laser>("Hazards/Laser", &root);
    ASSERT_TRUE(laser);
    laser->rotationSpeed = 90;
    laser->transform()->SetLocalRotation(-90);
    root->transform()->SetPosition({300 - 0.45f, 0.5f});
    Slab({300, -0.5f}, {6, 1});
    Frames(2);
    EXPECT_LT(laser->reach(), 0.6f);
    Frames(60);  // a quarter turn on: pointing along the slab, 0.5 above it
    EXPECT_FLOAT_EQ(laser->reach(), laser->beamLength);
}

}  // namespace
