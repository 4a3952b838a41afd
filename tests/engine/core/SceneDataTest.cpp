/*
 * Checks how JSON scenes and templates become live objects: values set by field name, references
 * resolved by path, faults logged with their place, and templates reused between builds. The
 * fixture writes small files below a scratch asset root, a test loads them through Runtime or
 * Resources, and then looks at the resulting Probe components or at the captured log. Probe also
 * counts its Awake calls across all instances, which tells whether objects of a load ever came
 * alive. Asset roots and the template cache are shared by the whole process, so the fixture resets
 * them around a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Angry is 5 and not 1, so a reader that stored the position in the name list instead of the value
// would be noticed.
enum class Mood { Calm = 0, Angry = 5 };
// Flags to be combined. The fixed int type lets the enum hold combinations that are no enumerator,
// such as A with Sign. Sign is the top bit and negative as an int, so a conversion that loses the
// sign bit shows up.
enum class Mask : int { A = 1, B = 2, Sign = static_cast<int>(0x80000000u) };

// Carries a member for the kinds of value the scene files below contain. The plain defaults, such
// as 0 and false, differ from what the files set, so a field that was skipped is visible.
struct Probe : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vec2 at;
    Color tint;
    Mood mood = Mood::Calm;
    Mask mask{};
    std::vector<int> list;
    Ref<GameObject> other;
    Ref<Probe> peer;
    std::vector<ActionBinding> onClick;
    int clicks = 0;
    std::string lastArg;
    // Static, because the tests count wake-ups over objects they hold no pointer to; it must be
    // zeroed before a test.
    static inline int awakeCount = 0;
    void Awake() override { ++awakeCount; }
    void Click() { ++clicks; }
    void Say(std::string s) { lastArg = s; }
};

// Supplies the names that stand for enum values in the files. Mask is registered with true, and
// its value is written as a list of names whose bits are joined, whereas Mood takes a single name.
NABBER_STARTUP {
    RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    RegisterEnum<Mask>("Mask", {{"A", Mask::A}, {"B", Mask::B}, {"Sign", Mask::Sign}}, true);
}

// Ties JSON keys to members and action names to methods. A key that isn't registered makes the
// load fail, as the "speeed" case below shows, so a new Probe member needs an entry here before a
// file can use it. clicks and lastArg have none, as they record what actions did.
NABBER_COMPONENT(Probe, "Probe") {
    t.Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("flag", &Probe::flag)
        .Field("at", &Probe::at)
        .Field("tint", &Probe::tint)
        .Field("mood", &Probe::mood)
        .Field("mask", &Probe::mask)
        .Field("list", &Probe::list)
        .Field("other", &Probe::other)
        .Field("peer", &Probe::peer)
        .Field("onClick", &Probe::onClick)
        .Action("Click", &Probe::Click)
        .Action("Say", &Probe::Say);
}

struct Survivor : Component {
    void Awake() override { gameObject()->DontDestroyOnLoad(); }
};
NABBER_COMPONENT(Survivor, "Survivor") {}

class SceneDataTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root_ = dataDir() + "/assets";
        std::filesystem::create_directories(root_ + "/scenes");
        std::filesystem::create_directories(root_ + "/items");
        Assets::AddRoot(root_);
        // Tests reuse paths such as "Items/Thing" with different content, so a template read under
        // another test's root must not be served here.
        Resources::ClearCache();
        Probe::awakeCount = 0;
    }
    void TearDown() override {
        Assets::RemoveRoot(root_);
        Resources::ClearCache();
        EngineTest::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything loads it. An existing file is replaced, which tests use to change a template. The
    // folder must exist already, as a stream doesn't create one.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root_ + "/" + rel) << text;
    }
    std::string root_;
};
}  // namespace

TEST_F(SceneDataTest, FieldsOfEveryKindAreSetByName) {
    // A refers to "B/Child" and "B", which come later in the file, so references can't be resolved
    // until the objects they name have been made. Child is inactive and must be found all the
    // same.
    Write("scenes/S.json", R"({"objects": [
      {"name": "A", "tag": "Star", "position": [1, 2], "components": [
        {"type": "Probe", "count": 3, "speed": 1.5, "label": "hi", "flag": true, "at": [4, 5], "tint": "#ff000080",
         "mood": "Angry", "mask": ["A", "Sign"], "list": [1, 2, 3], "other": "B/Child", "peer": "B",
         "onClick": [{"target": "B", "component": "Probe", "action": "Say", "arg": "go"}]}]},
      {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "Child", "active": false}]}
    ]})");
    ASSERT_TRUE(Runtime::Get().LoadSceneNow("S"));
    GameObject* a = GameObject::Find("A");
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->at, Vec2(4, 5));
    // The last two hex digits are the alpha: 80 is 128, and 128/255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Angry);
    // A and Sign joined: 0x00000001 | 0x80000000 = 0x80000001.
    EXPECT_EQ(static_cast<int>(p->mask), static_cast<int>(0x80000001u));
    EXPECT_EQ(p->list, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(p->other);
    EXPECT_EQ(p->other->name(), "Child");
    EXPECT_FALSE(p->other->activeSelf());
    GameObject* b = GameObject::Find("B");
    // The path names just the object; the type of the field, Ref<Probe>, selects the component on
    // it.
    EXPECT_EQ(p->peer.get(), b->GetComponent<Probe>());
    EXPECT_EQ(a->tag(), "Star");
    EXPECT_EQ(a->transform()->position(), Vec2(1, 2));
    ASSERT_EQ(p->onClick.size(), 1u);
    EXPECT_TRUE(p->onClick[0].Invoke());
    EXPECT_EQ(b->GetComponent<Probe>()->lastArg, "go");
    // One for A and one for B; Child has no Probe.
    EXPECT_EQ(Probe::awakeCount, 2);
}

TEST_F(SceneDataTest, DataErrorsNameFileObjectAndFieldAndKeepTheOldScene) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
    ASSERT_TRUE(Runtime::Get().LoadSceneNow("Good"));
    // Far past the limit of 128 levels, and deep enough that a recursive reader without a limit
    // could run out of stack.
    const std::string deep = std::string(25000, '[') + std::string(25000, ']');
    const std::string deepScene = R"({"objects": [{"name": "P", "components": [{"type": "Probe", "list": )" + deep + "}]}]}";
    // expect is a part of the logged message. The cases fail at different stages: parsing,
    // converting a value, finding a type, field or action, and resolving a reference. Nested
    // objects are named by their path, as in "P/Q", and the two deep cases differ in the line
    // number, since the second has a line break before the nesting.
    struct Case {
        std::string json;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "count": "x"}]}]})", "object \"P\": field \"Probe.count\": expected a number"},
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "mood": "Sad"}]}]})", "\"Sad\" is not a value of Mood"},
        {R"({"objects": [{"name": "P", "children": [{"name": "Q", "components": [{"type": "Nope"}]}]}]})", "object \"P/Q\": field \"components[0]\": unknown component type \"Nope\""},
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "speeed": 1}]}]})", "field \"Probe.speeed\": unknown field"},
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "other": "Missing"}]}]})", "no object at path \"Missing\""},
        {R"({"objects": [{"name": "P", "layer": 99}]})", "field \"layer\": unknown layer"},
        {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "onClick": [{"component": "Probe", "action": "Fly"}]}]}]})", "Probe has no action \"Fly\""},
        {R"({"objects": [ broken )", "not valid JSON"},
        {deepScene, "Bad.json:1: nested more than 128 levels deep"},
        {"{\"objects\": [\n" + deep + "]}", "Bad.json:2: nested more than 128 levels deep"},
    };
    for (auto& c : cases) {
        Write("scenes/Bad.json", c.json);
        // A new capture for each case, so that a message from an earlier one can't satisfy the
        // checks.
        LogCapture cap;
        EXPECT_FALSE(Runtime::Get().LoadSceneNow("Bad")) << c.json;
        EXPECT_TRUE(cap.Contains("Bad.json")) << c.json;
        EXPECT_TRUE(cap.Contains(c.expect)) << c.json << "\n got: " << (cap.texts().empty() ? "" : cap.texts().back());
        // A failed load must leave the previous scene active with its objects alive, so the old
        // scene can't be torn down before the new one has proved good.
        EXPECT_EQ(Runtime::Get().activeSceneName(), "Good");
        EXPECT_NE(GameObject::Find("Keep"), nullptr);
    }
    EXPECT_EQ(Probe::awakeCount, 0);  // nothing of a bad scene ever woke
    // A template nested as deep is refused the same way, naming its file.
    Write("items/Deep.json", R"({"name": "D", "components": [{"type": "Probe", "list": )" +
                                 std::string(25000, '[') + std::string(25000, ']') + "}]}");
    LogCapture cap;
    EXPECT_FALSE(Resources::Load("Items/Deep"));
    EXPECT_TRUE(cap.Contains("Deep.json:1: nested more than 128 levels deep"));
}

TEST_F(SceneDataTest, PersistentObjectSurvivesSceneChange) {
    // The survivor leaves the scene's roots while they are woken: the root after it still wakes.
    Write("scenes/One.json", R"({"objects": [{"name": "Boot", "components": [{"type": "Survivor"}]},
                                             {"name": "Local", "components": [{"type": "Probe"}]}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "Other"}]})");
    ASSERT_TRUE(Runtime::Get().LoadSceneNow("One"));
    EXPECT_EQ(Probe::awakeCount, 1);
    // Handles rather than raw pointers, since Local is destroyed by the scene change and is still
    // asked about afterwards.
    Ref<GameObject> boot = GameObject::Find("Boot");
    Ref<GameObject> local = GameObject::Find("Local");
    Runtime::Get().LoadScene("Two");
    EXPECT_EQ(Runtime::Get().activeSceneName(), "One");  // not before the end of the frame
    Frames(1);
    EXPECT_EQ(Runtime::Get().activeSceneName(), "Two");
    EXPECT_TRUE(boot);
    EXPECT_FALSE(local);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
}

TEST_F(SceneDataTest, BackgroundLoadCompletesOnALaterFrame) {
    Write("scenes/One.json", R"({"objects": [{"name": "A"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "B"}]})");
    ASSERT_TRUE(Runtime::Get().LoadSceneNow("One"));
    // The switch comes with the second frame: after the first one the operation is still open and
    // One is still the active scene.
    auto op = Runtime::Get().LoadSceneAsync("Two");
    EXPECT_FALSE(op->isDone);
    Frames(1);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Runtime::Get().activeSceneName(), "One");
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(Runtime::Get().activeSceneName(), "Two");
}

TEST_F(SceneDataTest, TemplatesInstantiateUnderAParentAndMissingOnesYieldNone) {
    // The path in "peer" starts at the template's own root, not at the scene, so it must resolve
    // although the copy is placed under Holder.
    Write("items/Thing.json", R"({"name": "Thing", "components": [{"type": "Probe", "peer": "Thing/Inner"}],
                                  "children": [{"name": "Inner", "components": [{"type": "Probe", "count": 7}]}]})");
    GameObject* holder = NewObject("Holder");
    // The resource path says "Items" while the folder on disk is "items", so on a case-sensitive
    // file system the lookup has to bridge the difference.
    GameObject* t = Resources::Instantiate("Items/Thing", holder->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform()->parent(), holder->transform());
    EXPECT_EQ(t->GetComponent<Probe>()->peer->count, 7);
    EXPECT_EQ(Probe::awakeCount, 2);
    EXPECT_EQ(Resources::Load("Items/Nothing"), nullptr);
    EXPECT_EQ(Resources::Instantiate("Items/Nothing"), nullptr);
}

TEST_F(SceneDataTest, FolderListingIsInNaturalOrder) {
    std::filesystem::create_directories(root_ + "/lootitems");
    // Sorted as plain text these would come out as Loot1, Loot10, Loot2; natural order compares
    // the digits as numbers. The files are written in neither order.
    for (auto n : {"Loot10", "Loot2", "Loot1"}) Write(std::string("lootitems/") + n + ".json", "{}");
    EXPECT_EQ(Resources::ListFolder("LootItems"),
              (std::vector<std::string>{"LootItems/Loot1", "LootItems/Loot2", "LootItems/Loot10"}));
}

// A template is read once and built many times from what was read: each copy
// must be its own, references included.
TEST_F(SceneDataTest, TemplateBuiltTwiceGivesIndependentCopiesWithTheirOwnReferences) {
    Write("items/Part.json", R"({"name": "Part", "components": [{"type": "Probe", "peer": "Part/Tip", "count": 4}],
                                 "children": [{"name": "Tip", "components": [{"type": "Probe", "label": "tip"}]}]})");
    // Thing holds Inner, which holds a nested copy of Items/Part. Thing's own "peer" reaches into
    // that nested template, while Part's "peer" is written relative to Part, so the two paths
    // start from different roots.
    Write("items/Thing.json", R"({"name": "Thing", "layer": 3, "position": [1, 2], "components": [
        {"type": "Probe", "count": 7, "label": "hi", "list": [1, 2], "at": [4, 5], "mood": "Angry",
         "other": "Thing/Inner", "peer": "Thing/Inner/Part"}],
      "children": [{"name": "Inner", "children": [{"name": "Part", "template": "Items/Part"}]}]})");
    GameObject* first = Resources::Instantiate("Items/Thing");
    GameObject* second = Resources::Instantiate("Items/Thing");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Probe* p1 = first->GetComponent<Probe>();
    Probe* p2 = second->GetComponent<Probe>();
    ASSERT_NE(p1, p2);
    for (Probe* p : {p1, p2}) {
        EXPECT_EQ(p->count, 7);
        EXPECT_EQ(p->label, "hi");
        EXPECT_EQ(p->list, (std::vector<int>{1, 2}));
        EXPECT_EQ(p->at, Vec2(4, 5));
        EXPECT_EQ(p->mood, Mood::Angry);
        EXPECT_EQ(p->gameObject()->layer(), 3);
        EXPECT_EQ(p->transform()->localPosition(), Vec2(1, 2));
        // Each copy's references point into that copy, the nested template's too.
        ASSERT_TRUE(p->other);
        // Following parents up from the referenced object proves which copy it belongs to; names
        // and values are equal in both copies and would not tell them apart.
        EXPECT_EQ(p->other->transform()->parent(), p->transform());
        ASSERT_TRUE(p->peer);
        EXPECT_EQ(p->peer->transform()->parent(), p->other->transform());
        ASSERT_TRUE(p->peer->peer);
        EXPECT_EQ(p->peer->peer->transform()->parent(), p->peer->transform());
        EXPECT_EQ(p->peer->peer->label, "tip");
    }
    // Changes the first copy after both were built. Neither the second copy nor one built later
    // from the same template may see it, which would fail if live fields shared storage with what
    // was read.
    p1->list.push_back(3);
    p1->label = "changed";
    EXPECT_EQ(p2->list, (std::vector<int>{1, 2}));
    EXPECT_EQ(Resources::Instantiate("Items/Thing")->GetComponent<Probe>()->label, "hi");
    // Three builds with three Probes each, on Thing, Part and Tip, make 9.
    EXPECT_EQ(Probe::awakeCount, 9);
}

TEST_F(SceneDataTest, ReloadedOrChangedTemplatesAreNotServedStale) {
    Write("items/Inner.json", R"({"name": "Inner", "components": [{"type": "Probe", "count": 1}]})");
    Write("items/Outer.json", R"({"name": "Outer", "children": [{"name": "In", "template": "Items/Inner"}]})");
    // Reads the Probe on the first child of the outer object, which is where the nested Inner
    // template ends up.
    auto count = [](GameObject* outer) { return outer->transform()->GetChild(0)->gameObject()->GetComponent<Probe>()->count; };
    auto held = Resources::Load("Items/Outer");
    EXPECT_EQ(count(Resources::Instantiate(*held)), 1);
    Write("items/Inner.json", R"({"name": "Inner", "components": [{"type": "Probe", "count": 2}]})");
    EXPECT_EQ(count(Resources::Instantiate(*held)), 1);  // read once until the cache is cleared
    Resources::ClearCache();
    EXPECT_EQ(count(Resources::Instantiate("Items/Outer")), 2);
    EXPECT_EQ(count(Resources::Instantiate(*held)), 2);  // a template held across the reload nests the new one

    // A template made in code may change between builds.
    Template t;
    // No such file is written; the name is passed along with text that is parsed directly.
    t.file = "made.json";
    t.root = ParseJson(R"({"name": "M", "components": [{"type": "Probe", "count": 5}]})", t.file);
    EXPECT_EQ(Resources::Instantiate(t)->GetComponent<Probe>()->count, 5);
    // The same Template object with the same file name now has other content, so neither its
    // address nor its name is enough to recognise something already prepared for building.
    t.root = ParseJson(R"({"name": "M", "components": [{"type": "Probe", "count": 6}]})", t.file);
    EXPECT_EQ(Resources::Instantiate(t)->GetComponent<Probe>()->count, 6);
}

TEST_F(SceneDataTest, BadTemplatesNameFileAndFieldEachTimeAndLeaveNothingBehind) {
    Write("items/BadValue.json", R"({"name": "B", "components": [{"type": "Probe", "count": "x"}]})");
    Write("items/BadRef.json", R"({"name": "R", "children": [{"name": "C"}],
                                   "components": [{"type": "Probe", "peer": "R/Missing"}]})");
    // Has no fault of its own. The message must name BadRef.json, where the bad field stands, and
    // not the template that includes it.
    Write("items/Wraps.json", R"({"name": "W", "template": "Items/BadRef"})");
    // Nests itself, so building it without a check for templates already being opened would never
    // end.
    Write("items/Loop.json", R"({"name": "L", "children": [{"name": "Again", "template": "Items/Loop"}]})");
    struct Case {
        const char* path;
        const char* file;
        const char* expect;
    } cases[] = {
        {"Items/BadValue", "BadValue.json", "object \"B\": field \"Probe.count\": expected a number"},
        {"Items/BadRef", "BadRef.json", "no object at path \"R/Missing\""},
        {"Items/Wraps", "BadRef.json", "no object at path \"R/Missing\""},
        {"Items/Loop", "Loop.json", "field \"template\": template \"Items/Loop\" contains itself"},
    };
    // Taken before the first attempt, so objects made before a fault was noticed and not removed
    // again would raise the count.
    size_t before = Runtime::Get().objectCount();
    // The second round shows that a failure is reported afresh each time and that the first
    // attempt leaves behind no half-built result that is then served.
    for (auto& c : cases)
        for (int round = 0; round < 2; ++round) {
            LogCapture cap;
            EXPECT_EQ(Resources::Instantiate(c.path), nullptr) << c.path;
            EXPECT_TRUE(cap.Contains(c.file)) << c.path << " round " << round;
            EXPECT_TRUE(cap.Contains(c.expect)) << c.path << " round " << round << "\n got: "
                                                << (cap.texts().empty() ? "" : cap.texts().back());
            EXPECT_EQ(Runtime::Get().objectCount(), before) << c.path;
        }
    EXPECT_EQ(Probe::awakeCount, 0);
}
