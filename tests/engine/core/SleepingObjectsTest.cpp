// Components of inactive objects leave the frame lists and come back in
// their attach order, with a walk in progress behaving as if they had
// never left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Ids in the order their Update ran. Besides who ran, this shows the position, which is what
// waking must restore.
std::vector<std::string> g_updates;

// Logs its id on each Update and can run one callback from inside the walk.
class Ticker : public Component {
public:
    explicit Ticker(std::string id) : id_(std::move(id)) {}
    void Update() override {
        g_updates.push_back(id_);
        if (onUpdate) {
            // The callback is moved out and the member cleared before the call, so it runs once
            // only and stays alive while it executes, even if it sets a new one.
            auto fn = std::move(onUpdate);
            onUpdate = nullptr;
            fn();
        }
    }
    std::function<void()> onUpdate;

private:
    std::string id_;
};

// Starts each test with four active tickers attached in the order a to d, at indexes 0 to 3.
class SleepingObjectsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* id : {"a", "b", "c", "d"}) {
            GameObject* go = NewObject(id);
            tickers.push_back(go->AddComponent<Ticker>(id));
            objects.push_back(go);
        }
        // Runs the first frames here, so that the tests begin with components that are already
        // started.
        Frames(2);
        g_updates.clear();
    }
    // Runs one frame and returns just that frame's updates, dropping what was logged before.
    std::vector<std::string> Frame() {
        g_updates.clear();
        Frames(1);
        return g_updates;
    }
    std::vector<Ticker*> tickers;
    std::vector<GameObject*> objects;
};
}  // namespace

TEST_F(SleepingObjectsTest, AnObjectWokenAfterSleepingRunsInItsOldPlace) {
    objects[1]->SetActive(false);
    objects[2]->SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "d"}));
    // The second frame checks that the order also holds once the sleepers have been gone for a
    // full frame.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "d"}));
    // c wakes before b, so waking order and attach order differ; the results must follow attach
    // order.
    objects[2]->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "c", "d"}));
    objects[1]->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SleepingObjectsTest, ASleeperWokenDuringTheWalkRunsOnlyIfTheWalkHasNotPassedIt) {
    objects[0]->SetActive(false);
    objects[2]->SetActive(false);
    // This frame runs with a and c inactive, so they are real sleepers before they are woken.
    Frame();
    // b wakes c, which lies ahead: it runs this frame. d wakes a, already passed.
    tickers[1]->onUpdate = [&] { objects[2]->SetActive(true); };
    tickers[3]->onUpdate = [&] { objects[0]->SetActive(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SleepingObjectsTest, AWakeBehindTheWalkNeitherRepeatsNorSkipsTheRest) {
    objects[0]->SetActive(false);
    Frame();
    tickers[2]->onUpdate = [&] { objects[0]->SetActive(true); };
    // Putting a back in front shifts the later entries. A walk that kept its bare index would run
    // c twice here.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SleepingObjectsTest, AChildWakesWithItsParentAndADestroyedSleeperIsGone) {
    GameObject* parent = NewObject("p");
    GameObject* child = NewObject("child", parent->transform());
    child->AddComponent<Ticker>("child");
    Frames(1);
    parent->SetActive(false);
    objects[3]->SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c"}));
    // d is destroyed while asleep, so no later wake may bring it back. The child was attached last
    // and therefore runs after c.
    DestroyImmediate(objects[3]);
    parent->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "child"}));
}
