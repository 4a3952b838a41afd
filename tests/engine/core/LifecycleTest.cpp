/*
 * Pins down the order in which the engine calls component hooks while objects are created,
 * activated, disabled, destroyed and loaded with scenes. Recorder components append "id.Hook"
 * strings to one shared list; a test drives frames and compares the list, or a part of it, with
 * the expected order. The fixture empties the list before a test, and tests clear it again after
 * setup steps whose events would blur the comparison. A few tests look at handles, component
 * lookup and application events instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Global rather than a member, so that what a Recorder logs in OnDisable and OnDestroy can still
// be read once the component is gone.
std::vector<std::string> g_events;

class Recorder : public Component {
public:
    explicit Recorder(std::string id = "r") : id_(std::move(id)) {}
    void Awake() override { g_events.push_back(id_ + ".Awake"); }
    void OnEnable() override { g_events.push_back(id_ + ".OnEnable"); }
    void Start() override { g_events.push_back(id_ + ".Start"); }
    void Update() override {
        g_events.push_back(id_ + ".Update");
        // Runs after the Update entry is logged, so whatever the callback causes appears in the
        // list behind this component's own "Update".
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_events.push_back(id_ + ".LateUpdate"); }
    void FixedUpdate() override { g_events.push_back(id_ + ".FixedUpdate"); }
    void OnDisable() override { g_events.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(id_ + ".OnDestroy"); }
    std::function<void()> onUpdate;

private:
    std::string id_;
};

// Components reached through a second base, at an offset from the Component part.
struct Marked {
    virtual ~Marked() = default;
    int mark = 0;
};
struct Plain : Component {};
// With the usual class layouts Marked lies before the Component part here and behind it in
// MarkedSecond. One offset can't serve both types, so a remembered answer has to depend on the
// concrete type.
struct MarkedFirst : Marked, Component {};
struct MarkedSecond : Component, Marked {
    double pad = 0;
};

class LifecycleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives a test, so without this the events of an earlier one would be compared
        // too.
        g_events.clear();
    }
};
}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsAwakeEnableStartThenFrameHooks) {
    GameObject* go = NewObject("a");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_events.clear();
    // A frame of 0.02 s is long enough for one fixed step. The 0.001 s ticks in later tests are
    // too short for that, which keeps FixedUpdate out of their expected lists.
    Runtime::Get().Tick(0.02f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    GameObject* go = NewObject("a");
    auto* a = go->AddComponent<Recorder>("a");
    Frames(1, 0.001f);
    g_events.clear();
    // The callback clears itself first; otherwise the second Tick would create another b.
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        NewObject("b")->AddComponent<Recorder>("b");
    };
    Runtime::Get().Tick(0.001f);
    // b has not started yet, so it gets no LateUpdate in this frame either.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    g_events.clear();
    Runtime::Get().Tick(0.001f);
    // b: Start comes before any of its per-frame hooks.
    EXPECT_EQ(g_events[0], "b.Start");
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b.Update"), 1);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* parent = NewObject("p");
    // Done before the child exists, so the Recorder is added to an object that is already inactive
    // through its parent, and Awake has to wait.
    parent->SetActive(false);
    GameObject* child = NewObject("c", parent->transform());
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays true; the parent alone makes it inactive. That is why activating
    // the parent is enough to wake it.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(g_events.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooksAndStartsWhenEnabled) {
    auto* r = NewObject("a")->AddComponent<Recorder>("a");
    // Awake and OnEnable have already run inside AddComponent, but Start waits for a frame.
    // Disabling now leaves Start owed, and it must come after the next OnEnable, without a second
    // Awake.
    r->SetEnabled(false);
    g_events.clear();
    Frames(2);
    EXPECT_TRUE(g_events.empty());
    r->SetEnabled(true);
    Runtime::Get().Tick(0.001f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadNone) {
    GameObject* a = NewObject("a");
    auto* ra = a->AddComponent<Recorder>("a");
    GameObject* b = NewObject("b");
    b->AddComponent<Recorder>("b");
    Ref<GameObject> refB = b;
    // A handle to the component that does the destroying, as a control: it must stay valid while
    // the handle to b reads none.
    Ref<Recorder> refRa = ra;
    Frames(1, 0.001f);
    g_events.clear();
    ra->onUpdate = [&] { Destroy(b); };
    Runtime::Get().Tick(0.001f);
    // b still updates in the frame it was destroyed; gone afterwards.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                                                  "b.OnDestroy"}));
    EXPECT_TRUE(refB == nullptr);
    EXPECT_FALSE(refB);
    EXPECT_TRUE(refRa);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateOfALaterComponentDuringUpdateIsSafe) {
    GameObject* a = NewObject("a");
    auto* ra = a->AddComponent<Recorder>("a");
    GameObject* b = NewObject("b");
    b->AddComponent<Recorder>("b");
    GameObject* child = NewObject("bc", b->transform());
    child->AddComponent<Recorder>("bc");
    Ref<GameObject> refChild = child;
    Frames(1, 0.001f);
    g_events.clear();
    ra->onUpdate = [&] { DestroyImmediate(b); };
    Runtime::Get().Tick(0.001f);
    // The whole subtree is disabled, parent first, before any of it gets OnDestroy. Neither b nor
    // bc gets the Update that was still ahead of it in this frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Update", "b.OnDisable", "bc.OnDisable", "b.OnDestroy", "bc.OnDestroy",
                                                  "a.LateUpdate"}));
    EXPECT_FALSE(refChild);
}

TEST_F(LifecycleTest, DelayedDestroyFollowsScaledTime) {
    GameObject* a = NewObject("a");
    Ref<GameObject> ref = a;
    Destroy(a, 1.0f);
    Time::timeScale = 0.5f;
    Frames(59, 1.0f / 30);  // 59/30 s real = 0.983 s scaled
    EXPECT_TRUE(ref);
    // Makes 61 frames, 61/30 * 0.5 = 1.017 s scaled. Stopping at 60 would land on 1.0 s exactly,
    // where float rounding could decide the result.
    Frames(2, 1.0f / 30);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SelfDestroyFromUpdateRunsOnDestroyOnce) {
    auto* r = NewObject("a")->AddComponent<Recorder>("a");
    Frames(1, 0.001f);
    // Two requests are pending for the end of the frame when DestroyImmediate removes the object,
    // so the end of the frame must not destroy it a second time. The component is also still
    // inside its own Update.
    r->onUpdate = [r] {
        Destroy(r->gameObject());
        Destroy(r->gameObject());
        DestroyImmediate(r->gameObject());
    };
    g_events.clear();
    Runtime::Get().Tick(0.001f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.OnDestroy"), 1);
}

TEST_F(LifecycleTest, ApplicationEventsReachAwakeComponents) {
    struct App : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    // No frame runs here, so Start has not been called: being awake is enough to receive these
    // events.
    auto* app = NewObject("a")->AddComponent<App>();
    Runtime::Get().SendApplicationFocus(false);
    Runtime::Get().SendApplicationPause(true);
    Runtime::Get().SendApplicationQuit();
    EXPECT_EQ(app->seen, (std::vector<std::string>{"blur", "pause", "quit"}));
}

// GetComponent remembers each type's answer: the second look (and other
// objects of the same types) must find the same parts, at their own addresses.
TEST_F(LifecycleTest, GetComponentFindsSecondBasesOfEveryObject) {
    // Later rounds ask the same questions of new objects, so an answer remembered as an address
    // instead of per type would point into an object of an earlier round.
    for (int round = 0; round < 3; ++round) {
        GameObject* a = NewObject("A");
        a->AddComponent<Plain>();
        auto* first = a->AddComponent<MarkedFirst>();
        GameObject* b = NewObject("B");
        auto* second = b->AddComponent<MarkedSecond>();
        for (int look = 0; look < 2; ++look) {
            EXPECT_EQ(a->GetComponent<Marked>(), static_cast<Marked*>(first));
            EXPECT_EQ(b->GetComponent<Marked>(), static_cast<Marked*>(second));
            EXPECT_EQ(a->GetComponent<MarkedFirst>(), first);
            // Misses are asked for twice as well, so a remembered "not there" is covered like a
            // remembered hit.
            EXPECT_EQ(b->GetComponent<MarkedFirst>(), nullptr);
            EXPECT_EQ(b->GetComponent<Plain>(), nullptr);
            EXPECT_EQ(a->GetComponents<Component>().size(), 2u);
        }
    }
}

namespace {
// A scene that has loaded is announced once, after its objects woke; a scene
// that does not load is not, and a removed hook hears nothing more.
TEST_F(LifecycleTest, SceneLoadedHooksHearEachLoadAfterItsObjectsWoke) {
    auto& rt = Runtime::Get();
    for (const char* name : {"HookSceneA", "HookSceneB"})
        rt.RegisterSceneBuilder(name, [name] { NewObject(name)->AddComponent<Recorder>(name); });
    std::vector<std::string> heard;
    const int hook = rt.AddSceneLoadedHook([&](const std::string& scene) {
        heard.push_back(scene);
        g_events.push_back("loaded " + scene);
    });
    // Loads and announces before it returns, while LoadScene below waits for a frame; the hook has
    // to hear both ways of loading.
    ASSERT_TRUE(rt.LoadSceneNow("HookSceneA"));
    rt.LoadScene("HookSceneB");
    Frames(2);
    EXPECT_FALSE(rt.LoadSceneNow("NoSuchHookScene"));
    EXPECT_EQ(heard, (std::vector<std::string>{"HookSceneA", "HookSceneB"}));
    // Gives the index of the first match, or the list's size when there is none. A missing
    // "loaded" entry would thus still pass the comparison, and it is the check of heard that rules
    // it out.
    auto at = [](const std::string& e) { return std::find(g_events.begin(), g_events.end(), e) - g_events.begin(); };
    EXPECT_LT(at("HookSceneA.Awake"), at("loaded HookSceneA"));
    EXPECT_LT(at("HookSceneB.Awake"), at("loaded HookSceneB"));
    rt.RemoveHook(hook);
    ASSERT_TRUE(rt.LoadSceneNow("HookSceneA"));
    EXPECT_EQ(heard.size(), 2u);
}
}  // namespace
