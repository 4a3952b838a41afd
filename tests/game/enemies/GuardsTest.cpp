/*
 * Checks how a walker follows a list of route points and what guards do when the hero or another
 * body touches them. The route tests build bare walkers and step them frame by frame, a sixtieth
 * of a second each unless a test passes its own length, so distances can be worked out by hand.
 * The guard tests take the game's own enemy templates, give them a short route and call their
 * trigger methods directly, then read the results from the recorded messages, the shared level
 * info, the effect queue, the animation and the route's pause. Frame counts matter throughout,
 * since a pause or effect is checked just before and just after it runs out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "enemies/NightPatroller.h"
#include "enemies/Patroller.h"
#include "enemies/PoisonPatroller.h"
#include "enemies/Waypoint.h"
#include "enemies/WaypointManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/AnimationPlayer.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "items/EffectManager.h"
#include "items/Effect_Adrenaline.h"
#include "items/Effect_Clock.h"
#include "items/Effect_Invis.h"
#include "level/FloorManager.h"
#include "level/LevelInfo.h"
#include "progress/SettingsInfo.h"
#include "support/EngineFixture.h"
#include "support/LevelFixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// The route table on its own: n points, start index and direction, where
// NextWaypoint goes and which way it then faces.
struct NextCase {
    bool circular, reverse;
    int n, index;
    int next;
    bool reverseAfter;
};

// Bare walkers on bare points, with no level or guard around them.
class RouteTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::timeScale = 1;
    }
    // The time scale is one global value, so it is put back on the way out as well as on the way
    // in; a test that changed it would otherwise slow or speed whatever runs next.
    void TearDown() override {
        engine::Time::timeScale = 1;
        EngineTest::TearDown();
    }
    // A walker at x with route points at xs (all at y 0).
    WaypointManager* Walker(float x, const std::vector<float>& xs, float speed = 3) {
        // New points are added to the shared list and the walker takes the whole list, so a test
        // that builds a second walker has to clear the list first, or the new route would begin
        // with the old points.
        for (size_t i = 0; i < xs.size(); ++i) {
            GameObject* p = engine::NewObject("Point-" + std::to_string(i));
            p->transform()->SetPosition({xs[i], 0});
            points.push_back(p->AddComponent<Waypoint>());
        }
        GameObject* w = engine::NewObject("Walker");
        w->transform()->SetPosition({x, 0});
        auto* route = w->AddComponent<WaypointManager>();
        for (Waypoint* p : points) route->wayPoints.emplace_back(p);
        route->speed = speed;
        return route;
    }
    static float X(WaypointManager* r) { return r->transform()->position().x; }
    // The current walker's points in route order, kept so that tests can change a point or find
    // its index.
    std::vector<Waypoint*> points;
};

TEST_F(RouteTest, NextWaypointFollowsTheTableForCircularAndBackAndForthRoutes) {
    const NextCase cases[] = {
        {true, false, 3, 0, 1, false},  {true, false, 3, 2, 0, false}, {true, true, 3, 2, 1, true},
        {true, true, 3, 0, 2, true},    {false, false, 3, 1, 2, false}, {false, false, 3, 2, 1, true},
        {false, true, 3, 1, 0, true},   {false, true, 3, 0, 1, false},
    };
    for (const NextCase& c : cases) {
        // Without this the second case would get a route of six points instead of three, and its
        // wrap or turn would come at the wrong index.
        points.clear();
        std::vector<float> xs(static_cast<size_t>(c.n), 0);
        WaypointManager* r = Walker(0, xs);
        r->isCircular = c.circular;
        r->inReverse = c.reverse;
        r->currentIndex = c.index;
        // Called directly with no frame run, so the points' positions, all 0, play no part. For a
        // circular route of 3 going forward from index 2, the next is 0; back and forth from 2, it
        // is 1 and the direction flips.
        r->NextWaypoint();
        EXPECT_EQ(r->currentIndex, c.next) << c.circular << c.reverse << c.index;
        EXPECT_EQ(r->currentWaypoint.get(), points[static_cast<size_t>(c.next)]);
        EXPECT_EQ(r->inReverse, c.reverseAfter) << c.circular << c.reverse << c.index;
    }
}

TEST_F(RouteTest, RoutesRunBackAndForthOrWrapAroundFromTheFirstPoint) {
    auto visits = [&](bool circular) {
        // The walker of the earlier call keeps running during the second one. Because its points
        // have left the list, its listener finds no match and does not write to the vector of the
        // call that has ended.
        points.clear();
        WaypointManager* r = Walker(0, {0, 0, 0, 0});
        r->isCircular = circular;
        std::vector<int> seen;
        std::vector<int>* out = &seen;
        r->RegisterStateDelegate(WaypointState::WAYPOINT, [this, out](WaypointState, Waypoint* w) {
            for (size_t i = 0; i < points.size(); ++i)
                if (points[i] == w) out->push_back(static_cast<int>(i));
        });
        Frames(8);
        return seen;
    };
    // Every point sits under him, so each frame reaches one.
    EXPECT_EQ(visits(false), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
    // The direction is left at its default, and the order shows that it is reverse: the circular
    // route goes from 0 straight to 3. The back-and-forth route hides this, because at index 0 it
    // has to turn forward anyway.
    EXPECT_EQ(visits(true), (std::vector<int>{0, 3, 2, 1, 0, 3, 2, 1}));
}

TEST_F(RouteTest, HeWalksToTheFirstPointThenTurnsAtEachEndMirrored) {
    WaypointManager* r = Walker(0, {-1, 2});
    Frames(1);  // the first frame picks the target and moves towards it
    EXPECT_LT(X(r), 0);
    EXPECT_NEAR(X(r), -0.05f, 1e-4);  // 3 units a second
    EXPECT_GT(r->transform()->localScale().x, 0);
    // Point 0 is 1 unit away, which takes 20 frames at 0.05 a frame, so after 31 frames he has
    // turned and is heading for point 1.
    Frames(30);  // at -1 he turns: mirrored, on his way to the other end
    EXPECT_EQ(r->currentIndex, 1);
    EXPECT_LT(r->transform()->localScale().x, 0);
    // The 3 units to the other end take 60 frames, so he arrives and turns back within these 70.
    Frames(70);
    EXPECT_EQ(r->currentIndex, 0);
    EXPECT_GT(r->transform()->localScale().x, 0);
    // A point without flipCharacter leaves him as he is.
    points[1]->flipCharacter = false;
    // The flag that counts belongs to the point he is heading for. He arrives at point 0, whose
    // own flag is unchanged, and sets off for point 1 without being mirrored.
    Frames(70);
    EXPECT_EQ(r->currentIndex, 1);
    EXPECT_GT(r->transform()->localScale().x, 0);
}

TEST_F(RouteTest, ALongFrameNeverCarriesHimPastThePoint) {
    WaypointManager* r = Walker(0, {-0.25f, 5});
    Frames(1, engine::Time::maximumDeltaTime);  // 0.3 units asked for, 0.25 to go
    EXPECT_NEAR(X(r), -0.25f, 1e-4);
    // The arrival has been handled by the end of the second long frame, which is why the index is
    // checked only now.
    Frames(1, engine::Time::maximumDeltaTime);
    EXPECT_EQ(r->currentIndex, 1);
}

TEST_F(RouteTest, APauseReplacesTheOneLeftAndTheFrameItEndsHeStandsStill) {
    WaypointManager* r = Walker(0, {-10, 10});
    std::vector<WaypointState> events;
    // One listener can cover several states joined with a bar. Pausing and unpausing concern no
    // particular point, so both pass a null waypoint.
    r->RegisterStateDelegate(WaypointState::PAUSED | WaypointState::UNPAUSED,
                             [&](WaypointState s, Waypoint* w) {
                                 EXPECT_EQ(w, nullptr);
                                 events.push_back(s);
                             });
    Frames(1);
    r->Pause(2);
    Frames(30);
    r->Pause(0.5f);  // not 2.5 s: the new pause replaces the old one
    EXPECT_FLOAT_EQ(r->pauseTime, 0.5f);
    float x = X(r);
    int frames = 0;
    // The loop relies on the pause ending at exactly 0, not slightly below it. The limit of 300
    // frames keeps a pause that never ends from hanging the test.
    while (r->pauseTime != 0 && frames < 300) {
        Frames(1);
        ++frames;
        EXPECT_FLOAT_EQ(X(r), x) << frames;  // the ending frame included
    }
    // Half a second at 60 frames a second is 30 frames; the tolerance of one allows for rounding
    // as the time is counted down.
    EXPECT_NEAR(frames, 30, 1);
    // Each call to Pause reports, even when it replaces a running one, but the replaced pause
    // gives no UNPAUSED of its own.
    EXPECT_EQ(events, (std::vector<WaypointState>{WaypointState::PAUSED, WaypointState::PAUSED, WaypointState::UNPAUSED}));
    Frames(1);
    EXPECT_LT(X(r), x);
}

// The walker's own speed is parked in speedStorage while a point's speedOut is in force, and 0
// there means nothing is parked.
TEST_F(RouteTest, APointsWaitAndSpeedOutApplyOnLeavingAndTheSpeedComesBack) {
    WaypointManager* r = Walker(0, {0, 3, 6}, 3);
    points[0]->speedOut = 6;
    points[0]->waitSeconds = 0.5f;
    r->inReverse = false;
    int paused = 0;
    r->RegisterStateDelegate(WaypointState::PAUSED, [&](WaypointState, Waypoint*) { ++paused; });
    Frames(1);  // point 0 reached at once
    EXPECT_EQ(paused, 1);
    EXPECT_FLOAT_EQ(r->speed, 6);
    EXPECT_FLOAT_EQ(r->speedStorage, 3);
    Frames(31);  // the wait, then one frame walking at 6 units a second
    // 30 frames of waiting, then one step of 6 / 60 = 0.1 units.
    EXPECT_NEAR(X(r), 0.1f, 1e-3);
    // The remaining 2.9 units to point 1 take 29 frames at 0.1. The frames left over cover far
    // less than the 3 units to point 2, so he is still on his way there when the speed is checked.
    Frames(40);  // point 1 has no speedOut: back to 3
    EXPECT_EQ(r->currentIndex, 2);
    EXPECT_FLOAT_EQ(r->speed, 3);
    EXPECT_FLOAT_EQ(r->speedStorage, 0);
}

// Registering again replaces the earlier listener, even when the two ask for different states.
TEST_F(RouteTest, OneListenerOnlyAndAnEmptyRouteNeverMoves) {
    WaypointManager* r = Walker(0, {0, 0});
    int first = 0, second = 0;
    r->RegisterStateDelegate(WaypointState::WAYPOINT, [&](WaypointState, Waypoint*) { ++first; });
    r->RegisterStateDelegate(WaypointState::PAUSED, [&](WaypointState, Waypoint*) { ++second; });
    // Both points lie under him, so he reaches points in these frames and the first listener would
    // have counted them had it still been in place.
    Frames(3);
    r->Pause(0.1f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // With no points there is no target to pick, and the update has to cope with a null current
    // waypoint.
    GameObject* idle = engine::NewObject("Idle");
    auto* none = idle->AddComponent<WaypointManager>();
    Frames(5);
    EXPECT_EQ(none->currentWaypoint.get(), nullptr);
    EXPECT_EQ(idle->transform()->position(), Vec2(0, 0));
}

// Guards in a level: the effect queue, the hero's collider, the sounds, and
// another body beside the hero (both far from the guards: the contacts below
// are handed in by the test).
class GuardTest : public testsupport::LevelTest {
protected:
    GuardTest() : LevelTest(Parts{.level = 12, .effects = true, .light = false, .sound = true, .hero = true, .physics = false}) {}
    void SetUp() override {
        LevelTest::SetUp();
        GameObject* other = engine::NewObject("Platform");
        other->transform()->SetPosition({-100, 100});
        otherBox = other->AddComponent<engine::BoxCollider2D>();
        // Messages are kept as text in the order they arrive, so a test can compare what was sent
        // and also that nothing else was.
        Note<MSG_Slowed>([](const MSG_Slowed& m) { return std::string("slowed ") + (m.isSlowed ? "true" : "false"); });
        Note<MSG_Scared>([](const MSG_Scared& m) { return "scared " + std::to_string(m.scaredLength); });
        Note<MSG_Poisoned>([](const MSG_Poisoned& m) { return "poisoned " + std::to_string(m.poisonLength); });
    }
    // A guard of the game, from his kind's template, on a route from -3 to 3.
    template <class T>
    T* Guard(const std::string& kind) {
        GameObject* g = engine::Resources::Instantiate("Enemies/" + kind);
        // A fatal gtest assertion only works in a function returning void, so this reports the
        // failure and returns null; callers assert on the result before using it.
        EXPECT_NE(g, nullptr) << kind;
        if (!g) return nullptr;
        auto* route = g->GetComponent<WaypointManager>();
        for (float x : {-3.0f, 3.0f}) {
            GameObject* p = engine::NewObject("Point");
            // The points take the guard's own height, so he walks level whatever height his
            // template stands at.
            p->transform()->SetPosition({x, g->transform()->position().y});
            route->wayPoints.emplace_back(p->AddComponent<Waypoint>());
        }
        T* guard = g->GetComponent<T>();
        EXPECT_NE(guard, nullptr) << kind;
        return guard;
    }
    // The enemy holds its animator and route follower through more general references; the casts
    // give null if the template wired in something else.
    static engine::AnimationPlayer* Anim(aEnemy* e) { return dynamic_cast<engine::AnimationPlayer*>(e->animator.get()); }
    static WaypointManager* RouteOf(aEnemy* e) { return dynamic_cast<WaypointManager*>(e->wayPointManager.get()); }
    engine::BoxCollider2D* otherBox = nullptr;
};

// The stun is both an animation and a pause of the route, so the test follows the two together:
// down and still, then up and walking.
TEST_F(GuardTest, APatrollerSlowsTheHeroWithHisSoundsAndGoesDownForHisStun) {
    auto* cop = Guard<Patroller>("Cop1");
    ASSERT_TRUE(cop);
    Frames(2);
    // Set to a known full speed, so that the halving below can only come from the contact.
    Level().movementSpeedMultiplier = 1;
    cop->OnTriggerEnter2D(*heroBox);
    EXPECT_EQ(messages, std::vector<std::string>{"slowed true"});
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
    // Every sound of his list is started at once, one shot for each, rather than one picked from
    // them.
    EXPECT_EQ(effectsOut->PlayingOneShots().size(), cop->soundEffects.size());
    EXPECT_FALSE(cop->soundEffects.empty());
    EXPECT_EQ(Anim(cop)->currentState(), "Die");
    EXPECT_FLOAT_EQ(RouteOf(cop)->pauseTime, cop->stunLength);
    float x = cop->transform()->position().x;
    // Stops two frames short of the end of the stun, where he must not have moved at all. The four
    // frames after it take him two past the end, so the wait is bounded from both sides.
    Frames(static_cast<int>(std::lround(cop->stunLength * 60)) - 2);
    EXPECT_EQ(cop->transform()->position().x, x);
    Frames(4);  // up again and walking
    EXPECT_EQ(Anim(cop)->currentState(), "Walk");
    cop->OnTriggerExit2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    EXPECT_EQ(messages.size(), 1u);  // nothing on leaving
    // Anything else knocks him over too, without slowing the hero or a sound.
    Level().movementSpeedMultiplier = 1;
    // Compared with the count from before the contact, because shots from the first one may still
    // be listed.
    size_t sounding = effectsOut->PlayingOneShots().size();
    cop->OnTriggerEnter2D(*otherBox);
    EXPECT_EQ(Anim(cop)->currentState(), "Die");
    EXPECT_GT(RouteOf(cop)->pauseTime, 0);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    EXPECT_EQ(effectsOut->PlayingOneShots().size(), sounding);
    cop->OnTriggerExit2D(*otherBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
}

TEST_F(GuardTest, LeavingAPatrollerSetsFullSpeedEvenUnderAdrenaline) {
    auto* granny = Guard<Patroller>("Granny");
    ASSERT_TRUE(granny);
    Frames(1);
    effects->QueueEffect(std::make_unique<Effect_Adrenaline>(5, true));
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1.5f);
    granny->OnTriggerEnter2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
    // Leaving writes a plain 1 instead of restoring what was there before: the speed goes 1.5,
    // 0.5, 1, although the adrenaline effect is still queued.
    granny->OnTriggerExit2D(*heroBox);
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    EXPECT_NE(effects->FindEffect(EffectType::Adrenaline), nullptr);
}

// These guards act through an effect and set a flag on first contact; unlike a patroller they
// neither fall nor pause.
TEST_F(GuardTest, NightAndPoisonGuardsActOnceAndWalkOn) {
    struct Kind { const char* name; bool night; };
    for (Kind k : {Kind{"Mummy", true}, Kind{"Ghost", true}, Kind{"Bat", true}, Kind{"Scorpion", false}}) {
        messages.clear();
        // Both branches are cast to the common base because the conditional operator needs one
        // type for its two results.
        aEnemy* guard = k.night ? static_cast<aEnemy*>(Guard<NightPatroller>(k.name))
                                : static_cast<aEnemy*>(Guard<PoisonPatroller>(k.name));
        ASSERT_TRUE(guard) << k.name;
        Frames(2);
        const EffectType type = k.night ? EffectType::Afraid : EffectType::Poison;
        const float length = k.night ? static_cast<NightPatroller*>(guard)->scaredLength
                                     : static_cast<PoisonPatroller*>(guard)->poisonLength;
        float x = guard->transform()->position().x;
        guard->OnTriggerEnter2D(*heroBox);
        ASSERT_EQ(messages.size(), 1u) << k.name;
        EXPECT_EQ(messages[0], std::string(k.night ? "scared " : "poisoned ") + std::to_string(length));
        EXPECT_TRUE(guard->activated);
        ASSERT_NE(effects->FindEffect(type), nullptr) << k.name;
        EXPECT_FLOAT_EQ(effects->FindEffect(type)->effectTimer, length);
        if (!k.night) {
            EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 0.5f);
        }
        Frames(1);
        EXPECT_NE(guard->transform()->position().x, x) << k.name << " does not stop";
        guard->OnTriggerExit2D(*heroBox);
        // Later contacts do nothing, even once the effect is over.
        guard->OnTriggerEnter2D(*heroBox);
        // The contact before this came while the effect was running and the one after comes once
        // it has ended, so it is the flag, not the running effect, that keeps him from acting
        // twice.
        Frames(static_cast<int>(length * 60) + 5);
        EXPECT_EQ(effects->FindEffect(type), nullptr);
        guard->OnTriggerEnter2D(*heroBox);
        EXPECT_EQ(messages.size(), 1u) << k.name;
        EXPECT_EQ(effects->FindEffect(type), nullptr) << k.name;
        // They have no contact sounds of their own (the effects make theirs).
        EXPECT_TRUE(guard->soundEffects.empty()) << k.name;
        // Removed at once, so that the next kind is tested without this guard still walking about.
        engine::DestroyImmediate(guard->gameObject());
    }
}

TEST_F(GuardTest, InvisibilityMakesAllThreeKindsIgnoreTheHero) {
    auto* cop = Guard<Patroller>("Cop2");
    auto* ghost = Guard<NightPatroller>("Ghost");
    auto* scorpion = Guard<PoisonPatroller>("Scorpion");
    ASSERT_TRUE(cop && ghost && scorpion);
    Frames(2);
    effects->QueueEffect(std::make_unique<Effect_Invis>(5, true));
    // Starts from full speed, so any slowing by one of the contacts below would show.
    Level().movementSpeedMultiplier = 1;
    std::string walking = Anim(cop)->currentState();
    for (aEnemy* g : {static_cast<aEnemy*>(cop), static_cast<aEnemy*>(ghost), static_cast<aEnemy*>(scorpion)})
        g->OnTriggerEnter2D(*heroBox);
    // A patroller neither goes down nor stops, not even for something else.
    cop->OnTriggerEnter2D(*otherBox);
    EXPECT_TRUE(messages.empty());
    EXPECT_FLOAT_EQ(Level().movementSpeedMultiplier, 1);
    EXPECT_EQ(effects->FindEffect(EffectType::Afraid), nullptr);
    EXPECT_EQ(effects->FindEffect(EffectType::Poison), nullptr);
    EXPECT_FALSE(ghost->activated);
    EXPECT_FALSE(scorpion->activated);
    EXPECT_EQ(Anim(cop)->currentState(), walking);
    EXPECT_FLOAT_EQ(RouteOf(cop)->pauseTime, 0);
    EXPECT_TRUE(effectsOut->PlayingOneShots().empty());
    // Seen again, the once-only guards still have their one go.
    Frames(5 * 60 + 5);
    // The ignored contact left the flag unset. Had it been set while the hero was invisible, this
    // guard would have been used up without ever acting.
    ghost->OnTriggerEnter2D(*heroBox);
    EXPECT_NE(effects->FindEffect(EffectType::Afraid), nullptr);
}

TEST_F(GuardTest, UnderTheTimeMachineGuardsWalkAndRecoverAtAQuarterSpeed) {
    auto* cop = Guard<Patroller>("Cop1");
    ASSERT_TRUE(cop);
    WaypointManager* route = RouteOf(cop);
    // One frame first, so that he has picked his target and is walking before the distance is
    // measured.
    Frames(1);
    float x0 = cop->transform()->position().x;
    Frames(60);
    float normal = std::fabs(cop->transform()->position().x - x0);
    effects->QueueEffect(std::make_unique<Effect_Clock>(30, true));
    ASSERT_FLOAT_EQ(engine::Time::timeScale, 0.25f);
    float x1 = cop->transform()->position().x;
    Frames(60);
    EXPECT_NEAR(std::fabs(cop->transform()->position().x - x1), normal / 4, 1e-3);
    // Knocked over for stunLength seconds of game time: four times as long in real time.
    cop->OnTriggerEnter2D(*otherBox);
    // Game time runs at a quarter, so each second of stun needs 240 frames. A stun of 2 seconds,
    // for example, would take 480, checked as still running at 476 and over at 484.
    const int realFrames = static_cast<int>(std::lround(cop->stunLength * 4 * 60));
    Frames(realFrames - 4);
    EXPECT_GT(route->pauseTime, 0);
    Frames(8);
    EXPECT_FLOAT_EQ(route->pauseTime, 0);
    EXPECT_EQ(Anim(cop)->currentState(), "Walk");
    // The effect itself counts real time.
    EXPECT_NEAR(effects->FindEffect(EffectType::Clock)->effectTimer, 30 - 1 - (realFrames + 4) / 60.0f, 0.05f);
}

// Every guard kind has its template, with the class it stands for, his
// route follower, a trigger on the enemy layer and the animations he plays.
TEST_F(GuardTest, EveryGuardKindHasATemplateOfItsClass) {
    struct Kind { const char* name; const char* type; GameEntities entity; };
    const Kind kinds[] = {{"Cop1", "Patroller", GameEntities::Cop1},        {"Cop2", "Patroller", GameEntities::Cop2},
                          {"Granny", "Patroller", GameEntities::Granny},    {"Mummy", "NightPatroller", GameEntities::Mummy},
                          {"Ghost", "NightPatroller", GameEntities::Ghost}, {"Scorpion", "PoisonPatroller", GameEntities::Scorpion},
                          {"Bat", "NightPatroller", GameEntities::Bat}};
    for (const Kind& k : kinds) {
        GameObject* g = engine::Resources::Instantiate(std::string("Enemies/") + k.name);
        ASSERT_NE(g, nullptr) << k.name;
        // Looked up by the base class, so the same loop serves all three classes of guard.
        auto* enemy = g->GetComponent<aEnemy>();
        ASSERT_NE(enemy, nullptr) << k.name;
        // The typeid of the object itself gives its actual class, so a template built with the
        // wrong kind of enemy fails here even though the base lookup found it.
        EXPECT_EQ(engine::ComponentRegistry::Find(std::type_index(typeid(*enemy)))->name, k.type) << k.name;
        EXPECT_EQ(enemy->gameEntity, k.entity) << k.name;
        EXPECT_EQ(g->layer(), engine::Layers::NameToLayer("Enemy")) << k.name;
        auto* box = g->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr) << k.name;
        EXPECT_TRUE(box->isTrigger()) << k.name;
        EXPECT_NE(g->GetComponent<engine::Rigidbody2D>(), nullptr) << k.name;
        ASSERT_NE(RouteOf(enemy), nullptr) << k.name;
        auto* anim = Anim(enemy);
        ASSERT_NE(anim, nullptr) << k.name;
        ASSERT_TRUE(anim->animations()) << k.name;
        EXPECT_NE(anim->animations()->Find("Walk"), nullptr) << k.name;
        if (auto* p = dynamic_cast<Patroller*>(enemy)) {
            // The animation is looked up by a name stored in the template, so a misspelt name
            // would only show in play when he is knocked over; here it fails at once.
            EXPECT_NE(anim->animations()->Find(p->collideAnimation), nullptr) << k.name;
            EXPECT_FALSE(p->soundEffects.empty()) << k.name;
        }
        // Night guards belong to dark levels.
        bool night = std::string(k.type) == "NightPatroller";
        // The second argument says whether the level is lit. By day and by dark the other guards
        // appear, while night guards need it false.
        EXPECT_EQ(enemy->AppearsInLevel(10, true), !night) << k.name;
        EXPECT_TRUE(enemy->AppearsInLevel(10, false)) << k.name;
    }
}

}  // namespace
