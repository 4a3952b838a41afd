#include <gtest/gtest.h>

#include "HeroWorld.h"
#include "player/CameraFollow.h"
#include "player/Flashlight.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec2;

class PresentationTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
    }
};

// The hero's animation player with the hero's own animation set.
engine::AnimationPlayer* HeroAnimator(engine::GameObject* hero) {
    hero->AddComponent<engine::SpriteRenderer>();
    auto* p = hero->AddComponent<engine::AnimationPlayer>();
    p->SetAnimations(engine::AnimationLibrary::Get("hero"));
    return p;
}

TEST_F(PresentationTest, PlayingByStateUsesTheTableAndIgnoresUnknownStates) {
    auto* hero = engine::NewObject("Hero");
    auto* anim = HeroAnimator(hero);
    ASSERT_NE(anim->animations(), nullptr);
    AnimationManager am(hero, anim);
    am.RegisterHeroAnimations();
    am.PlayAnimation(MovementState::DIZZY);
    EXPECT_EQ(anim->currentState(), "Dizzy");
    am.PlayAnimation(MovementState::IDLE);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(anim->speed, 0.5f);
    am.PlayAnimation(MovementState::FLOATING);  // no entry: nothing changes
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(anim->speed, 0.5f);

    // A second entry for a state is refused; the first stays.
    am.RegisterAnimation(MovementState::IDLE, {"Other", 3, true});
    am.PlayAnimation(MovementState::IDLE);
    EXPECT_EQ(anim->currentState(), "Idle");

    // Every state of the table names a state of the hero's animation set.
    for (auto& [state, entry] : am.animationStates)
        EXPECT_NE(anim->animations()->Find(entry.animationName), nullptr) << entry.animationName;
}

TEST_F(PresentationTest, PlayingTheStateAlreadyShownDoesNotRestartIt) {
    auto* hero = engine::NewObject("Hero");
    auto* anim = HeroAnimator(hero);
    AnimationManager am(hero, anim);
    am.RegisterHeroAnimations();
    MovementData md;
    md.movementState = MovementState::WALKING;
    md.normalizedHorizontalSpeed = 1;
    am.PlayAnimation(md);
    anim->Advance(0.25f);
    const int frame = anim->currentFrame();
    ASSERT_GT(frame, 0);
    am.PlayAnimation(md);
    EXPECT_EQ(anim->currentFrame(), frame);
}

TEST_F(PresentationTest, OnlyFlippingStatesTurnTheHero) {
    auto* hero = engine::NewObject("Hero");
    auto* anim = HeroAnimator(hero);
    AnimationManager am(hero, anim);
    am.RegisterHeroAnimations();
    MovementData md;
    md.normalizedHorizontalSpeed = -1;
    md.movementState = MovementState::CLIMBING;  // no flip
    am.PlayAnimation(md);
    EXPECT_GT(hero->transform()->localScale().x, 0);
    md.movementState = MovementState::FALLING;
    am.PlayAnimation(md);
    EXPECT_EQ(hero->transform()->localScale(), Vec2(-1, 1));
    EXPECT_EQ(anim->currentState(), "Fall");
    // A scaled hero keeps his size when turned.
    hero->transform()->SetLocalScale({-1.5f, 2});
    md.normalizedHorizontalSpeed = 1;
    am.FlipCharacter(md);
    EXPECT_EQ(hero->transform()->localScale(), Vec2(1.5f, 2));
    md.normalizedHorizontalSpeed = 0;
    am.FlipCharacter(md);
    EXPECT_EQ(hero->transform()->localScale(), Vec2(1.5f, 2));
}

CameraFollow::View kView{5, 2};  // half width 10, half height 5

TEST_F(PresentationTest, CameraDeadZoneSmoothingAndClamp) {
    Vec2 m{1, 2}, s{4, 4}, lo{-100, -100}, hi{100, 100};
    // Inside the dead zone nothing moves.
    EXPECT_EQ(CameraFollow::Step({0, 0}, {0.9f, 1.9f}, 0.1f, m, s, true, lo, hi, kView), Vec2(0, 0));
    // Outside it moves by the fraction smoothing x dt.
    Vec2 c = CameraFollow::Step({0, 0}, {10, -10}, 0.1f, m, s, true, lo, hi, kView);
    EXPECT_NEAR(c.x, 4, 1e-5);
    EXPECT_NEAR(c.y, -4, 1e-5);
    // The fraction never overshoots.
    EXPECT_EQ(CameraFollow::Step({0, 0}, {10, 10}, 5, m, s, true, lo, hi, kView), Vec2(10, 10));
    // Not following: only the clamp applies, also inside the dead zone.
    EXPECT_EQ(CameraFollow::Step({95, -99}, {95, -99}, 0.1f, m, s, false, lo, hi, kView), Vec2(90, -95));
    EXPECT_EQ(CameraFollow::Step({0, 0}, {0.5f, 0}, 0.1f, m, s, true, {5, 0}, {100, 100}, kView), Vec2(15, 5));
    // A box narrower than the view: the view is centred on it, wherever it was.
    Vec2 nlo{-4, -3}, nhi{6, 3};
    EXPECT_EQ(CameraFollow::Step({-50, -50}, {-50, -50}, 0, m, s, false, nlo, nhi, kView), Vec2(1, 0));
    EXPECT_EQ(CameraFollow::Step({50, 50}, {50, 50}, 0, m, s, true, nlo, nhi, kView), Vec2(1, 0));
}

// The level camera's box on screens wider than it (a maximised desktop
// window, most phones): the camera holds still across frames instead of
// jumping between the ends of its range.
TEST_F(PresentationTest, CameraHoldsStillOnScreensWiderThanItsBox) {
    Vec2 m{1.5f, 1}, s{6, 6}, lo{-12, -2502}, hi{12, 8};
    for (float aspect : {2340.0f / 1080, 1920.0f / 1001, 2.0f}) {
        SCOPED_TRACE(aspect);
        CameraFollow::View view{6.5f, aspect};
        for (float heroX : {-9.0f, -2.5f, 0.0f, 4.0f, 9.0f}) {
            Vec2 cam{-2.5f, 0};
            Vec2 once = CameraFollow::Step(cam, {heroX, 0}, 1.0f / 60, m, s, true, lo, hi, view);
            Vec2 twice = CameraFollow::Step(once, {heroX, 0}, 1.0f / 60, m, s, true, lo, hi, view);
            EXPECT_EQ(once.x, twice.x) << "hero at " << heroX;
            EXPECT_EQ(twice.x, 0.0f) << "hero at " << heroX;
        }
    }
}

TEST_F(PresentationTest, CameraFollowsAtTheSameRealTimeRateInSlowMotion) {
    Vec2 results[2];
    float scales[2] = {1, 0.25f};
    for (int i = 0; i < 2; ++i) {
        engine::Runtime::Get().Reset();
        auto* target = engine::NewObject("Hero");
        target->transform()->SetPosition({0, -40});
        auto* cam = engine::NewObject("Camera");
        auto* cf = cam->AddComponent<CameraFollow>();
        cf->target = engine::Ref<engine::GameObject>(target);
        cf->margin = {1, 1};
        cf->smoothing = {2, 2};
        cf->cameraBoundsMin = {-1000, -1000};
        cf->cameraBoundsMax = {1000, 1000};
        engine::Time::timeScale = scales[i];
        for (int f = 0; f < 30; ++f) engine::Runtime::Get().Tick(1.0f / 60);
        results[i] = cam->transform()->position();
    }
    EXPECT_LT(results[0].y, -10);
    EXPECT_NEAR(results[0].y, results[1].y, 1e-3);
}

TEST_F(PresentationTest, ResetCameraJumpsToTheTarget) {
    auto* target = engine::NewObject("Hero");
    target->transform()->SetPosition({-2.5f, -300});
    auto* cam = engine::NewObject("Camera");
    auto* cf = cam->AddComponent<CameraFollow>();
    cf->target = engine::Ref<engine::GameObject>(target);
    cf->ResetCamera();
    EXPECT_EQ(cam->transform()->position(), Vec2(-2.5f, -300));
}

TEST_F(PresentationTest, FlashlightPointsWhereTheHeroFaces) {
    auto* hero = engine::NewObject("Hero");
    auto* pc = hero->AddComponent<PlayerController>();
    auto* torch = engine::NewObject("Torch", hero->transform());
    auto* fl = torch->AddComponent<Flashlight>();
    fl->FlipFlashlight(*pc);
    EXPECT_EQ(torch->transform()->localRotation(), 270);
    hero->transform()->SetLocalScale({-1, 1});
    fl->FlipFlashlight(*pc);
    EXPECT_EQ(torch->transform()->localRotation(), 90);
    EXPECT_EQ(fl->euler[2], 90);
    // Wired to follow the hero, it turns with him every frame.
    fl->follow = engine::Ref<PlayerController>(pc);
    hero->transform()->SetLocalScale({1, 1});
    Frames(1);
    EXPECT_EQ(torch->transform()->localRotation(), 270);
    fl->SetActive(false);
    EXPECT_FALSE(torch->activeSelf());
}

}  // namespace
