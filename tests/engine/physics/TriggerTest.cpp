// Trigger pairing: which pairs count, enter/stay/exit per fixed step, and
// the ways a pair ends.
#include <gmock/gmock.h>

#include "PhysicsFixture.h"
#include "engine/core/Runtime.h"

using namespace engine;
using physicstest::PhysicsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// One row of the pairing table: trigger flag, rigidbody flag and layer for each box, then whether
// the two should pair. The text in what only labels a failure.
struct PairCase {
    const char* what;
    bool aTrigger, aBody;
    const char* aLayer;
    bool bTrigger, bBody;
    const char* bLayer;
    bool pairs;
};

class PairRules : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A spans -0.5 to 0.5 and B 0 to 1 on both axes, so the boxes overlap in every row and distance
// never decides the result. Only the flags and layers differ.
TEST_P(PairRules, PairsOnlyWithATriggerABodyAndTheMatrixOpen) {
    const PairCase& c = GetParam();
    Box({"A", {0, 0}, {1, 1}, c.aLayer, c.aTrigger, c.aBody});
    Box({"B", {0.5f, 0.5f}, {1, 1}, c.bLayer, c.bTrigger, c.bBody});
    Step();
    // The match ignores order because which side hears first is not part of the rule. The exact
    // list also shows that the step reporting an enter does not report a stay as well.
    if (c.pairs)
        EXPECT_THAT(TakeLog(), UnorderedElementsAre("A enter B", "B enter A")) << c.what;
    else
        EXPECT_THAT(TakeLog(), IsEmpty()) << c.what;
}

// The two matrix rows have a trigger and a body, so only the layer matrix can refuse them; the
// second swaps the roles to show that the order of the layers does not matter. Instances are named
// by index because the texts in what hold spaces and brackets, which gtest does not accept in a
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairRules,
    ::testing::Values(
        PairCase{"static trigger vs static box", true, false, "Default", false, false, "Default", false},
        PairCase{"static trigger vs static trigger", true, false, "Default", true, false, "Default", false},
        PairCase{"body trigger vs static box", true, true, "Player", false, false, "Ground", true},
        PairCase{"body box vs static trigger", false, true, "Player", true, false, "Trigger", true},
        PairCase{"body box vs body box", false, true, "Player", false, true, "Enemy", false},
        PairCase{"body trigger vs body trigger", true, true, "Player", true, true, "Enemy", true},
        PairCase{"matrix off (PickUp, Enemy)", true, true, "PickUp", false, true, "Enemy", false},
        PairCase{"matrix off the other way round", false, true, "Enemy", true, false, "PickUp", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PhysicsTest, StayIsReportedOncePerFixedStepUntilExit) {
    // Mover starts across x -5.5 to -4.5, well clear of Zone's -1 to 1, so the first step must
    // stay silent.
    GameObject* mover = Box({"Mover", {-5, 0}, {1, 1}, "Player", false, true});
    Box({"Zone", {0, 0}, {2, 2}, "Trigger", true, false});
    Step();
    EXPECT_THAT(TakeLog(), IsEmpty());

    mover->transform()->SetPosition({0, 0});
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Mover enter Zone", "Zone enter Mover"));
    // A frame of three fixed steps: three stays each, no more enters.
    Frames(1, Time::fixedDeltaTime * 3);
    auto stays = TakeLog();
    EXPECT_EQ(std::count(stays.begin(), stays.end(), "Mover stay Zone"), 3);
    EXPECT_EQ(std::count(stays.begin(), stays.end(), "Zone stay Mover"), 3);
    // Three stays for each side make six entries, so the total leaves no room for a stray enter or
    // exit among them.
    EXPECT_EQ(stays.size(), 6u);
    // A frame shorter than a step runs no step and reports nothing.
    Frames(1, Time::fixedDeltaTime * 0.4f);
    EXPECT_THAT(TakeLog(), IsEmpty());

    // At x 5 Mover spans 4.5 to 5.5 and has left Zone. The exit comes with the next step, and the
    // step after that must not repeat it.
    mover->transform()->SetPosition({5, 0});
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Mover exit Zone", "Zone exit Mover"));
    Step();
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(PhysicsTest, EveryComponentOfBothObjectsHearsTheOtherCollider) {
    GameObject* a = Box({"A", {0, 0}, {1, 1}, "Player", true, true});
    // Box already gives A a recorder on this log, so a second one makes every event on A appear
    // twice, while B's appears once.
    a->AddComponent<physicstest::Recorder>()->log = &log;
    GameObject* b = Box({"B", {0, 0}, {1, 1}, "Enemy", false, false});
    b->SetTag("Guard");
    Collider2D* seen = nullptr;
    // Keeps the address of the collider it is handed. It writes through out without a check, so
    // out must be set before the first step can call it.
    struct Grab : Component {
        Collider2D** out;
        void OnTriggerEnter2D(Collider2D& o) override { *out = &o; }
    };
    a->AddComponent<Grab>()->out = &seen;
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("A enter B", "A enter B", "B enter A"));
    // Stops the test here if no callback came, since the lines below dereference seen.
    ASSERT_NE(seen, nullptr);
    // The callback gets the other object's collider, not the listener's own. Its tag and layer are
    // those of the object it sits on, including the tag given after the box was made.
    EXPECT_EQ(seen->gameObject(), b);
    EXPECT_EQ(seen->tag(), "Guard");
    EXPECT_EQ(seen->layer(), Layers::NameToLayer("Enemy"));
}

// Each way a pair can end while still overlapping gives exactly one exit.
struct EndCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; both objects
    // are passed in so that a case can end the pair from either side.
    void (*end)(GameObject* mover, GameObject* zone);
};
class PairEnds : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// The pair is formed and its enter thrown away first, then the case ends it between steps. What
// remains in the log was therefore caused by the ending alone.
TEST_P(PairEnds, EndsWithOneExitAndNothingAfter) {
    GameObject* mover = Box({"Mover", {0, 0}, {1, 1}, "Player", false, true});
    GameObject* zone = Box({"Zone", {0, 0}, {2, 2}, "Trigger", true, false});
    Step();
    TakeLog();
    GetParam().end(mover, zone);
    // Three frames of one step each leave time for a deferred destroy to take effect, and would
    // show a second exit if one followed.
    Frames(3, Time::fixedDeltaTime);
    // A deferred destroy still sees the frame's own step out as a stay.
    auto events = TakeLog();
    // Only stays are dropped. An unexpected new enter would remain in the list and fail the match.
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const std::string& e) { return e.find(" stay ") != std::string::npos; }),
                 events.end());
    EXPECT_THAT(events, UnorderedElementsAre("Mover exit Zone", "Zone exit Mover")) << GetParam().what;
}

// No case moves anything, so the boxes' places never explain the exit. With its rigidbody
// disabled, Mover is a still box against a still trigger, which the pairing table says does not
// count; a solid Zone leaves the pair without a trigger.
INSTANTIATE_TEST_SUITE_P(
    Cases, PairEnds,
    ::testing::Values(
        EndCase{"zone collider disabled", [](GameObject*, GameObject* z) { z->GetComponent<Collider2D>()->SetEnabled(false); }},
        EndCase{"mover deactivated", [](GameObject* m, GameObject*) { m->SetActive(false); }},
        EndCase{"zone destroyed", [](GameObject*, GameObject* z) { Destroy(z); }},
        EndCase{"mover destroyed at once", [](GameObject* m, GameObject*) { DestroyImmediate(m); }},
        EndCase{"rigidbody removed", [](GameObject* m, GameObject*) { m->GetComponent<Rigidbody2D>()->SetEnabled(false); }},
        EndCase{"zone made solid", [](GameObject*, GameObject* z) { z->GetComponent<Collider2D>()->SetIsTrigger(false); }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(PhysicsTest, ReenablingAColliderEntersAgain) {
    Box({"Mover", {0, 0}, {1, 1}, "Player", false, true});
    GameObject* zone = Box({"Zone", {0, 0}, {2, 2}, "Trigger", true, false});
    Step();
    auto* c = zone->GetComponent<Collider2D>();
    c->SetEnabled(false);
    Step();
    // Throws away both the first enter and the exit caused by disabling, so the final check sees
    // only what enabling again brings.
    TakeLog();
    c->SetEnabled(true);
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Mover enter Zone", "Zone enter Mover"));
}

// Feet has no rigidbody of its own and Coin is a still, solid box. They can pair only because the
// body on Hero, above Feet, counts for Feet too.
TEST_F(PhysicsTest, ChildColliderOfABodyPairsAndFollowsItsParent) {
    GameObject* hero = NewObject("Hero");
    hero->AddComponent<Rigidbody2D>();
    GameObject* feet = Box({"Feet", {0, 0}, {0.5f, 0.5f}, "Player", true, false});
    feet->transform()->SetParent(hero->transform(), true);
    Box({"Coin", {3, 0}, {0.5f, 0.5f}, "PickUp", false, false});
    Step();
    EXPECT_THAT(TakeLog(), IsEmpty());
    // Feet sits at its parent's origin, so it lands exactly on Coin, both spanning x 2.75 to 3.25.
    hero->transform()->SetPosition({3, 0});  // only the parent moves
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Feet enter Coin", "Coin enter Feet"));
}

// Whether a collider rides a body follows later changes of parents and bodies,
// not only how things stood when it was first seen.
TEST_F(PhysicsTest, BodiesGainedAndLostLaterCountForPairs) {
    Box({"Zone", {0, 0}, {2, 2}, "Trigger", true, false});
    GameObject* crate = Box({"Crate", {0, 0}, {0.5f, 0.5f}, "PickUp", false, false});
    // Cart has a rigidbody but no collider, so it never appears in the log itself; it only lends
    // its body to Crate.
    GameObject* cart = NewObject("Cart");
    auto* wheels = cart->AddComponent<Rigidbody2D>();
    Step();
    EXPECT_THAT(TakeLog(), IsEmpty());  // two still boxes

    // Crate stays where it was, inside Zone. Gaining a body above it is what makes the pair count.
    crate->transform()->SetParent(cart->transform(), true);
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Crate enter Zone", "Zone enter Crate"));

    // A disabled rigidbody counts as none, so the pair ends although Crate still hangs under Cart.
    wheels->SetEnabled(false);
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Crate exit Zone", "Zone exit Crate"));

    wheels->SetEnabled(true);
    Step();
    // Drops the enter that came with the body's return, so that only the effect of unparenting is
    // checked next.
    TakeLog();
    crate->transform()->SetParent(nullptr, true);
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Crate exit Zone", "Zone exit Crate"));
}

// The boxes overlap, one is a trigger and there is a rigidbody. They must still stay silent
// because that one body carries both colliders.
TEST_F(PhysicsTest, CollidersOfTheSameBodyNeverPair) {
    GameObject* hero = Box({"Hero", {0, 0}, {1, 2}, "Player", false, true});
    GameObject* sensor = Box({"Sensor", {0, 0}, {0.5f, 0.5f}, "Player", true, false});
    sensor->transform()->SetParent(hero->transform(), true);
    Step();
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(PhysicsTest, CallbacksThatDestroyObjectsAreSafe) {
    // The zone destroys whatever enters it, and itself, at once; a second
    // zone overlapping both still gets consistent events.
    struct Killer : Component {
        // The other object goes first and its own object last, because the callback needs this
        // component to find its own object and must not touch it afterwards.
        void OnTriggerEnter2D(Collider2D& o) override {
            DestroyImmediate(o.gameObject());
            DestroyImmediate(gameObject());
        }
    };
    GameObject* mover = Box({"Mover", {0, 0}, {1, 1}, "Player", false, true});
    GameObject* zone = Box({"Zone", {0, 0}, {2, 2}, "Trigger", true, false});
    zone->AddComponent<Killer>();
    // Other can pair with Mover, which has a body, but not with Zone, since both are triggers
    // without one.
    Box({"Other", {0, 0}, {2, 2}, "Trigger", true, false});
    // The Ref handles turn false once their objects are gone; the raw pointers would tell nothing
    // after the step and must not be used.
    Ref<GameObject> m(mover), z(zone);
    Step();
    EXPECT_FALSE(m);
    EXPECT_FALSE(z);
    auto events = TakeLog();
    // Whatever entered before the destruction also exits; nothing is heard after it.
    for (const char* who : {"Mover", "Zone", "Other"}) {
        for (const char* other : {"Mover", "Zone", "Other"}) {
            std::string enter = std::string(who) + " enter " + other, exit = std::string(who) + " exit " + other;
            // Counts are compared instead of a fixed list because the order in which pairs are
            // handled decides what is heard. If Mover met Other before dying, one enter needs one
            // exit; if not, both counts are zero.
            EXPECT_EQ(std::count(events.begin(), events.end(), enter), std::count(events.begin(), events.end(), exit))
                << enter;
        }
    }
    Frames(3, Time::fixedDeltaTime);
    EXPECT_THAT(TakeLog(), IsEmpty());
    // Of the three colliders only Other's is left, so the destroyed ones are no longer registered.
    EXPECT_EQ(Physics2D::colliderCount(), 1);
}

TEST_F(PhysicsTest, DeferredDestroyFromACallbackExitsAtTheEndOfTheFrame) {
    struct Collect : Component {
        // Unlike DestroyImmediate, this only marks the object, so Coin is still there to hear its
        // own enter and its exit later in the frame.
        void OnTriggerEnter2D(Collider2D& o) override { Destroy(o.gameObject()); }
    };
    Box({"Mover", {0, 0}, {1, 1}, "Player", false, true});
    Box({"Coin", {0, 0}, {1, 1}, "PickUp", true, false});
    GameObject::Find("Mover")->AddComponent<Collect>();
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Mover enter Coin", "Coin enter Mover", "Mover exit Coin", "Coin exit Mover"));
    EXPECT_EQ(GameObject::Find("Coin"), nullptr);
}

TEST_F(PhysicsTest, RotatedBoxOverlapsByItsRealOutline) {
    // A 4x0.2 bar rotated 45 degrees: its bounds cover (1.2, 1.2) but the bar
    // itself does not.
    GameObject* bar = Box({"Bar", {0, 0}, {4, 0.2f}, "Trigger", true, false});
    bar->transform()->SetLocalRotation(45);
    // Turned by 45 degrees, the bar runs along y = x out to about 1.41 on each axis, and its
    // bounds reach about 1.48. The probe at (1.2, -1.2) is inside those bounds but about 1.7 from
    // the bar's centre line, so a test of bounds alone would report a false enter.
    GameObject* probe = Box({"Probe", {1.2f, -1.2f}, {0.2f, 0.2f}, "Player", false, true});
    Step();
    EXPECT_THAT(TakeLog(), IsEmpty());
    // This point lies on the centre line, about 1.7 from the middle and so within the half length
    // of 2.
    probe->transform()->SetPosition({1.2f, 1.2f});
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Bar enter Probe", "Probe enter Bar"));
    // Area queries must follow the outline too: this is the empty corner the probe has left, asked
    // on all layers.
    EXPECT_EQ(Physics2D::OverlapArea({1.1f, -1.3f}, {1.3f, -1.1f}, Physics2D::kAllLayers), nullptr);
    EXPECT_EQ(Physics2D::OverlapArea({0.9f, 0.9f}, {1.0f, 1.0f}, Layers::GetMask({"Trigger"}))->gameObject(), bar);
}

TEST_F(PhysicsTest, MirroredAndScaledBoxesKeepTheirOutline) {
    GameObject* parent = NewObject("Parent");
    parent->transform()->SetLocalScale({-2, 1});
    parent->transform()->SetPosition({10, 0});
    GameObject* box = Box({"Box", {0, 0}, {1, 1}, "Ground", false, false});
    // Passing false keeps the local values, so the box takes on the parent's position and its
    // mirrored scale.
    box->transform()->SetParent(parent->transform(), false);
    // The offset is scaled with the box: 1 times -2 puts the centre at 10 - 2 = 8, and the width
    // of 1 becomes 2.
    box->GetComponent<BoxCollider2D>()->SetOffset({1, 0});
    // Mirrored and doubled: the box spans x 7..9.
    Rect b = box->GetComponent<BoxCollider2D>()->bounds();
    // The rectangle's x is its left edge, and its width stays positive although the scale is
    // negative.
    EXPECT_NEAR(b.x, 7, 1e-4);
    EXPECT_NEAR(b.w, 2, 1e-4);
    EXPECT_NE(Physics2D::OverlapArea({7.1f, 0}, {7.2f, 0.1f}), nullptr);
    // This is where the box would be if the parent's scale were ignored: centre 11, from 10.5 to
    // 11.5.
    EXPECT_EQ(Physics2D::OverlapArea({10.5f, 0}, {11.5f, 0.1f}), nullptr);
    // The ray meets the left face at x 7. Mirroring reverses the order of the corners, so the
    // normal is checked to still point back towards the ray.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 7, 1e-4);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);
}

}  // namespace

namespace {
// Whichever side moves, or changes its layer, the pair follows without either
// body having to move again.
TEST_F(PhysicsTest, PairsFollowMovedStaticTriggersAndLayerChanges) {
    GameObject* guard = Box({"Guard", {0, 0}, {1, 1}, "Enemy", false, true});
    GameObject* laser = Box({"Laser", {0, 10}, {3, 0.2f}, "Default", true, false});
    Step();
    laser->transform()->SetPosition({0, 0.3f});  // a static trigger sweeps onto the resting body
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Guard enter Laser", "Laser enter Guard"));
    // Closing the matrix for two layers ends a pair that already overlaps; the exit comes at the
    // next step.
    Physics2D::IgnoreLayerCollision(Layers::NameToLayer("Enemy"), Layers::NameToLayer("Default"));
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Guard exit Laser", "Laser exit Guard"));
    // Only the Enemy and Default layers were closed to each other, so as Player the guard pairs
    // again from the same spot.
    guard->SetLayer(Layers::NameToLayer("Player"));
    Step();
    EXPECT_THAT(TakeLog(), UnorderedElementsAre("Guard enter Laser", "Laser enter Guard"));
}
}  // namespace
